/*
 * Fills two tables keyed by object kind: the Hydrator's, which turns stored rows into live items,
 * and the CanvasObjectFactory's, which turns clipboard blobs into new ones. The registered lambdas
 * run later, once per row or paste request. A row builder passes the row's metadata along in the
 * item options, often with placeholder geometry, while a paste builder has no row to lean on and
 * carries the geometry over from the blob itself. register_image_tool_types is the entry point for
 * both tables and also hooks up callout placement.
 */
#include "core/image_tools/image_tool_types.h"
#include "core/annotations/annotation_link_engine.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/canvas/stored_metadata.h"
#include "core/canvas/transform_service.h"
#include "core/canvas/identity/id_manager.h"

#include "core/image_tools/callout_item.h"
#include "core/image_tools/callout_placement.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/engines/drawing/path_serialization.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <cmath>

namespace {

// Gathers what the row builders hand to their items. The element name comes from the caller, so it
// follows the kind a builder was registered for and not a text in the row.
CanvasItemOptions options_for(const HydrationRow& row, const QString& element_name)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    o.object_id = row.object_id;
    // A registry named by the row wins over the application's own, so the item is bound to the one
    // its row came with.
    if (row.registry)
        o.registry = row.registry;
    const stored_metadata::Identity identity = stored_metadata::read_identity(row.metadata);
    o.pdf_book_id = identity.pdf_book_id;
    o.pdf_page_id = identity.pdf_page_id;
    // Built where its row puts it: attaching then applies the rest only.
    if (!row.parent && stored_metadata::has_transform(row.metadata))
        o.place = transform_service::stage_position(stored_metadata::read_place(row.metadata));
    // The whole metadata travels with the options, beside the few values already read from it
    // above.
    o.row_metadata = row.metadata;
    return o;
}

// Both conditions are needed. A closed flag with an empty point list gives false, and so does a
// row without geometry, because missing keys read as false and as an empty list; such rows become
// line arrows.
bool is_block_arrow(const QVariantMap& geometry)
{
    return geometry.value(QStringLiteral("is_closed")).toBool() &&
        !geometry.value(QStringLiteral("points")).toList().isEmpty();
}

// Gives a plain rectangle with no optional to test, so the builders that use it make their item
// whatever the row holds.
QRectF stored_rect(const HydrationRow& row) { return stored_metadata::read_rect_or_empty(row.metadata); }

// Sets no place, PDF identity or row metadata, unlike options_for: a pasted object is put in
// position by the rectangle or points of its request.
CanvasItemOptions paste_options(const PasteRequest& r)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = r.element_name;
    o.object_id = r.object_id;
    return o;
}

// A pasted outline keeps the kind of shape it was copied from ("Ellipse 1",
// not "Path 1"), when that is a kind this builder makes; its id follows.
void name_pasted_shape(CanvasItemOptions& o, const PasteRequest& r, const QStringList& kinds)
{
    // A missing shape name reads as an empty string, which is in neither list of kinds, so the
    // name and id set by the caller stay.
    const QString shape = r.blob.value(QStringLiteral("shape_name")).toString();
    if (kinds.contains(shape)) {
        // Name and id change together: a blob saying "Ellipse" gets that name and an id made from
        // "ellipse". The request's own id is then dropped, so code after the paste has to take the
        // id from the item and not from the request.
        o.element_name = shape;
        o.object_id = IDManager::new_id(shape.toLower());
    }
}

// The names a pasted outline may keep. The match is exact, so "Not_equals" is kept and
// "not_equals" is not. "Arrow" and "Annotation" are not listed, and a path blob with such a shape
// name keeps the element name of its request. The list is built on the first call and shared after
// that.
const QStringList& path_kinds()
{
    static const QStringList kinds{"Path",   "Pen",        "Shape",         "Plus",      "Minus",         "Multiply",
                                   "Equals", "Not_equals", "Prohibited",    "Checkmark", "Ellipse",       "Hexagon",
                                   "Star",   "Trapezoid",  "Parallelogram", "Diamond",   "Right_triangle"};
    return kinds;
}

