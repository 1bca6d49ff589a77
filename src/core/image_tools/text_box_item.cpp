#include "core/image_tools/text_box_item.h"

#include "core/canvas/stored_metadata.h"
#include "core/diagnostics/logger.h"
#include "core/engines/drawing/blend_support.h"
#include "core/engines/drawing/text_highlight_bands.h"
#include "core/image_tools/text_box_content.h"
#include "core/image_tools/text_edit_commands.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextOption>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

Logger& logger = get_logger("core.image_tools.text_box_item");

const QString MODE_EDIT = QStringLiteral("Edit");
const QString MODE_SELECT = QStringLiteral("Select");
const QString MODE_STATIC = QStringLiteral("Static");
const QColor HINT_COLOUR(140, 140, 140);

bool has_highlight(const QTextCharFormat& format)
{
    const QBrush b = format.background();
    return b.style() != Qt::NoBrush && b.color().alpha() > 0;
}

} // namespace

// ---- document ----------------------------------------------------------------

QVariant InertTextDocument::loadResource(int, const QUrl&) { return {}; }

// ---- editor ------------------------------------------------------------------

TextEditorItem::TextEditorItem(QTextDocument* document, FinishCallback finish, QGraphicsItem* parent)
    : QGraphicsTextItem(parent), finish_callback(std::move(finish))
{
    setDocument(document);
    setTextInteractionFlags(Qt::TextEditorInteraction);
}

void TextEditorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // Only a view has a widget. The projector, thumbnails, printing and
    // exports render into images: they get the words alone, without the
    // hint, the caret, the selection or the focus frame.
    if (!widget) {
        painter->save();
        painter->setClipRect(boundingRect(), Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, defaultTextColor());
        document()->documentLayout()->draw(painter, context);
        painter->restore();
        return;
    }
    if (document()->isEmpty()) {
        painter->save();
        painter->setFont(font());
        painter->setPen(HINT_COLOUR);
        const Qt::Alignment horizontal = document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
        painter->drawText(boundingRect(), int(horizontal | Qt::AlignTop | Qt::TextWordWrap), TextBoxItem::PLACEHOLDER);
        painter->restore();
    }
    QGraphicsTextItem::paint(painter, option, widget);
}

void TextEditorItem::finish(const std::optional<QString>& text, bool exit_focus)
{
    // Called at most once: a later Enter, Escape or focus loss does nothing.
    FinishCallback callback = std::move(finish_callback);
    finish_callback = nullptr;
    if (callback)
        callback(text, exit_focus);
}

void TextEditorItem::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->modifiers().testFlag(Qt::ShiftModifier)) {
        event->accept();
        finish(toPlainText(), true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        finish(std::nullopt, true);
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void TextEditorItem::keyReleaseEvent(QKeyEvent* event)
{
    QGraphicsTextItem::keyReleaseEvent(event);
    if (UiRegistry* ui = context().ui_registry)
        ui->notify_text_selection_changed();
}

void TextEditorItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
    if (UiRegistry* ui = context().ui_registry)
        ui->notify_text_selection_changed();
}

void TextEditorItem::focusOutEvent(QFocusEvent* event)
{
    QGraphicsTextItem::focusOutEvent(event);
    // One turn later, so the focus change completes before the box closes us.
    QPointer<TextEditorItem> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->finish(self->toPlainText(), false);
    });
}

// ---- box ---------------------------------------------------------------------

CanvasItemOptions TextBoxItem::text_options(const QString& element_name)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    return o;
}

TextBoxItem::TextBoxItem(const QRectF& rect, CanvasItemOptions options, QGraphicsItem* parent, const QString& text)
    : CanvasObjectItem(std::move(options), parent), m_document(std::make_unique<InertTextDocument>()), given_rect(rect)
{
    m_document->setDocumentMargin(0);
    // An empty box holds no words: "Type here..." is a hint of its editor,
    // never text that could be stored, projected, printed or exported.
    m_document->setPlainText(text);
    apply_box_style();
    is_highlightable = true;
    m_custom_pen_color = m_color;
    // The words being typed are stored as they come, so a crash mid-typing
    // loses at most the last moment of them.
    m_typing_store.setSingleShot(true);
    m_typing_store.setInterval(TYPING_STORE_DELAY_MS);
    connect(&m_typing_store, &QTimer::timeout, this, [this] {
        if (m_editor)
            persist_content();
    });
    connect(m_document.get(), &QTextDocument::contentsChanged, this, [this] {
        m_stripped.reset();
        m_bands.reset();
        if (m_editor)
            m_typing_store.start();
    });
    connect(m_document.get(), &QTextDocument::contentsChanged, this, &TextBoxItem::grow_to_text);
}

