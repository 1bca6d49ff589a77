#include "core/image_tools/clipboard_blobs.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/geo_anchors.h"
#include "core/canvas/slide_link.h"
#include "core/canvas/stored_metadata.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/engines/drawing/path_serialization.h"
#include "core/kinds/object_kind.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace clipboard_blobs {

namespace {

QVariantList records_relative_to(const QList<PathPoint>& points, const QPointF& origin)
{
    QVariantList out;
    for (PathPoint p : points) {
        p.anchor -= origin;
        p.handle_in -= origin;
        p.handle_out -= origin;
        out.append(p.to_record());
    }
    return out;
}

QString png_text(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return {};
    return QString::fromLatin1(png.toBase64());
}

// The object's geo anchor and slide link ride in `properties`, so that a
// paste (a map's child above all) restores both.
void add_anchor_and_link(const CanvasObjectItem& item, QVariantMap& blob)
{
    QVariantMap properties = blob.value(QStringLiteral("properties")).toMap();
    if (const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(&item))
        properties.insert(QString::fromLatin1(maps::GEO_META_KEY), anchor->to_record());
    if (const QString slide = slide_link::read_link(&item); !slide.isEmpty())
        properties.insert(QString::fromLatin1(slide_link::LINK_META_KEY),
                          QVariantMap{{QStringLiteral("slide_id"), slide}});
    if (!properties.isEmpty())
        blob.insert(QStringLiteral("properties"), properties);
}

using K = kinds::ObjectKind;

QVariantMap kind_blob(const CanvasObjectItem& item, const Render& render, QImage* rendered)
{
    QVariantMap blob;
    if (const auto line = item.item_line()) {
        blob.insert(QStringLiteral("type"),
                    kinds::stored_type(item.end_head_style() != ArrowHead::None ? K::Arrow : K::Line));
        blob.insert(QStringLiteral("points"), records_relative_to({PathPoint(line->p1()), PathPoint(line->p2())}, {}));
        return blob;
    }
    if (item.is_highlight()) {
        blob.insert(QStringLiteral("type"), kinds::stored_type(K::Highlight));
        // Other programs read the fill without alpha. Without a chosen fill
        // none is written: a paste would take it as an opaque custom fill.
        if (const auto fill = item.custom_brush_color())
            blob.insert(QStringLiteral("color"), fill->name(QColor::HexRgb));
        return blob;
    }
    if (const auto* box = qobject_cast<const TextBoxItem*>(&item)) {
        blob.insert(QStringLiteral("type"), kinds::stored_type(K::Text));
        blob.insert(QStringLiteral("text"), box->to_plain_text());
        blob.insert(QStringLiteral("text_html"), box->document()->toHtml());
        return blob;
    }
    if (const auto* stroke = qobject_cast<const VectorSelectionManager*>(&item)) {
        // The outline with its top-left corner at the origin; the geometry
        // above says where it was.
        const QPainterPath path = stroke->path();
        if (path.isEmpty())
            return {};
        blob.insert(QStringLiteral("type"), kinds::stored_type(K::Brush));
        blob.insert(QStringLiteral("path_bin"),
                    serialize_painter_path(path.translated(-path.boundingRect().topLeft())));
        if (stroke->use_black_default())
            blob.insert(QStringLiteral("use_black_default"), true);
        return blob;
    }
    if (const auto* path = qobject_cast<const SelectablePathItem*>(&item)) {
        // Callouts are rectangles too: a paste gives their outline.
        const bool rect = qobject_cast<const SelectableRectItem*>(&item) &&
            (item.container_element_name().contains(QLatin1String("Rect")) || item.property("is_callout").toBool());
        blob.insert(QStringLiteral("type"), kinds::stored_type(rect ? K::Rectangle : K::Path));
        // The kind of shape (an ellipse, a star) the copy is named after.
        blob.insert(QStringLiteral("shape_name"), item.element_name());
        blob.insert(QStringLiteral("points"), records_relative_to(path->points(), item.bounding_rect().topLeft()));
        blob.insert(QStringLiteral("is_closed"), path->is_closed());
        return blob;
    }
    // SVG pictures carry their text (a property, so this writer needs no
    // picture classes).
    if (const QByteArray svg = item.property("svg_data").toByteArray(); !svg.isEmpty()) {
        blob.insert(QStringLiteral("type"), kinds::stored_type(K::Svg));
        blob.insert(QStringLiteral("svg_data"), QString::fromUtf8(svg));
        return blob;
    }
    // A picture object holds its source pixels; media without them (a
    // transcript, a page) are drawn below.
    if (const QImage picture = item.is_image() && !item.is_pdf_page() ? item.original_picture() : QImage();
        !picture.isNull()) {
        blob.insert(QStringLiteral("type"), kinds::stored_type(K::Image));
        const QString file = item.file_path();
        blob.insert(QStringLiteral("file_path"), file.isEmpty() ? QVariant() : QVariant(file));
        blob.insert(QStringLiteral("is_video"), item.is_video());
        if (const QVariant crop = item.own_geometry().value(QStringLiteral("crop_rect")); crop.isValid())
            blob.insert(QStringLiteral("crop_rect"), crop);
        // A named file reproduces the picture, which keeps a copy of a placed
        // exhibit small; a video's frame and an unnamed picture have no
        // file to read back, so their pixels travel.
        if (file.isEmpty() || item.is_video())
            blob.insert(QStringLiteral("image_data"), png_text(picture));
        return blob;
    }
    if (const std::optional<CanvasObjectItem::ClipboardKind> own = item.clipboard_kind()) {
        blob.insert(QStringLiteral("type"), own->type);
        blob.insert(QStringLiteral("properties"), own->properties);
        return blob;
    }
    // Pages, videos, transcripts, stamps, arcs and the rest: a picture of the
    // object alone over its own rectangle.
    const QImage picture = render ? render(item, item.mapRectToScene(item.bounding_rect())) : QImage();
    const QString data = png_text(picture);
    if (data.isEmpty()) {
        blob.insert(QStringLiteral("type"), item.has_container() ? item.element_name() : QStringLiteral("Unknown"));
        return blob;
    }
    blob.insert(QStringLiteral("type"), kinds::stored_type(K::Image));
    blob.insert(QStringLiteral("image_data"), data);
    if (rendered)
        *rendered = picture;
    return blob;
}

} // namespace

