#pragma once

#include "core/kinds/object_kind.h"
#include "core/canvas/canvas_object_item.h"

#include <QFont>

// One Bates number on one page: a small text box, the child of a PDF page or
// picture item. It labels the page index it was made for and draws only while
// its parent shows that page; its Hide state is the stored visibility. Text,
// page, fonts, lock and fill are stored with the object, so a reopened case
// shows the stamp as it was left.
class BatesTextBoxItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    static inline const QString ELEMENT_NAME = kinds::stored_type(kinds::ObjectKind::Bates);
    // Where the number is kept: the container's property, the stored identity's key.
    static inline const QString BATES_PROPERTY = QStringLiteral("bates_number");
    static inline const QString BATES_IDENTITY_KEY = QStringLiteral("bates_no");
    static constexpr double DEFAULT_WIDTH = 200;
    static constexpr double DEFAULT_HEIGHT = 40;

    explicit BatesTextBoxItem(const QString& text = {}, CanvasItemOptions options = bates_options(),
                              QGraphicsItem* parent = nullptr);
    static CanvasItemOptions bates_options() { return bates_options({}, {}, {}, -1); }
    static CanvasItemOptions bates_options(const QString& object_id) { return bates_options(object_id, {}, {}, -1); }
    static CanvasItemOptions bates_options(const QString& object_id, const QString& book_id, const QString& page_id,
                                           int page_index);

    QString text() const { return m_text; }
    // Keeps the text and stores it as the identity's `bates_no`.
    void set_text(const QString& text);
    bool set_bates_text(const QString& text) override;

    QString font_family() const { return m_font_family; }
    int font_size() const { return m_font_size; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    bool underline() const { return m_underline; }
    Qt::Alignment alignment() const { return m_alignment; }
    QColor text_color() const { return m_text_color; }
    void set_font_family(const QString& family);
    void set_font_size(int points);
    void set_bold(bool on);
    void set_italic(bool on);
    void set_underline(bool on);
    // Left, horizontal centre or right; the text is always centred vertically.
    void set_alignment(Qt::Alignment alignment);
    void set_color(const QColor& color);
    QFont font() const;

    // A locked stamp keeps its place and is not deleted by the Delete key.
    bool is_bates_locked() const { return m_locked; }
    void set_bates_locked(bool locked);
    // The Hide switch: the stored visibility.
    bool is_bates_visible() const { return isVisible(); }
    void set_bates_visible(bool visible);

    // The page index the stamp labels (-1: none); its own, never its parent's.
    int pdf_page_num() const override { return m_label_page; }
    QString pdf_page_id() const override { return m_label_page_id; }
    QString pdf_book_id() const override { return m_label_book_id; }
    // Whether the parent shows the labelled page (always, without a parent
    // page or without a page of its own).
    bool is_on_shown_page() const;
    // Visible, and its parent shows its page.
    bool is_shown() const { return isVisible() && is_on_shown_page(); }
    // The colour the text is drawn in: the text colour, or the contrast colour
    // over a background it could not be read on.
    QColor drawn_text_color() const;
    QBrush background() const { return m_brush; }

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QPainterPath shape() const override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void sync_from_matrix(const QVariantMap& metadata) override;
    void persist_state() override;
    QRectF geometry_snapshot() const override { return rect(); }

    // The stored `content` section as it stands.
    QVariantMap content_section() const;
    // The content section once `properties` (font_family, font_size, bold,
    // italic, underline, alignment) are applied; the stamp is left as it is.
    QVariantMap content_with(const QVariantMap& properties) const;

protected:
    void on_attached() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply_content(const QVariantMap& content);
    void persist_content();
    void write_own_identity();
    // Where the stamp stands at `p` once kept inside its parent (as `p`
    // when the parent is smaller than the stamp).
    QPointF inside_parent(QPointF p) const;
    bool hydrating() const;

    QString m_text;
    QString m_given_text;
    QString m_font_family = QStringLiteral("Arial");
    int m_font_size = 14;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_text_color{Qt::white};
    bool m_locked = false;
    int m_label_page = -1;
    QString m_label_page_id;
    QString m_label_book_id;
};