TextBoxItem::~TextBoxItem()
{
    if (m_editor) {
        m_editor->forget_callback();
        m_editor->setDocument(new QTextDocument(m_editor));
    }
}

void TextBoxItem::on_attached()
{
    CanvasObjectItem::on_attached();
    const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt;
    const std::optional<QRectF> stored_rect = stored ? stored_metadata::read_rect(*stored) : std::nullopt;
    const QRectF r = stored_rect.value_or(given_rect);
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    apply_rect_change(QRectF(QPointF(0, 0), r.size()), this);
    m_is_loading_registry = was;
    // A new box's size is stored by the request that adds it (the text
    // tool's, a paste's), with its place.
    if (stored)
        apply_content(metadata_sections::read(*stored, MetadataSection::Content));
}

void TextBoxItem::apply_box_style()
{
    text_box_content::apply_style(*m_document, style());
    m_stripped.reset();
    m_bands.reset();
}

void TextBoxItem::style_editor()
{
    if (!m_editor)
        return;
    QFont font(m_font_family);
    font.setPointSize(m_font_size);
    font.setBold(m_bold);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(m_strikeout);
    m_editor->setFont(font);
    m_editor->setDefaultTextColor(m_color);
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(option);
    m_editor->setTextWidth(rect().width());
}

void TextBoxItem::content_changed()
{
    m_stripped.reset();
    m_bands.reset();
    style_editor();
    update();
    persist_content();
}

void TextBoxItem::set_text(const QString& text)
{
    m_document->setPlainText(text);
    apply_box_style();
    content_changed();
}

void TextBoxItem::set_html(const QString& html)
{
    m_document->setHtml(html);
    m_document->setDocumentMargin(0);
    content_changed();
}

void TextBoxItem::set_font_family(const QString& family)
{
    m_font_family = family;
    apply_box_style();
    content_changed();
}

void TextBoxItem::set_font_size(int points)
{
    m_font_size = std::clamp(points, 1, 1000);
    apply_box_style();
    content_changed();
}

bool TextBoxItem::scale_font(double factor)
{
    if (!std::isfinite(factor) || factor <= 0)
        return false;
    const long points = std::lround(double(m_font_size) * factor);
    set_font_size(int(std::clamp(points, 1L, 1000L)));
    return true;
}

void TextBoxItem::set_bold(bool on)
{
    m_bold = on;
    apply_box_style();
    content_changed();
}

void TextBoxItem::set_italic(bool on)
{
    m_italic = on;
    apply_box_style();
    content_changed();
}

void TextBoxItem::set_underline(bool on)
{
    m_underline = on;
    apply_box_style();
    content_changed();
}

void TextBoxItem::set_strikeout(bool on)
{
    m_strikeout = on;
    apply_box_style();
    content_changed();
}

void TextBoxItem::set_color(const QColor& colour)
{
    if (!colour.isValid())
        return;
    m_color = colour;
    apply_box_style();
    if (m_custom_pen_color != colour)
        set_custom_pen_color(colour);
    content_changed();
}

void TextBoxItem::set_alignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    content_changed();
}

void TextBoxItem::update_pen()
{
    if (m_custom_pen_color && *m_custom_pen_color != m_color)
        set_color(*m_custom_pen_color);
}

// ---- ranges --------------------------------------------------------------------

TextBoxItem::Range TextBoxItem::clamp_range(int start, int length) const
{
    const int end = std::max(0, m_document->characterCount() - 1);
    const int from = std::clamp(start, 0, end);
    const int to = std::clamp(from + std::max(0, length), from, end);
    return {from, to};
}