QVariantMap blob_of(const CanvasObjectItem& item, const Render& render, QImage* rendered)
{
    QVariantMap blob;
    const QRectF content = item.bounding_rect();
    const QRectF scene = item.mapRectToScene(content);
    blob.insert(QStringLiteral("id"), item.object_id());
    blob.insert(QStringLiteral("geometry"),
                QVariantMap{{QStringLiteral("x"), scene.x()},
                            {QStringLiteral("y"), scene.y()},
                            {QStringLiteral("w"), content.width()},
                            {QStringLiteral("h"), content.height()}});
    blob.insert(QStringLiteral("z_value"), item.zValue());
    blob.insert(QStringLiteral("rotation"), item.rotation());
    blob.insert(QStringLiteral("scale"), item.scale());
    if (const auto fill = item.custom_brush_color())
        blob.insert(QStringLiteral("brush_color"), stored_metadata::color_text(*fill));
    if (const auto line = item.custom_pen_color())
        blob.insert(QStringLiteral("pen_color"), stored_metadata::color_text(*line));

    // The stroke as drawn: a pasted copy keeps its width and dashes.
    if (item.item_line() || qobject_cast<const SelectablePathItem*>(&item)) {
        blob.insert(QStringLiteral("pen_width"), item.custom_pen_width());
        if (const auto style = item.custom_pen_style())
            blob.insert(QStringLiteral("pen_style"), stored_metadata::pen_style_to_stored(*style));
    }

    QVariantMap kind = kind_blob(item, render, rendered);
    if (kind.isEmpty())
        return {};
    blob.insert(kind);
    add_anchor_and_link(item, blob);
    return blob;
}

QByteArray encode(const QList<QVariantMap>& blobs, std::optional<QSize> canvas_size)
{
    QJsonArray objects;
    for (const QVariantMap& blob : blobs)
        objects.append(QJsonObject::fromVariantMap(blob));
    const QJsonValue size = canvas_size ? QJsonValue(QJsonArray{canvas_size->width(), canvas_size->height()})
                                        : QJsonValue();
    return QJsonDocument(QJsonObject{{QStringLiteral("objects"), objects}, {QStringLiteral("canvas_size"), size}})
        .toJson(QJsonDocument::Compact);
}

QList<QVariantMap> decode(const QByteArray& text)
{
    QList<QVariantMap> blobs;
    if (text.isEmpty() || text.size() > MAX_TEXT_BYTES)
        return blobs;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return blobs;
    QJsonArray objects;
    if (doc.isArray())
        objects = doc.array();
    else if (doc.isObject() && doc.object().value(QStringLiteral("objects")).isArray())
        objects = doc.object().value(QStringLiteral("objects")).toArray();
    for (const QJsonValue& value : std::as_const(objects))
        if (value.isObject())
            blobs.append(value.toObject().toVariantMap());
    return blobs;
}

} // namespace clipboard_blobs