// The blob's point records, none when any is malformed, or when there are
// fewer than `at_least` or more than the stored-outline bound.
std::optional<QList<PathPoint>> pasted_points(const QVariantMap& blob, int at_least)
{
    const QVariantList records = blob.value(QStringLiteral("points")).toList();
    // A missing "points" entry reads as an empty list and fails here for a minimum of 1 or 2. The
    // test stands before reserve, so an oversized list is refused before memory is set aside for
    // it.
    if (records.size() < at_least || records.size() > SelectablePathItem::MAX_STORED_POINTS)
        return std::nullopt;
    QList<PathPoint> points;
    points.reserve(records.size());
    for (const QVariant& record : records) {
        PathPoint p;
        // The type is tested first, since toMap would turn a record of another type into an empty
        // map. One bad record rejects the whole outline; skipping it would join its neighbours and
        // paste a different shape.
        if (record.typeId() != QMetaType::QVariantMap || !PathPoint::from_record(record.toMap(), &p))
            return std::nullopt;
        // A NaN or infinite coordinate would spoil the bounds computed from the outline, so the
        // handles are tested as well as the anchor.
        if (!std::isfinite(p.anchor.x()) || !std::isfinite(p.anchor.y()) || !std::isfinite(p.handle_in.x()) ||
            !std::isfinite(p.handle_in.y()) || !std::isfinite(p.handle_out.x()) || !std::isfinite(p.handle_out.y()))
            return std::nullopt;
        points.append(p);
    }
    return points;
}

