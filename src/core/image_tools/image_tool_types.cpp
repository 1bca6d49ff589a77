#include "core/image_tools/image_tool_types.h"

#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/runtime/hydrator.h"

namespace {

CanvasItemOptions options_for(const HydrationRow& row, const QString& element_name)
{
    CanvasItemOptions o;
    o.element_name = element_name;
    o.object_id = row.object_id;
    const QVariantMap identity = row.metadata.value(QStringLiteral("identity")).toMap();
    o.pdf_book_id = identity.value(QStringLiteral("pdf_book_id")).toString();
    o.pdf_page_id = identity.value(QStringLiteral("pdf_page_id")).toString();
    return o;
}

QRectF stored_rect(const HydrationRow& row)
{
    const QVariantMap t = row.metadata.value(QStringLiteral("transform")).toMap();
    return QRectF(t.value(QStringLiteral("rect_x")).toDouble(), t.value(QStringLiteral("rect_y")).toDouble(),
                  t.value(QStringLiteral("width")).toDouble(), t.value(QStringLiteral("height")).toDouble());
}

} // namespace

void register_image_tool_types()
{
    Hydrator& h = Hydrator::get_instance();
    h.register_type(QStringLiteral("PDF"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return new SelectablePDFItem(QImage(), options_for(r, QStringLiteral("PDF")), r.parent);
    });
    for (const char* type :
         {"Path", "Annotation", "Pen", "Shape", "Plus", "Minus", "Multiply", "Equals", "Not_equals", "Prohibited",
          "Checkmark", "Ellipse", "Hexagon", "Star", "Trapezoid", "Parallelogram", "Diamond", "Right_triangle"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return new SelectablePathItem({}, options_for(r, name), false, r.parent);
        });
    }
    for (const char* type : {"Rectangle", "Rounded Rectangle", "Square"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return new SelectableRectItem(stored_rect(r), options_for(r, name), r.parent);
        });
    }
    h.register_type(QStringLiteral("Triangle"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return new SelectableTriangleItem(stored_rect(r), options_for(r, QStringLiteral("Triangle")), r.parent);
    });
    h.register_type(QStringLiteral("Polygon"), [](const HydrationRow& r) -> CanvasObjectItem* {
        return new SelectablePolygonItem(stored_rect(r), options_for(r, QStringLiteral("Polygon")), 6, r.parent);
    });
    for (const char* type : {"Highlight Box", "Highlight"}) {
        const QString name = QLatin1String(type);
        h.register_type(name, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return new SelectableHighlightItem(stored_rect(r), options_for(r, name), r.parent);
        });
    }
}