bool TextBoxItem::apply_char_format(int start, int length, const QTextCharFormat& format)
{
    const Range r = clamp_range(start, length);
    if (r.empty())
        return false;
    QTextCursor cursor(m_document.get());
    cursor.setPosition(r.start);
    cursor.setPosition(r.stop, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    content_changed();
    return true;
}

bool TextBoxItem::set_range_highlight(int start, int length, const QColor& colour)
{
    QTextCharFormat format;
    format.setBackground(QBrush(colour));
    return apply_char_format(start, length, format);
}

bool TextBoxItem::clear_range_highlight(int start, int length)
{
    QTextCharFormat format;
    format.setBackground(QBrush(Qt::NoBrush));
    return apply_char_format(start, length, format);
}

bool TextBoxItem::is_range_highlighted(int start, int length) const
{
    const Range r = clamp_range(start, length);
    if (r.empty())
        return false;
    QTextCursor cursor(m_document.get());
    for (int p = r.start + 1; p <= r.stop; ++p) {
        cursor.setPosition(p);
        if (!has_highlight(cursor.charFormat()))
            return false;
    }
    return true;
}

QString TextBoxItem::range_highlight_color(int start, int length) const
{
    if (!is_range_highlighted(start, length))
        return {};
    const Range r = clamp_range(start, length);
    QTextCursor cursor(m_document.get());
    QString common;
    for (int p = r.start + 1; p <= r.stop; ++p) {
        cursor.setPosition(p);
        const QString name = cursor.charFormat().background().color().name();
        if (common.isEmpty())
            common = name;
        else if (name != common)
            return {};
    }
    return common;
}

QList<TextBoxItem::HighlightedRange> TextBoxItem::highlighted_ranges() const
{
    QList<HighlightedRange> ranges;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && has_highlight(fragment.charFormat()))
                ranges.append(
                    {fragment.position(), fragment.length(), fragment.charFormat().background().color().name()});
        }
    return ranges;
}

bool TextBoxItem::push_document_change(const std::function<bool()>& change, const QString& description)
{
    const QString before = m_document->toHtml();
    const QVariantMap content_before = content_section();
    // Changed here, stored by the request below, not by the change itself.
    const bool was = std::exchange(m_is_loading_registry, true);
    const bool changed = change();
    m_is_loading_registry = was;
    if (!changed)
        return false;
    const QString after = m_document->toHtml();
    if (after == before)
        return true;
    // Asked of the case document: one write of the words and one undo step
    // back to them; the box draws the record when it is told.
    ObjectRegistry* objects = registry();
    if (objects && is_attached() && !object_id().isEmpty() &&
        objects->request_section(
            {object_id(), MetadataSection::Content, content_before, content_section(), description}))
        return true;
    persist_content();
    if (UndoManager* undo = context().undo_manager.data())
        undo->push(
            new ChangeTextDocumentCommand(object_id(), before, after, description, MatrixSlideObjects::of(this)));
    return true;
}

bool TextBoxItem::set_range_highlight_undoable(int start, int length, const QColor& colour, const QString& description)
{
    return push_document_change([&] { return set_range_highlight(start, length, colour); },
                                description.isEmpty() ? qh::tr("Highlight text") : description);
}

bool TextBoxItem::clear_range_highlight_undoable(int start, int length, const QString& description)
{
    return push_document_change([&] { return clear_range_highlight(start, length); },
                                description.isEmpty() ? qh::tr("Remove highlight") : description);
}

// ---- editing -------------------------------------------------------------------

void TextBoxItem::start_editing()
{
    if (m_editor || !scene())
        return;
    if (registry())
        registry()->set_interaction_mode(object_id(), MODE_EDIT);
    m_editing_from_empty = m_document->isEmpty();
    QPointer<TextBoxItem> self(this);
    m_editor = new TextEditorItem(
        m_document.get(),
        [self](const std::optional<QString>& text, bool exit_focus) {
            if (self)
                self->finish_editing(text, exit_focus);
        },
        this);
    m_editor->setPos(rect().topLeft());
    style_editor();
    // Taken once the editor has styled the document, so that opening and
    // closing it untouched compares equal and records no edit.
    m_editing_snapshot = m_document->toHtml();
    m_content_before_editing = content_section();
    m_editor->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    m_editor->setTextCursor(cursor);
    hide_handles();
    update();
}

