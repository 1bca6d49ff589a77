#pragma once

#include "core/engines/clipboard/export_record.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>

class QGraphicsItem;

// Canvas items as what outside programs understand: pictures, highlight
// rectangles and SVG fragments. No clipboard access, no file.
namespace scene_serializer {

// Paints just the given items (all visible ones when none) over `area`
// (their painted union when empty) at one pixel per scene unit, on a
// transparent picture; null when it cannot paint.
using Renderer = std::function<QImage(const QList<QGraphicsItem*>& items, const QRectF& area)>;

struct SceneObjects
{
    QList<clipboard_export::ExportRecord> records;
    QRectF united; // null when no item gave a rectangle
};

// A page or video carries its visible highlights with it: on top with a
// multiply blend over an opaque picture, behind it at full strength over a
// transparent one.
SceneObjects build_scene_objects(const QList<QGraphicsItem*>& items, const QGraphicsItem* leave_out = nullptr,
                                 const Renderer& renderer = {});
bool is_highlight_item(const QGraphicsItem* item);
// The object's own rectangle in the scene, never the painted one (which
// grows with selection handles and pen widths).
QRectF content_rect_in_scene(const QGraphicsItem* item);

} // namespace scene_serializer
