#include "core/image_tools/image_tool_types.h"
#include "core/canvas/stored_metadata.h"

#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/runtime/hydrator.h"

namespace {

CanvasItemOptions options_for(const HydrationRow& row, const QString& element_name)
{
    CanvasItemOptions o;
    o.element_name = element_name;
    o.object_id = row.object_id;
    const stored_metadata::Identity identity = stored_metadata::read_identity(row.metadata);
    o.pdf_book_id = identity.pdf_book_id;
    o.pdf_page_id = identity.pdf_page_id;
    return o;
}

bool is_block_arrow(const QVariantMap& geometry)
{
    return geometry.value(QStringLiteral("is_closed")).toBool() &&
        !geometry.value(QStringLiteral("points")).toList().isEmpty();
}

QRectF stored_rect(const HydrationRow& row) { return stored_metadata::read_rect_or_empty(row.metadata); }

} // namespace

void register_image_tool_types()
{
    Hydrator& h = Hydrator::get_instance();
    h.register_type(QStringLiteral("PDF"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectablePDFItem>(QImage(), options_for(r, QStringLiteral("PDF")), r.parent);
    });
    for (const char* type :
         {"Path", "Annotation", "Pen", "Shape", "Plus", "Minus", "Multiply", "Equals", "Not_equals", "Prohibited",
          "Checkmark", "Ellipse", "Hexagon", "Star", "Trapezoid", "Parallelogram", "Diamond", "Right_triangle"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<SelectablePathItem>(QList<PathPoint>(), options_for(r, name), false, r.parent);
        });
    }
    for (const char* type : {"Rectangle", "Rounded Rectangle", "Square"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<SelectableRectItem>(stored_rect(r), options_for(r, name), r.parent);
        });
    }
    h.register_type(QStringLiteral("Triangle"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectableTriangleItem>(stored_rect(r), options_for(r, QStringLiteral("Triangle")),
                                                        r.parent);
    });
    h.register_type(QStringLiteral("Polygon"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectablePolygonItem>(stored_rect(r), options_for(r, QStringLiteral("Polygon")), 6,
                                                       r.parent);
    });
    // Lines and arrows take their stored ends and heads when they attach.
    h.register_type(QStringLiteral("Line"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectableLineItem>(QLineF(0, 0, 1, 1), options_for(r, QStringLiteral("Line")),
                                                    r.parent);
    });
    // "Arrow" is both the line arrow and the block arrow shape; the block
    // arrow is the one stored with a closed outline.
    h.register_type(QStringLiteral("Arrow"), [](const HydrationRow& r) -> CanvasObjectItem* {
        const QVariantMap geometry = stored_metadata::read_geometry(r.metadata);
        if (is_block_arrow(geometry))
            return make_canvas_item<SelectablePathItem>(QList<PathPoint>(), options_for(r, QStringLiteral("Arrow")),
                                                        true, r.parent);
        return make_canvas_item<SelectableArrowItem>(QLineF(0, 0, 1, 1), options_for(r, QStringLiteral("Arrow")),
                                                     r.parent);
    });
    h.register_type(QStringLiteral("Arc"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectableArcItem>(stored_rect(r), options_for(r, QStringLiteral("Arc")), r.parent);
    });
    for (const char* type : {"Text Box", "Text"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<TextBoxItem>(stored_rect(r), options_for(r, name), r.parent);
        });
    }
    // The source and region come from the row's identity when it attaches.
    h.register_type(QStringLiteral("Callout"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<CalloutItem>(stored_rect(r), options_for(r, QStringLiteral("Callout")), QString(),
                                             viewport_mapping::SourceRegion{}, r.parent);
    });
    for (const char* type : {"Highlight Box", "Highlight"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<SelectableHighlightItem>(stored_rect(r), options_for(r, name), r.parent);
        });
    }
}
