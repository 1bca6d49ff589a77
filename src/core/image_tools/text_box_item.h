#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/engines/drawing/text_highlight_bands.h"
#include "core/image_tools/text_box_content.h"

#include <QGraphicsTextItem>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// A text document that never fetches what its HTML points at: stored or
// pasted HTML may name files or network addresses.
class InertTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    // Pasted text and HTML longer than this is cut.
    static constexpr qsizetype MAX_PASTED_HTML = 4 * 1024 * 1024;
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The in-place editor of a text box: edits the box's own document, so its
// selection addresses the same character offsets the box formats. Enter
// commits, Shift+Enter breaks the line, Escape cancels (keeps the words of a
// box that held none), losing focus commits. An empty editor shows the
// "Type here..." hint on screen only.
class TextEditorItem : public QGraphicsTextItem
{
    Q_OBJECT

public:
    // (text, or none to cancel; whether focus mode should end)
    using FinishCallback = std::function<void(const std::optional<QString>& text, bool exit_focus)>;

    TextEditorItem(QTextDocument* document, FinishCallback finish, QGraphicsItem* parent);
    // Ends without calling back (the box closes it itself).
    void forget_callback() { finish_callback = nullptr; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finish(const std::optional<QString>& text, bool exit_focus);

    FinishCallback finish_callback;
};

// A rectangle of word-wrapped rich text with a box-level style, an optional
// fill and highlighted character ranges. Its one document is what paints,
// edits, undoes and is stored (`content`: the HTML and the box style).
class TextBoxItem : public CanvasObjectItem, public TextContentItem
{
    Q_OBJECT
    // Read by layers that cannot link this library (the PDF annotation export).
    Q_PROPERTY(QColor color READ color)
    Q_PROPERTY(int font_size READ font_size)

public:
    // The hint an empty box's editor shows; never the box's text.
    static inline const QString PLACEHOLDER = QStringLiteral("Type here...");
    // The content section's format: 2 since the hint was never stored as
    // text; rows without it come from before.
    static inline const QString CONTENT_VERSION_KEY = QStringLiteral("content_version");
    static constexpr int CONTENT_VERSION = 2;
    static constexpr int TYPING_STORE_DELAY_MS = 250;
    static constexpr int DEFAULT_ALIGNMENT = int(Qt::AlignLeft | Qt::AlignTop); // 33

    explicit TextBoxItem(const QRectF& rect = QRectF(0, 0, 200, 50),
                         CanvasItemOptions options = text_options(QStringLiteral("Text")),
                         QGraphicsItem* parent = nullptr, const QString& text = {});
    ~TextBoxItem() override;
    static CanvasItemOptions text_options(const QString& element_name = QStringLiteral("Text"));

    QTextDocument* document() const override { return m_document.get(); }
    QString to_plain_text() const override { return m_document->toPlainText(); }
    void set_text(const QString& text);
    void set_html(const QString& html);

    void set_font_family(const QString& family);
    void set_font_size(int points);
    // A host that scales the box scales its type by the factor (never
    // under 1 point).
    bool scale_font(double factor) override;
    void set_bold(bool on);
    void set_italic(bool on);
    void set_underline(bool on);
    void set_strikeout(bool on);
    void set_color(const QColor& colour);
    void set_alignment(Qt::Alignment alignment);
    QString font_family() const { return m_font_family; }
    int font_size() const { return m_font_size; }
    bool is_bold() const { return m_bold; }
    bool is_italic() const { return m_italic; }
    bool is_underline() const { return m_underline; }
    bool is_strikeout() const { return m_strikeout; }
    QColor color() const { return m_color; }
    Qt::Alignment alignment() const { return m_alignment; }
    text_box_content::Style style() const;

    // Ranges are clamped to the text; an empty result formats nothing.
    struct Range
    {
        int start = 0;
        int stop = 0;
        bool empty() const { return stop <= start; }
    };
    Range clamp_range(int start, int length) const;
    bool apply_char_format(int start, int length, const QTextCharFormat& format);
    bool set_range_highlight(int start, int length, const QColor& colour);
    bool clear_range_highlight(int start, int length);
    bool is_range_highlighted(int start, int length) const;
    // The one colour (#rrggbb) of a fully highlighted range; empty when the
    // range is not fully highlighted or carries two colours.
    QString range_highlight_color(int start, int length) const;
    struct HighlightedRange
    {
        int position = 0;
        int length = 0;
        QString colour; // #rrggbb
        bool operator==(const HighlightedRange&) const = default;
    };
    // Every highlighted run of the document, in order.
    QList<HighlightedRange> highlighted_ranges() const;
    // As set/clear_range_highlight, as one undo step (none when the text
    // did not change); false when the range formats nothing.
    Q_INVOKABLE bool set_range_highlight_undoable(int start, int length, const QColor& colour,
                                                  const QString& description = QString());
    Q_INVOKABLE bool clear_range_highlight_undoable(int start, int length, const QString& description = QString());

    bool is_editing() const { return m_editor != nullptr; }
    TextEditorItem* editor() const { return m_editor; }
    void start_editing();
    void finish_editing(const std::optional<QString>& text, bool exit_focus = false);

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QRectF geometry_snapshot() const override { return rect(); }
    void update_pen() override;
    void sync_from_matrix(const QVariantMap& metadata) override;
    void persist_state() override;

    // The stored `content` section as it stands.
    QVariantMap content_section() const;

protected:
    void on_attached() override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void apply_box_style();
    void style_editor();
    // Makes the box as high as its words while they are typed.
    void grow_to_text();
    void persist_content();
    void apply_content(const QVariantMap& content);
    // The box-level style of a stored section, taken while editing.
    void take_style(const QVariantMap& content);
    void content_changed();
    // Makes `change` (false: nothing to change) and asks for it as one step.
    bool push_document_change(const std::function<bool()>& change, const QString& description);

    std::unique_ptr<InertTextDocument> m_document;
    mutable std::unique_ptr<QTextDocument> m_stripped;
    // The highlight bands at the laid-out width, made on the first paint
    // after a change (laying glyph runs out is the costly part).
    mutable std::optional<QList<text_highlight_bands::Band>> m_bands;
    QString m_font_family = QStringLiteral("Arial");
    int m_font_size = 24;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeout = false;
    QColor m_color{0, 0, 0};
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    TextEditorItem* m_editor = nullptr;
    std::optional<QString> m_editing_snapshot;
    // The content section when editing began: what undoing the typed words
    // goes back to, whatever was stored while they were typed.
    QVariantMap m_content_before_editing;
    bool m_editing_from_empty = false;
    QTimer m_typing_store;
    QRectF given_rect;
};