void TextBoxItem::finish_editing(const std::optional<QString>& text, bool exit_focus)
{
    if (!m_editor)
        return;
    const std::optional<QString> before = std::move(m_editing_snapshot);
    m_editing_snapshot.reset();
    m_typing_store.stop();
    // Cancelling goes back to the words the box held; a box that held none
    // has nothing to go back to, so Escape keeps what was typed into it.
    const bool cancel = !text && !m_editing_from_empty;
    if (registry())
        registry()->set_interaction_mode(object_id(), registry()->is_selected(object_id()) ? MODE_SELECT : MODE_STATIC);
    TextEditorItem* editor = m_editor;
    m_editor = nullptr;
    editor->forget_callback();
    // The document stays the box's; the editor leaves with a blank one.
    editor->setDocument(new QTextDocument(editor));
    if (editor->scene())
        editor->scene()->removeItem(editor);
    editor->deleteLater();
    set_is_draft(false);

    if (cancel) {
        if (before)
            set_html(*before);
    } else {
        const QString after = m_document->toHtml();
        const QVariantMap content_before = std::exchange(m_content_before_editing, {});
        // The committed words are asked of the case document: one write of
        // the record, one undo step back to the words before editing; the
        // box draws the record when it is told.
        const bool asked = before && after != *before && registry() && is_attached() && !object_id().isEmpty() &&
            registry()->request_section(
                {object_id(), MetadataSection::Content, content_before, content_section(), qh::tr("Edit text")});
        if (!asked) {
            if (before && after != *before)
                if (UndoManager* undo = context().undo_manager.data())
                    undo->push(new ChangeTextDocumentCommand(object_id(), *before, after, qh::tr("Edit text"),
                                                             MatrixSlideObjects::of(this)));
            persist_content();
        }
    }
    if (is_focused && !exit_focus)
        update_handles();
    // Enter or Escape on the focused box leaves focus mode for the mode
    // before it (the text mode gives way to select).
    if (ModeManager* modes = context().mode_manager.data(); exit_focus && modes && modes->focused_item() == this) {
        ApplicationMode target = modes->previous_mode();
        if (target == ApplicationMode::Text || target == ApplicationMode::Focus)
            target = ApplicationMode::Select;
        modes->set_focus_item(nullptr);
        if (target == ApplicationMode::Select)
            modes->set_mode(target);
        else
            modes->set_mode(target, modes->previous_subtype());
    }
    update();
}

void TextBoxItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    start_editing();
    event->accept();
}

// ---- geometry and paint --------------------------------------------------------

void TextBoxItem::grow_to_text()
{
    // Only typing grows the box: a loaded or restyled box keeps the size it was given.
    if (!m_editor)
        return;
    const double needed = std::ceil(m_document->size().height());
    const QRectF box = rect();
    if (needed <= box.height())
        return;
    apply_rect_change(QRectF(box.topLeft(), QSizeF(box.width(), needed)), nullptr);
}

void TextBoxItem::apply_rect_change(const QRectF& new_rect, QObject* originator)
{
    CanvasObjectItem::apply_rect_change(new_rect, originator);
    style_editor();
    update();
    if (!m_is_loading_registry && originator != this)
        if (CanvasObjectItem* page = parent_canvas_item(); page && page->is_pdf_page())
            page->sync_to_registry();
}

void TextBoxItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box = rect();
    // A transparent fill (the default) changes no pixel: it is not blended.
    if (m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0) {
        painter->save();
        const QColor fill = begin_highlight(painter, m_brush.color());
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRect(box);
        painter->restore();
    }
    if (m_editor)
        return;
    // A changed width or option lays the document out again: only then.
    QTextOption option(m_alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QTextOption now = m_document->defaultTextOption();
    if (m_document->textWidth() != box.width() || now.alignment() != option.alignment() ||
        now.wrapMode() != option.wrapMode()) {
        m_document->setTextWidth(box.width());
        m_document->setDefaultTextOption(option);
        m_stripped.reset();
        m_bands.reset();
    }
    painter->save();
    painter->translate(box.topLeft());
    if (!m_bands)
        m_bands = highlight_bands(m_document.get());
    const QList<text_highlight_bands::Band>& bands = *m_bands;
    for (const auto& band : bands) {
        painter->save();
        const QColor c = begin_highlight(painter, band.color);
        painter->setPen(Qt::NoPen);
        painter->setBrush(c);
        painter->drawRect(band.rect);
        painter->restore();
    }
    if (bands.isEmpty()) {
        m_document->drawContents(painter);
    } else {
        if (!m_stripped)
            m_stripped.reset(strip_backgrounds(m_document.get()));
        m_stripped->drawContents(painter);
    }
    painter->restore();
}

// ---- storage -------------------------------------------------------------------

QVariantMap TextBoxItem::content_section() const
{
    return {
        {QStringLiteral("text_html"), m_document->toHtml()},
        {QStringLiteral("text"), to_plain_text()},
        {QStringLiteral("font_family"), m_font_family},
        {QStringLiteral("font_size"), m_font_size},
        {QStringLiteral("bold"), m_bold},
        {QStringLiteral("italic"), m_italic},
        {QStringLiteral("underline"), m_underline},
        {QStringLiteral("strikeout"), m_strikeout},
        // The real glyph colour: an unset one was stored as white before.
        {QStringLiteral("color"), m_color.name(QColor::HexRgb)},
        {QStringLiteral("alignment"), int(m_alignment)},
        // Rows written since the hint left the document say so: their words
        // are the user's, whatever they read.
        {CONTENT_VERSION_KEY, CONTENT_VERSION},
    };
}