// Each builder returns a new item under the request's landing parent. Highlights, rectangles and
// text boxes are built from the request's rectangle whatever the blob lacks; lines, arrows, brush
// strokes and paths return null when the blob yields no usable outline.
void register_paste_builders()
{
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Highlight, [](const PasteRequest& r) -> CanvasObjectItem* {
        // Starts from the options of a fresh highlight instead of paste_options, then takes only
        // the id from the request. The name is that of HighlightBox although the builder is
        // registered for Highlight.
        CanvasItemOptions o = SelectableHighlightItem::highlight_options();
        o.element_name = kinds::stored_type(kinds::ObjectKind::HighlightBox);
        o.object_id = r.object_id;
        return make_canvas_item<SelectableHighlightItem>(r.rect, std::move(o), r.landing_parent);
    });
    for (const kinds::ObjectKind kind : {kinds::ObjectKind::Rectangle, kinds::ObjectKind::Square}) {
        CanvasObjectFactory::register_builder(kind, [](const PasteRequest& r) -> CanvasObjectItem* {
            CanvasItemOptions o = paste_options(r);
            // Rectangle is the fallback name for both kinds; the blob's shape name can then bring
            // back "Square" or "Rounded Rectangle", along with a new id.
            o.element_name = kinds::stored_type(kinds::ObjectKind::Rectangle);
            name_pasted_shape(
                o, r, {QStringLiteral("Rectangle"), QStringLiteral("Rounded Rectangle"), QStringLiteral("Square")});
            auto* rect = make_canvas_item<SelectableRectItem>(r.rect, std::move(o), r.landing_parent);
            // Points are optional here. If they are malformed or fewer than two, the plain
            // rectangle built above stands, where the path builder would give up.
            if (r.blob.contains(QStringLiteral("points")))
                if (const auto points = pasted_points(r.blob, 2))
                    rect->set_points(*points);
            return rect;
        });
    }
    // HTML takes precedence over plain text: a blob with both uses the HTML, and one whose HTML is
    // empty falls back to the text. Either is cut to the same maximum length before the box sees
    // it.
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Text, [](const PasteRequest& r) -> CanvasObjectItem* {
        CanvasItemOptions o = paste_options(r);
        o.element_name = kinds::stored_type(kinds::ObjectKind::TextBox);
        auto* box = make_canvas_item<TextBoxItem>(r.rect, std::move(o), r.landing_parent);
        box->set_rect(r.rect);
        // The box's document loads no resources, so pasted HTML reads no
        // file and no address.
        if (const QString html = r.blob.value(QStringLiteral("text_html")).toString(); !html.isEmpty())
            box->set_html(html.left(InertTextDocument::MAX_PASTED_HTML));
        else if (r.blob.contains(QStringLiteral("text")))
            box->set_text(r.blob.value(QStringLiteral("text")).toString().left(InertTextDocument::MAX_PASTED_HTML));
        return box;
    });
    for (const kinds::ObjectKind kind : {kinds::ObjectKind::Line, kinds::ObjectKind::Arrow}) {
        // Captured by value, because the builder runs long after this loop has ended.
        const bool arrow = kind == kinds::ObjectKind::Arrow;
        CanvasObjectFactory::register_builder(kind, [arrow](const PasteRequest& r) -> CanvasObjectItem* {
            const auto points = pasted_points(r.blob, 2);
            if (!points)
                return nullptr;
            // Only the first two anchors count, and the minimum of two above makes both lookups
            // valid. Anchors (0,0), (50,20) and (90,0) give a line from (0,0) to (50,20); handles
            // are ignored.
            const QLineF line(points->at(0).anchor, points->at(1).anchor);
            CanvasItemOptions o = paste_options(r);
            if (arrow)
                return make_canvas_item<SelectableArrowItem>(line, std::move(o), r.landing_parent);
            return make_canvas_item<SelectableLineItem>(line, std::move(o), r.landing_parent);
        });
    }
    // The blob's outline is rebuilt through set_path, then stored with the
    // new object's row.
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Brush, [](const PasteRequest& r) -> CanvasObjectItem* {
        const QPainterPath path = deserialize_painter_path(r.blob.value(QStringLiteral("path_bin")));
        // Stops before an item is made, so a blob without an outline leaves no empty stroke
        // behind.
        if (path.isEmpty())
            return nullptr;
        CanvasItemOptions o = paste_options(r);
        o.element_name = kinds::stored_type(kinds::ObjectKind::VectorSelection);
        auto* stroke = make_canvas_item<VectorSelectionManager>(QPainterPath(), std::move(o), r.landing_parent);
        // A blob without this flag counts as false, while the row builder further down takes a
        // missing flag as true.
        stroke->set_use_black_default(r.blob.value(QStringLiteral("use_black_default"), false).toBool());
        stroke->set_path(path);
        // The pasted object's row has no outline yet.
        stroke->persist_brush();
        return stroke;
    });
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Path, [](const PasteRequest& r) -> CanvasObjectItem* {
        // A single point is enough for a path. A missing "is_closed" further down reads as false,
        // which leaves the outline open.
        const auto points = pasted_points(r.blob, 1);
        if (!points)
            return nullptr;
        CanvasItemOptions o = paste_options(r);
        name_pasted_shape(o, r, path_kinds());
        return make_canvas_item<SelectablePathItem>(
            *points, std::move(o), r.blob.value(QStringLiteral("is_closed")).toBool(), r.landing_parent);
    });
}

} // namespace

