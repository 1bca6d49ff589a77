/*
 * Draws a filled, bordered square with a centred label on a parent item and stores label and fill
 * with the object. The constructor only sets defaults; on_attached stores a given label and builds
 * the handles. Fill changes from either setter end in set_brush, which drops brushes that would
 * not paint, and painting falls back to the default fill when the object has none.
 */
#include "core/stamps/exhibit_sticker_item.h"
#include "core/runtime/app_context.h"

#include "core/canvas/stored_metadata.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/stamps/stamp_paint.h"

#include <QPainter>

#include <cmath>

CanvasItemOptions ExhibitStickerItem::sticker_options(const QString& object_id, int page_index)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = ELEMENT_NAME;
    o.object_id = object_id;
    o.pdf_page_num = page_index;
    return o;
}

// m_given_number remembers the caller's label until on_attached, the point at which it is stored.
ExhibitStickerItem::ExhibitStickerItem(const QString& number, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(options, parent), m_number(number), m_given_number(number)
{
    m_rect = QRectF(0, 0, DEFAULT_SIDE, DEFAULT_SIDE);
    m_has_rect = true;
    is_highlightable = true;
    set_bypass_focus_lock(true);
    if (CanvasObjectContainer* c = container())
        c->properties.insert(NUMBER_PROPERTY, m_number);
}

void ExhibitStickerItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // A stored number wins over an empty one; a given one is stored at once.
    if (!m_given_number.isEmpty())
        set_number(m_given_number);
    create_handles();
    update_handles();
}

void ExhibitStickerItem::set_number(const QString& number)
{
    m_number = number;
    stamp_paint::keep_label(*this, NUMBER_PROPERTY, NUMBER_IDENTITY_KEY, number, stamp_paint::LabelWrite::Stored);
}

// Differs from set_number in writing with LabelWrite::Container instead of Stored, and always
// returns true.
bool ExhibitStickerItem::set_exhibit_number(const QString& number)
{
    m_number = number;
    stamp_paint::keep_label(*this, NUMBER_PROPERTY, NUMBER_IDENTITY_KEY, number, stamp_paint::LabelWrite::Container);
    return true;
}

void ExhibitStickerItem::set_color(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    set_brush(QBrush(color));
}

void ExhibitStickerItem::set_brush(const QBrush& brush)
{
    // The base is not called here, so the earlier fill stays in m_brush and only a repaint
    // follows.
    if (brush.style() == Qt::NoBrush || brush.color().alpha() == 0) {
        update();
        return;
    }
    CanvasObjectItem::set_brush(brush);
}

// The fallback is for drawing only; it does not write the default into the object's brush.
QColor ExhibitStickerItem::fill_color() const { return stamp_paint::paints(m_brush) ? m_brush.color() : DEFAULT_FILL; }

QColor ExhibitStickerItem::drawn_text_color() const { return stamp_paint::readable_text_color(TEXT, fill_color()); }

void ExhibitStickerItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_sticker_visible)
        return;
    const QRectF r = rect();
    painter->save();
    // The 1.4-wide border is centred on the edge and reaches 0.7 outside it; clipping to the bare
    // rectangle would cut that half off.
    painter->setClipRect(r.adjusted(-1, -1, 1, 1));
    painter->setBrush(fill_color());
    painter->setPen(QPen(BORDER, 1.4));
    painter->drawRect(r);
    if (!m_number.isEmpty()) {
        QFont font = stamp_paint::scene_font(QStringLiteral("Arial"), 12);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(drawn_text_color());
        painter->drawText(r, int(Qt::AlignCenter | Qt::TextSingleLine), stamp_paint::drawn_text(m_number));
    }
    painter->restore();
}

void ExhibitStickerItem::apply_rect_change(const QRectF& new_rect, QObject* originator)
{
    // The finiteness tests catch NaN, which the comparisons with zero let through.
    if (new_rect.width() <= 0 || new_rect.height() <= 0 || !std::isfinite(new_rect.width()) ||
        !std::isfinite(new_rect.height()))
        return;
    // The base stores the rectangle with the transform, so a resize survives a reopen.
    CanvasObjectItem::apply_rect_change(new_rect, originator);
    // Loading from the registry, or a change this item started, does not trigger a parent sync.
    if (!m_is_loading_registry && originator != this && is_attached())
        sync_parent_pdf();
}
