/*
 * Draws a one-line label inside a box on a parent item and keeps three copies of its state in
 * step: the item's fields, the container's properties and the registry's stored sections. The
 * constructor only fills in defaults; on_attached then settles the text and reads style and lock
 * from the registry. From there the style setters change a field, store the whole content section
 * and repaint, while changes made elsewhere return through sync_from_matrix and apply_content,
 * which set fields without storing them. Moves pass through itemChange and resizes through
 * apply_rect_change; both keep the box inside its parent and stand back while hydrating() is true.
 */
#include "core/stamps/bates_text_box_item.h"

#include "core/canvas/stored_metadata.h"
#include "core/engines/color/color_math.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_manager.h"
#include "core/stamps/stamp_paint.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Horizontal centre is tested first, so it wins when several flags are set; whatever is neither
// centre nor right, justified text included, becomes "left".
QString alignment_text(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// The match is exact and case-sensitive: "Center", an empty value or an unknown word gives left.
Qt::Alignment alignment_from(const QVariant& value)
{
    const QString text = value.toString();
    if (text == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (text == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

// The page index travels in pdf_page_num, from which the constructor copies it into m_label_page;
// -1 means the stamp labels no page.
CanvasItemOptions BatesTextBoxItem::bates_options(const QString& object_id, const QString& book_id,
                                                  const QString& page_id, int page_index)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = ELEMENT_NAME;
    o.object_id = object_id;
    o.pdf_book_id = book_id;
    o.pdf_page_id = page_id;
    o.pdf_page_num = page_index;
    return o;
}

// The text is kept twice: m_text is the current label, m_given_text remembers what the caller
// passed so that on_attached can tell a new label from a stamp being reopened without one.
BatesTextBoxItem::BatesTextBoxItem(const QString& text, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(options, parent),
      m_text(text),
      m_given_text(text),
      m_label_page(options.pdf_page_num),
      m_label_page_id(options.pdf_page_id),
      m_label_book_id(options.pdf_book_id)
{
    // Set directly instead of through apply_rect_change, so construction does not start a parent
    // sync.
    m_rect = QRectF(0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT);
    m_has_rect = true;
    is_highlightable = true;
    // Stamps move and resize freely in focus mode and are never snapped.
    set_bypass_focus_lock(true);
    if (CanvasObjectContainer* c = container()) {
        c->set_page_number(m_label_page);
        c->properties.insert(BATES_PROPERTY, m_text);
    }
}

// A given text wins over the stored one, whereas style and lock are taken from the registry.
// Without a given text this method leaves the label to the base class and set_bates_text.
void BatesTextBoxItem::on_attached()
{
    CanvasObjectItem::on_attached();
    const bool was = m_is_loading_registry;
    if (!m_given_text.isEmpty() && registry()) {
        const std::optional<QVariantMap> meta = registry()->get_metadata(object_id());
        const auto stored = meta ? stored_metadata::read_identity(*meta).bates_no : std::nullopt;
        // A row without a number also differs from the given text, so a new stamp is stored here;
        // an equal one causes no further write.
        if (stored != m_given_text)
            set_text(m_given_text);
        else
            m_text = m_given_text;
    }
    // The metadata is fetched again because set_text may just have changed the row.
    if (const std::optional<QVariantMap> meta = registry() ? registry()->get_metadata(object_id()) : std::nullopt) {
        // While the flag is up hydrating() is true, so position clamping and the lock do not
        // interfere. The earlier value is put back afterwards, which keeps an enclosing load
        // marked as loading.
        m_is_loading_registry = true;
        apply_content(metadata_sections::read(*meta, MetadataSection::Content));
        set_bates_locked(stored_metadata::read_interaction(*meta).is_locked);
        m_is_loading_registry = was;
    }
    create_handles();
    update_handles();
}

// ---- text and style -------------------------------------------------------------

void BatesTextBoxItem::set_text(const QString& text)
{
    m_text = text;
    stamp_paint::keep_label(*this, BATES_PROPERTY, BATES_IDENTITY_KEY, text, stamp_paint::LabelWrite::Stored);
}

// Same as set_text except that the label is written with LabelWrite::Container instead of Stored;
// the result is always true.
bool BatesTextBoxItem::set_bates_text(const QString& text)
{
    m_text = text;
    stamp_paint::keep_label(*this, BATES_PROPERTY, BATES_IDENTITY_KEY, text, stamp_paint::LabelWrite::Container);
    return true;
}

void BatesTextBoxItem::set_font_family(const QString& family)
{
    // A blank name keeps the current font. Trimming serves the test only: the name is kept with
    // its spaces, cut to 200 characters.
    if (family.trimmed().isEmpty())
        return;
    m_font_family = family.left(200);
    persist_content();
    update();
}

void BatesTextBoxItem::set_font_size(int points)
{
    // Out-of-range sizes are pulled to the nearest limit, so 0 becomes 1 and 5000 becomes 1000;
    // content_with and apply_content ignore such sizes instead.
    m_font_size = std::clamp(points, 1, 1000);
    persist_content();
    update();
}

void BatesTextBoxItem::set_bold(bool on)
{
    m_bold = on;
    persist_content();
    update();
}

void BatesTextBoxItem::set_italic(bool on)
{
    m_italic = on;
    persist_content();
    update();
}

void BatesTextBoxItem::set_underline(bool on)
{
    m_underline = on;
    persist_content();
    update();
}

void BatesTextBoxItem::set_alignment(Qt::Alignment alignment)
{
    // The trip through text reduces the flags to one of the three values that can be stored.
    // Qt::AlignCenter, for example, loses its vertical part and becomes Qt::AlignHCenter.
    m_alignment = alignment_from(alignment_text(alignment));
    persist_content();
    update();
}

void BatesTextBoxItem::set_color(const QColor& color)
{
    if (!color.isValid())
        return;
    m_text_color = color;
    persist_content();
    update();
}

QFont BatesTextBoxItem::font() const
{
    QFont f = stamp_paint::scene_font(m_font_family, m_font_size);
    f.setBold(m_bold);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    return f;
}

// Worked out at each paint and never written to m_text_color, so the chosen colour returns once
// the background is taken off.
QColor BatesTextBoxItem::drawn_text_color() const
{
    return stamp_paint::paints(m_brush) ? stamp_paint::readable_text_color(m_text_color, m_brush.color())
                                        : m_text_color;
}

// ---- lock and visibility -------------------------------------------------------

void BatesTextBoxItem::set_bates_locked(bool locked)
{
    // on_attached and sync_from_matrix also apply a stored lock through here, so the field and the
    // container property change together.
    m_locked = locked;
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("bates_locked"), locked);
    stamp_paint::store_entries(*this, MetadataSection::Interaction, {{QStringLiteral("is_locked"), locked}});
}

void BatesTextBoxItem::set_bates_visible(bool visible)
{
    set_visible(visible);
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("bates_visible"), visible);
}

bool BatesTextBoxItem::is_on_shown_page() const
{
    const CanvasObjectItem* parent = parent_canvas_item();
    // A stamp without a parent or a page of its own has nothing to be compared with and counts as
    // shown.
    if (!parent || m_label_page < 0)
        return true;
    // A parent with a negative page, such as a picture, shows every stamp. With label 3, a parent
    // on page 3 or -1 gives true and one on page 2 gives false.
    const int shown = parent->pdf_page_num();
    return shown < 0 || shown == m_label_page;
}

// ---- drawing -----------------------------------------------------------------------

void BatesTextBoxItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Only the drawing is skipped; the visibility flag stays as it is, so turning pages does not
    // alter the Hide state.
    if (!is_on_shown_page())
        return;
    const QRectF r = rect();
    painter->save();
    painter->setClipRect(r);
    if (stamp_paint::paints(m_brush))
        painter->fillRect(r, m_brush);
    painter->setFont(font());
    const int flags = int(m_alignment | Qt::AlignVCenter | Qt::TextSingleLine);
    const QString text = stamp_paint::drawn_text(m_text);
    const QColor color = drawn_text_color();
    if (!stamp_paint::paints(m_brush)) {
        // Without a background the page is the background: a thin halo in the
        // contrast colour keeps white text readable on a white page.
        QColor halo = qh::color::get_contrast_color(color);
        halo.setAlpha(170);
        painter->setPen(halo);
        for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
            painter->drawText(r.translated(d), flags, text);
    }
    // The text comes last so that it covers the middle of the four halo copies, each shifted by
    // one unit.
    painter->setPen(color);
    painter->drawText(r, flags, text);
    painter->restore();
}

QPainterPath BatesTextBoxItem::shape() const
{
    // A stamp of a page the parent does not show is not there to be hit.
    if (!is_on_shown_page())
        return {};
    return CanvasObjectItem::shape();
}

void BatesTextBoxItem::apply_rect_change(const QRectF& new_rect, QObject* originator)
{
    // NaN passes the comparisons with zero, so the finiteness tests are needed to keep it out of
    // the stored geometry.
    if (new_rect.width() <= 0 || new_rect.height() <= 0 || !std::isfinite(new_rect.width()) ||
        !std::isfinite(new_rect.height()))
        return;
    // The base goes first because inside_parent measures rect(), which must already be the new
    // rectangle.
    CanvasObjectItem::apply_rect_change(new_rect, originator);
    // A handle dragged past the other edge turns the stamp over and can
    // leave it hanging off the page: it is pushed back inside, as a move
    // would be, so the place a resize leaves is the place every later
    // reading of its record gives.
    if (!hydrating() && !is_reparenting() && !is_deleting() && is_attached() && !(m_locked && isSelected()))
        if (const QPointF inside = inside_parent(pos()); inside != pos())
            setPos(inside);
    // Changes read from the registry or started by this item are not passed on to the parent's
    // PDF.
    if (!m_is_loading_registry && originator != this && is_attached())
        sync_parent_pdf();
}

// Limits the position so that the whole rectangle lies within the parent's bounds. With a parent
// of 600 by 800 and a stamp of 200 by 40 starting at 0,0, x may run from 0 to 400 and y from 0 to
// 760, so (450, -10) becomes (400, 0).
QPointF BatesTextBoxItem::inside_parent(QPointF p) const
{
    const CanvasObjectItem* parent = parent_canvas_item();
    if (!parent)
        return p;
    const QRectF bounds = parent->bounding_rect();
    const QRectF own = rect();
    // A stamp larger than its parent would give std::clamp a lower limit above the upper one,
    // which is undefined behaviour.
    if (bounds.width() < own.width() || bounds.height() < own.height())
        return p;
    // The stamp's own edges are subtracted because its rectangle need not start at 0: with a left
    // edge of -50, the smallest x is 50.
    p.setX(std::clamp(p.x(), bounds.left() - own.left(), bounds.right() - own.right()));
    p.setY(std::clamp(p.y(), bounds.top() - own.top(), bounds.bottom() - own.bottom()));
    return p;
}

// ---- storage -----------------------------------------------------------------------

QVariantMap BatesTextBoxItem::content_section() const
{
    // The keys must match those apply_content reads. Label and lock are absent because they live
    // in the identity and interaction sections; the colour is written as #rrggbb, without alpha.
    return {
        {QStringLiteral("font_family"), m_font_family},
        {QStringLiteral("font_size"), m_font_size},
        {QStringLiteral("bold"), m_bold},
        {QStringLiteral("italic"), m_italic},
        {QStringLiteral("underline"), m_underline},
        {QStringLiteral("alignment"), alignment_text(m_alignment)},
        {QStringLiteral("text_color"), m_text_color.name(QColor::HexRgb)},
    };
}

QVariantMap BatesTextBoxItem::content_with(const QVariantMap& properties) const
{
    // Starting from the current section means that keys missing from `properties`, and values
    // refused below, keep what the stamp has now.
    QVariantMap content = content_section();
    if (const QString family = properties.value(QStringLiteral("font_family")).toString(); !family.trimmed().isEmpty())
        content.insert(QStringLiteral("font_family"), family.left(200));
    if (properties.contains(QStringLiteral("font_size"))) {
        bool ok = false;
        const int size = properties.value(QStringLiteral("font_size")).toInt(&ok);
        if (ok && size >= 1 && size <= 1000)
            content.insert(QStringLiteral("font_size"), size);
    }
    for (const char* key : {"bold", "italic", "underline"})
        if (properties.contains(QLatin1String(key)))
            content.insert(QLatin1String(key), properties.value(QLatin1String(key)).toBool());
    if (properties.contains(QStringLiteral("alignment"))) {
        const QVariant a = properties.value(QStringLiteral("alignment"));
        // Alignment may arrive as a word or as a Qt flag number: the integer 4, Qt::AlignHCenter,
        // gives "center", while the string "4" is an unknown word and gives "left".
        content.insert(QStringLiteral("alignment"),
                       a.typeId() == QMetaType::QString ? alignment_text(alignment_from(a))
                                                        : alignment_text(Qt::Alignment(a.toInt())));
    }
    return content;
}

void BatesTextBoxItem::persist_content()
{
    stamp_paint::store_entries(*this, MetadataSection::Content, content_section());
}

void BatesTextBoxItem::persist_state()
{
    CanvasObjectItem::persist_state();
    persist_content();
}

// Sets the fields directly instead of through the setters, which would store each value again
// while it is being loaded. A missing key keeps the current value.
void BatesTextBoxItem::apply_content(const QVariantMap& content)
{
    if (content.isEmpty())
        return;
    if (const QString family = content.value(QStringLiteral("font_family")).toString(); !family.trimmed().isEmpty())
        m_font_family = family.left(200);
    if (content.contains(QStringLiteral("font_size"))) {
        bool ok = false;
        // Read as a double so that a fractional stored size is accepted and cut down: 12.7 gives
        // 12, while 1000.5 is out of range and ignored.
        const double size = content.value(QStringLiteral("font_size")).toDouble(&ok);
        if (ok && std::isfinite(size) && size >= 1 && size <= 1000)
            m_font_size = int(size);
    }
    m_bold = content.value(QStringLiteral("bold"), m_bold).toBool();
    m_italic = content.value(QStringLiteral("italic"), m_italic).toBool();
    m_underline = content.value(QStringLiteral("underline"), m_underline).toBool();
    if (content.contains(QStringLiteral("alignment")))
        m_alignment = alignment_from(content.value(QStringLiteral("alignment")));
    // A missing colour reads as an empty string, which yields an invalid QColor and leaves the
    // current one.
    if (const QColor c = QColor::fromString(content.value(QStringLiteral("text_color")).toString()); c.isValid())
        m_text_color = c;
    update();
}

void BatesTextBoxItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    QObject* originator = registry() ? registry()->last_update_originator() : nullptr;
    // An update this stamp started is already in its fields, and before attachment on_attached
    // does the reading.
    if (!is_attached() || originator == this)
        return;
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    apply_content(metadata_sections::read(metadata, MetadataSection::Content));
    set_bates_locked(stored_metadata::read_interaction(metadata).is_locked);
    m_is_loading_registry = was;
}