void register_image_tool_types(Hydrator& h)
{
    using K = kinds::ObjectKind;
    // The builder holds a reference to the Hydrator it is registered in, and each page's link
    // engine is given its address. The Hydrator therefore has to stay in place while these are in
    // use.
    h.register_type(K::Pdf, [&h](const HydrationRow& r) -> CanvasObjectItem* {
        auto* page = make_canvas_item<SelectablePDFItem>(
            QImage(), options_for(r, kinds::stored_type(kinds::ObjectKind::Pdf)), r.parent);
        page->link_engine().set_item_types(&h);
        return page;
    });
    for (const K kind : {K::Path, K::Annotation, K::Pen, K::Shape, K::Plus, K::Minus, K::Multiply, K::Equals,
                         K::NotEquals, K::Prohibited, K::Checkmark, K::Ellipse, K::Hexagon, K::Star, K::Trapezoid,
                         K::Parallelogram, K::Diamond, K::RightTriangle}) {
        // Worked out once per kind and copied into the lambda, which outlives the loop variable.
        const QString name = kinds::stored_type(kind);
        h.register_type(kind, [name](const HydrationRow& r) -> CanvasObjectItem* {
            // The item starts open and without points; the row's metadata goes with it in the
            // options.
            return make_canvas_item<SelectablePathItem>(QList<PathPoint>(), options_for(r, name), false, r.parent);
        });
    }
    for (const K kind : {K::Rectangle, K::RoundedRectangle, K::Square}) {
        const QString name = kinds::stored_type(kind);
        h.register_type(kind, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<SelectableRectItem>(stored_rect(r), options_for(r, name), r.parent);
        });
    }
    h.register_type(K::Triangle, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectableTriangleItem>(
            stored_rect(r), options_for(r, kinds::stored_type(kinds::ObjectKind::Triangle)), r.parent);
    });
    h.register_type(K::Polygon, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectablePolygonItem>(
            stored_rect(r), options_for(r, kinds::stored_type(kinds::ObjectKind::Polygon)), 6, r.parent);
    });
    // Lines and arrows take their stored ends and heads when they attach.
    h.register_type(K::Line, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectableLineItem>(
            QLineF(0, 0, 1, 1), options_for(r, kinds::stored_type(kinds::ObjectKind::Line)), r.parent);
    });
    // "Arrow" is both the line arrow and the block arrow shape; the block
    // arrow is the one stored with a closed outline.
    h.register_type(K::Arrow, [](const HydrationRow& r) -> CanvasObjectItem* {
        const QVariantMap geometry = stored_metadata::read_geometry(r.metadata);
        // The choice has to be made before construction, since the two arrows are different
        // classes. A row with "is_closed" true and seven points becomes a path item, created
        // closed; one with two points and no closed flag becomes an arrow item.
        if (is_block_arrow(geometry))
            return make_canvas_item<SelectablePathItem>(
                QList<PathPoint>(), options_for(r, kinds::stored_type(kinds::ObjectKind::Arrow)), true, r.parent);
        return make_canvas_item<SelectableArrowItem>(
            QLineF(0, 0, 1, 1), options_for(r, kinds::stored_type(kinds::ObjectKind::Arrow)), r.parent);
    });
    h.register_type(K::Arc, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<SelectableArcItem>(
            stored_rect(r), options_for(r, kinds::stored_type(kinds::ObjectKind::Arc)), r.parent);
    });
    for (const K kind : {K::TextBox, K::Text}) {
        // Text rows keep the name of their own kind here, whereas a pasted Text object is named as
        // a TextBox.
        const QString name = kinds::stored_type(kind);
        h.register_type(kind, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<TextBoxItem>(stored_rect(r), options_for(r, name), r.parent);
        });
    }
    // The source and region come from the row's identity when it attaches.
    h.register_type(K::Callout, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<CalloutItem>(stored_rect(r),
                                             options_for(r, kinds::stored_type(kinds::ObjectKind::Callout)), QString(),
                                             viewport_mapping::SourceRegion{}, r.parent);
    });
    // Brush strokes: the outline from the `brush` section (empty when missing
    // or corrupt), painted unless the row says it is a selection region.
    for (const K kind : {K::VectorSelection, K::Brush}) {
        h.register_type(kind, [](const HydrationRow& r) -> CanvasObjectItem* {
            const QVariantMap brush = metadata_sections::read(r.metadata, MetadataSection::Brush);
            // Rows of both kinds come back under the VectorSelection name, the same one the paste
            // builder gives, so this loop captures no name.
            auto* stroke = make_canvas_item<VectorSelectionManager>(
                deserialize_painter_path(brush.value(QStringLiteral("path_bin"))),
                options_for(r, kinds::stored_type(kinds::ObjectKind::VectorSelection)), r.parent);
            stroke->set_use_black_default(brush.value(QStringLiteral("use_black_default"), true).toBool());
            return stroke;
        });
    }
    // These go into the factory's own table and not into h, so they are registered again on each
    // call, whichever Hydrator is passed.
    register_paste_builders();
    // Callouts shown on slides other than their home.
    callout_placement::register_placement_factory(h);
    for (const K kind : {K::HighlightBox, K::Highlight}) {
        const QString name = kinds::stored_type(kind);
        h.register_type(kind, [name](const HydrationRow& r) -> CanvasObjectItem* {
            return make_canvas_item<SelectableHighlightItem>(stored_rect(r), options_for(r, name), r.parent);
        });
    }
}
