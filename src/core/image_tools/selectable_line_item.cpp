/*
 * Gives plain lines and arrows their constructors: both hand their options to the line base, and
 * the arrow adds its name and its end head.
 */
#include "core/image_tools/selectable_line_item.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"

SelectableLineItem::SelectableLineItem(const QLineF& line, CanvasItemOptions options, QGraphicsItem* parent)
    : SelectableLineBaseItem(line, std::move(options), parent)
{
}

CanvasItemOptions SelectableArrowItem::arrow_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QStringLiteral("Arrow");
    return o;
}

namespace {

// Works on its own copy of the options, so the registry and other settings pass through and only
// the name is replaced.
CanvasItemOptions named_arrow(CanvasItemOptions options)
{
    options.element_name = QStringLiteral("Arrow");
    return options;
}

} // namespace

SelectableArrowItem::SelectableArrowItem(const QLineF& line, CanvasItemOptions options, QGraphicsItem* parent)
    : SelectableLineItem(line, named_arrow(std::move(options)), parent)
{
    // Before attach(): stored ends, read when the item attaches, win.
    m_end_head = ArrowHead::Triangle;
}