// Stores the page the stamp labels, whatever its parent shows. Empty ids are written as null
// variants rather than empty strings, and the container's page number is set to match.
void BatesTextBoxItem::write_own_identity()
{
    stamp_paint::store_entries(
        *this, MetadataSection::Identity,
        {{QStringLiteral("page_num"), m_label_page},
         {QStringLiteral("pdf_page_id"), m_label_page_id.isEmpty() ? QVariant() : QVariant(m_label_page_id)},
         {QStringLiteral("pdf_book_id"), m_label_book_id.isEmpty() ? QVariant() : QVariant(m_label_book_id)}});
    if (CanvasObjectContainer* c = container())
        c->set_page_number(m_label_page);
}

// True while values come from storage or setup is running; moves made then must be taken as given,
// without clamping or the lock.
bool BatesTextBoxItem::hydrating() const
{
    const MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    return m_is_loading_registry || is_setting_up() || (m && m->is_hydrating());
}

// ---- interaction -------------------------------------------------------------------

QVariant BatesTextBoxItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Until the item is attached, changes go to the base alone: no clamping and no writes to the
    // container.
    if (!is_attached())
        return CanvasObjectItem::itemChange(change, value);
    if (change == ItemPositionChange && !hydrating() && !is_reparenting() && !is_deleting()) {
        // The user moves selected stamps; placements from storage (the page
        // putting its children back once it has its size) still apply.
        if (m_locked && isSelected())
            return pos();
        // Qt moves the item to whatever ItemPositionChange returns, so the clamped point replaces
        // the requested one; returning pos() above cancels the move.
        return CanvasObjectItem::itemChange(change, inside_parent(value.toPointF()));
    }
    // Runs for loaded positions too, so the container property follows every move after
    // attachment.
    if (change == ItemPositionHasChanged)
        if (CanvasObjectContainer* c = container())
            c->properties.insert(QStringLiteral("bates_position"), pos());
    // The base handles the new parent first, so that write_own_identity below has the last word on
    // the stored page.
    const QVariant result = CanvasObjectItem::itemChange(change, value);
    // Standing on another page item rewrites the parent's page into the row:
    // the stamp keeps the page it labels.
    if (change == ItemParentHasChanged && !hydrating() && !is_reparenting() && !is_deleting())
        write_own_identity();
    return result;
}

void BatesTextBoxItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Accepted even when the stamp is locked, so the key ends here and does not reach the base
        // class, which could act on it.
        event->accept();
        if (!m_locked)
            if (BatesManager* manager = context().bates_manager)
                manager->remove_stamp(this);
        // Returns at once, so the item is not touched again after remove_stamp.
        return;
    }
    CanvasObjectItem::keyPressEvent(event);
}