void TextBoxItem::persist_content()
{
    if (m_is_loading_registry || !is_attached() || object_id().isEmpty())
        return;
    // Asked of the case document as one write and no step: words being
    // typed are the edit under way (its step is asked when it is committed),
    // other words are those of a box not added yet (a paste's).
    if (MatrixSlideObjects* objects = MatrixSlideObjects::of(this))
        objects->request_own_sections(object_id(), {{MetadataSection::Content, content_section()}});
}

void TextBoxItem::persist_state()
{
    CanvasObjectItem::persist_state();
    persist_content();
}

void TextBoxItem::apply_content(const QVariantMap& content)
{
    // A record announced as the box already shows it (its own request's)
    // is drawn already: laying the words out again would only lose the
    // editor's caret.
    if (content.isEmpty() || content == content_section())
        return;
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    try {
        if (const QString family = content.value(QStringLiteral("font_family")).toString(); !family.isEmpty())
            m_font_family = family.left(200);
        if (content.contains(QStringLiteral("font_size"))) {
            const double size = content.value(QStringLiteral("font_size")).toDouble();
            if (std::isfinite(size) && size >= 1 && size <= 1000)
                m_font_size = int(size);
        }
        m_bold = content.value(QStringLiteral("bold"), m_bold).toBool();
        m_italic = content.value(QStringLiteral("italic"), m_italic).toBool();
        m_underline = content.value(QStringLiteral("underline"), m_underline).toBool();
        m_strikeout = content.value(QStringLiteral("strikeout"), m_strikeout).toBool();
        if (const QColor c(content.value(QStringLiteral("color")).toString()); c.isValid())
            m_color = c;
        if (content.contains(QStringLiteral("alignment")))
            m_alignment = Qt::Alignment(content.value(QStringLiteral("alignment")).toInt());
        const QString html = content.value(QStringLiteral("text_html")).toString();
        if (!html.isEmpty()) {
            m_document->setHtml(html);
            m_document->setDocumentMargin(0);
        } else if (content.contains(QStringLiteral("text"))) {
            m_document->setPlainText(content.value(QStringLiteral("text")).toString());
            apply_box_style();
        } else {
            apply_box_style();
        }
        // Earlier versions stored the editor's hint as the text of a box
        // nobody typed into; such a row (it carries no content version) comes
        // back as the empty box it was. The next store writes the version, so
        // a row is cleaned once and words typed since are never taken for it.
        if (content.value(CONTENT_VERSION_KEY).toInt() < CONTENT_VERSION && m_document->toPlainText() == PLACEHOLDER) {
            m_document->clear();
            m_document->setDocumentMargin(0);
            apply_box_style();
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("restoring the text of %1 failed").arg(object_id()));
    }
    m_stripped.reset();
    m_bands.reset();
    m_is_loading_registry = was;
    update();
}

void TextBoxItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    QObject* originator = registry() ? registry()->last_update_originator() : nullptr;
    if (!is_attached() || originator == this)
        return;
    const QVariantMap content = metadata_sections::read(metadata, MetadataSection::Content);
    // The words being typed stay the editor's; a style asked of the case
    // meanwhile (the ribbon while the box is in focus) is taken over them.
    if (m_editor)
        take_style(content);
    else
        apply_content(content);
}

void TextBoxItem::take_style(const QVariantMap& content)
{
    if (content.isEmpty())
        return;
    const text_box_content::Style style = text_box_content::style_of(content);
    if (style == this->style())
        return;
    m_font_family = style.font_family;
    m_font_size = style.font_size;
    m_bold = style.bold;
    m_italic = style.italic;
    m_underline = style.underline;
    m_strikeout = style.strikeout;
    m_color = style.color;
    m_alignment = style.alignment;
    apply_box_style();
    style_editor();
    update();
}

text_box_content::Style TextBoxItem::style() const
{
    text_box_content::Style style;
    style.font_family = m_font_family;
    style.font_size = m_font_size;
    style.bold = m_bold;
    style.italic = m_italic;
    style.underline = m_underline;
    style.strikeout = m_strikeout;
    style.color = m_color;
    style.alignment = m_alignment;
    return style;
}
