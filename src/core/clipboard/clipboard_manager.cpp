/*
 * Moves canvas objects to and from the system clipboard. Copying turns the items into records,
 * gathers an SVG, a picture, HTML and text beside them for other programs, and hands everything to
 * the provider as one set of formats. Special copies build the formats of a single target program
 * instead. Pasting reads the clipboard back, prefers the application's own records over any
 * foreign format, and has a caller-supplied builder make each item before it is placed in the
 * scene. A copy that yields nothing returns false before the provider is called, so the previous
 * clipboard content stays.
 */
#include "core/clipboard/clipboard_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/geo_anchors.h"
#include "core/clipboard/mime_controller.h"
#include "core/engines/clipboard/export_record.h"
#include "core/engines/clipboard/office_copies.h"
#include "core/engines/clipboard/paste_placement.h"
#include "core/image_tools/clipboard_blobs.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/overlay_mark.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

Logger& logger = get_logger(QStringLiteral("core.clipboard.clipboard_manager"));

// Null for a null item, for one that is no QGraphicsObject and for an object of another class, so
// callers need just one test.
CanvasObjectItem* canvas_object(QGraphicsItem* item)
{
    return item ? qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()) : nullptr;
}

} // namespace

// Names are matched exactly, case included; an unknown one gives no value.
std::optional<SpecialCopy> special_copy_from_string(const QString& subtype)
{
    static const QList<std::pair<QLatin1String, SpecialCopy>> names{
        {QLatin1String("illustrator"), SpecialCopy::Illustrator},
        {QLatin1String("photoshop_image"), SpecialCopy::PhotoshopImage},
        {QLatin1String("photoshop_layers"), SpecialCopy::PhotoshopLayers},
        {QLatin1String("powerpoint"), SpecialCopy::PowerPoint},
        {QLatin1String("gimp"), SpecialCopy::Gimp}};
    for (const auto& [name, kind] : names)
        if (subtype == name)
            return kind;
    return std::nullopt;
}

bool ClipboardManager::copy_items(const QList<QGraphicsItem*>& items, std::optional<QRectF> reference,
                                  const QGraphicsItem* leave_out, const scene_serializer::Renderer& renderer)
{
    QList<QGraphicsItem*> ordered = items;
    // Records run from the bottom object to the top one. The sort is stable, so items with equal z
    // keep the order they were given in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QGraphicsItem* a, const QGraphicsItem* b) { return a->zValue() < b->zValue(); });
    // A map travels with its anchored objects: each child that is not
    // copied in its own right is nested in the map's record.
    QHash<const QGraphicsItem*, QGraphicsItem*> map_of;
    const QSet<const QGraphicsItem*> given(ordered.cbegin(), ordered.cend());
    // The count is fixed before the loop because the body appends to the list. Children added here
    // are therefore not searched for maps of their own, and the items are read by index since an
    // append may move the storage.
    for (qsizetype i = 0, n = ordered.size(); i < n; ++i) {
        const CanvasObjectItem* map = canvas_object(ordered[i]);
        const std::optional<CanvasObjectItem::ClipboardKind> kind = map ? map->clipboard_kind() : std::nullopt;
        if (!kind || kind->type != QLatin1String("Map"))
            continue;
        for (QGraphicsItem* child : map->childItems()) {
            const CanvasObjectItem* object = canvas_object(child);
            // A child that was itself given stays a record of its own, which keeps it from being
            // copied twice.
            if (object && !given.contains(child) && !map_of.contains(child) && geo_anchors::read_anchor(object)) {
                ordered.append(child);
                map_of.insert(child, ordered[i]);
            }
        }
    }
    // The object alone: the objects standing on it are copied only when
    // they are selected too.
    const clipboard_blobs::Render alone = [&renderer](const CanvasObjectItem& object, const QRectF& area) {
        // The const_cast is needed because the renderer takes a list of non-const items. Without a
        // renderer the result is a null image.
        return renderer ? renderer({const_cast<CanvasObjectItem*>(&object)}, area) : QImage();
    };
    QList<QVariantMap> records;
    QHash<const QGraphicsItem*, qsizetype> record_of;
    QList<std::pair<QGraphicsItem*, QVariantMap>> children;
    QString svg;
    QImage picture;
    for (QGraphicsItem* item : std::as_const(ordered)) {
        // Embedded widgets and overlay marks belong to the editing surface and are not content to
        // copy.
        if (!item || item == leave_out || dynamic_cast<QGraphicsProxyWidget*>(item) || ui_overlay::is_ui_overlay(item))
            continue;
        CanvasObjectItem* object = canvas_object(item);
        if (!object)
            continue;
        QImage rendered;
        QVariantMap record;
        try {
            // An object that fails here is logged and left out, and the others are still copied.
            record = clipboard_blobs::blob_of(*object, alone, &rendered);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("ClipboardManager.copy_items: Error serializing item %1: %2")
                               .arg(object->object_id(), QString::fromUtf8(e.what())));
            continue;
        }
        if (record.isEmpty())
            continue;
        const QString type = record.value(QStringLiteral("type")).toString();
        // The formats for other programs hold one SVG and one picture, so the first non-empty one
        // in stacking order wins. Objects nested in a map take part as well, since this runs
        // before they are set apart.
        if (svg.isEmpty() && type == QLatin1String("SVG"))
            svg = record.value(QStringLiteral("svg_data")).toString();
        // Other programs get the picture as it shows (crop and size applied).
        if (picture.isNull() && type == QLatin1String("Image"))
            picture = !rendered.isNull() ? rendered : renderer ? renderer({item}, {}) : QImage();
        if (const auto map = map_of.constFind(item); map != map_of.constEnd()) {
            // Held back until the loop ends, when the record of every map that can be copied
            // exists.
            children.append({*map, record});
            continue;
        }
        // Stores an index, not a pointer, because later appends may move the records.
        record_of.insert(item, records.size());
        records.append(record);
    }
    for (const auto& [map, child] : std::as_const(children)) {
        const auto at = record_of.constFind(map);
        // The map was left out or failed to serialize, so its nested children are dropped with it.
        if (at == record_of.constEnd())
            continue;
        QVariantMap& record = records[*at];
        // The list comes out of the variant as a copy, so it has to be written back. A map with
        // two anchored pins ends up as one record with two children.
        QVariantList nested = record.value(QStringLiteral("children")).toList();
        nested.append(child);
        record.insert(QStringLiteral("children"), nested);
    }
    if (records.isEmpty())
        return false;
    std::optional<QSize> canvas;
    // Fractions are cut off, not rounded: a width of 1279.9 gives 1279. Without a reference there
    // is no canvas size, and set_objects() then writes no HTML.
    if (reference)
        canvas = QSize(int(reference->width()), int(reference->height()));
    set_objects(records, svg, picture, canvas);
    return true;
}

void ClipboardManager::set_objects(const QList<QVariantMap>& records, const QString& svg, const QImage& picture,
                                   std::optional<QSize> canvas_size)
{
    // The formats share one QMimeData because the clipboard holds one set at a time; setting them
    // one after another would leave only the last.
    std::unique_ptr<QMimeData> mime = MimeController::encode_objects(records, canvas_size);
    if (!svg.isEmpty())
        mime->setData(QStringLiteral("image/svg+xml"), svg.toUtf8());
    office_copies::add_picture(*mime, picture);
    if (!records.isEmpty() && canvas_size) {
        QList<clipboard_export::ExportRecord> exported;
        for (const QVariantMap& record : records)
            exported.append(clipboard_export::from_native(record));
        mime->setHtml(
            office_copies::CopyToPowerPointService::build_html(exported, canvas_size->width(), canvas_size->height()));
    }
    // Only top-level Text records count. Texts "A", "" and "B" give two lines, "A" and "B", and
    // with no text at all the plain-text format is left unset.
    QStringList texts;
    for (const QVariantMap& record : records)
        if (record.value(QStringLiteral("type")).toString() == QLatin1String("Text"))
            if (const QString text = record.value(QStringLiteral("text")).toString(); !text.isEmpty())
                texts.append(text);
    if (!texts.isEmpty())
        mime->setText(texts.join(QLatin1Char('\n')));
    m_provider.set_mime_data(std::move(mime));
}

bool ClipboardManager::special_copy(SpecialCopy kind, const QList<QGraphicsItem*>& items, const QRectF& reference,
                                    const QGraphicsItem* leave_out, const scene_serializer::Renderer& renderer,
                                    bool whole_slide)
{
    using namespace office_copies;
    // Handled before the other kinds because it needs only a rendered picture and no records.
    if (kind == SpecialCopy::PhotoshopImage) {
        const QImage picture = renderer ? renderer(items, {}) : QImage();
        if (picture.isNull()) {
            logger.info(QStringLiteral("ClipboardManager.special_copy: Failed to render image for Photoshop."));
            return false;
        }
        m_provider.set_mime_data(CopyToPhotoshopImageService::build_mime(picture));
        return true;
    }
    if (items.isEmpty()) {
        logger.info(QStringLiteral("ClipboardManager.special_copy: No items to copy."));
        return false;
    }
    scene_serializer::SceneObjects built = scene_serializer::build_scene_objects(items, leave_out, renderer);
    if (built.records.isEmpty() || built.united.isNull())
        return false;
    // The slide is the frame only when asked for and when its rectangle is usable; otherwise the
    // frame is the area the objects cover together.
    const QRectF frame = whole_slide && reference.isValid() && !reference.isEmpty() ? reference : built.united;
    // Makes the frame's corner the origin: with the frame at (100, 50), an object at (130, 70)
    // moves to (30, 20).
    clipboard_export::move_by(built.records, -frame.topLeft());
    QSize canvas(int(frame.width()), int(frame.height()));
    if (whole_slide) {
        // The canvas size must change together with the records, since the builders below receive
        // both and would otherwise get positions for another size.
        clipboard_export::map_to_slide(built.records, frame.size(), QSizeF(clipboard_export::SLIDE_16x9_PX));
        canvas = clipboard_export::SLIDE_16x9_PX;
    }
    // The merged picture keeps the page's own pixel size.
    const QImage merged = renderer ? renderer(items, frame) : QImage();
    std::unique_ptr<QMimeData> mime;
    switch (kind) {
    case SpecialCopy::PhotoshopLayers:
        mime = CopyToPhotoshopLayersService::build_mime(built.records, canvas.width(), canvas.height(), merged);
        break;
    case SpecialCopy::Gimp:
        mime = CopyToGimpService::build_mime(built.records, canvas.width(), canvas.height(), merged);
        break;
    case SpecialCopy::Illustrator:
        mime = std::make_unique<QMimeData>();
        // Illustrator gets the objects as SVG, with the merged picture beside it.
        mime->setData(QStringLiteral("image/svg+xml"),
                      CopyToPhotoshopLayersService::generate_illustrator_svg(built.records, canvas.width(),
                                                                             canvas.height())
                          .toUtf8());
        add_picture(*mime, merged);
        break;
    case SpecialCopy::PowerPoint:
        mime = CopyToPowerPointService::build_mime(built.records, canvas.width(), canvas.height(), merged);
        break;
    // Already answered at the top; the case is here so that the switch names every kind.
    case SpecialCopy::PhotoshopImage:
        return false;
    }
    m_provider.set_mime_data(std::move(mime));
    return true;
}

std::optional<clipboard_content::ClipboardContent> ClipboardManager::get_clipboard_content() const
{
    const QMimeData* mime = m_provider.get_mime_data();
    if (!mime)
        return std::nullopt;
    // Tried first because a copy made here also carries HTML, text or a picture, and classifying
    // those would lose the editable objects.
    if (QList<QVariantMap> objects = MimeController::decode_objects(mime); !objects.isEmpty()) {
        clipboard_content::ClipboardContent content;
        content.kind = clipboard_content::ContentKind::NativeObjects;
        content.objects = std::move(objects);
        content.own_copy = BaseClipboardProvider::is_own_copy(mime);
        return content;
    }
    // Logs the format names only, never the content.
    logger.debug(QStringLiteral("Clipboard content detected: %1").arg(mime->formats().join(QStringLiteral(", "))));
    return clipboard_content::classify(*mime);
}

QList<CanvasObjectItem*> ClipboardManager::paste_items(QGraphicsScene* scene, const ObjectBuilder& build,
                                                       std::optional<QRectF> visible,
                                                       std::optional<QRectF> constraint) const
{
    if (!scene || !build)
        return {};
    const std::optional<clipboard_content::ClipboardContent> content = get_clipboard_content();
    if (!content)
        return {};
    GlobalStageCanvas* view = nullptr;
    for (QGraphicsView* v : scene->views())
        if ((view = qobject_cast<GlobalStageCanvas*>(v)))
            break;
    QList<CanvasObjectItem*> added;
    // Placed before it is added, so the row it is registered with holds its place.
    const auto add = [&](const QVariantMap& record, const std::function<QPointF(const CanvasObjectItem&)>& at) {
        std::unique_ptr<CanvasObjectItem> made = build(record);
        if (!made)
            return;
        // The builder hands over ownership, which passes on when the item is added to the canvas
        // or scene. The returned pointers are for use only and must not be deleted by the caller.
        CanvasObjectItem* item = made.release();
        item->setPos(at(*item));
        if (view)
            view->add_to_canvas(item, false);
        else
            scene->addItem(item);
        added.append(item);
    };
    const QPointF centre = visible ? visible->center() : scene->sceneRect().center();
    // The item's own centre is subtracted because its bounds needn't start at zero. For a centre
    // of (500, 300) and bounds of 200 by 100 from the origin, the position is (400, 250).
    const auto centred = [&centre](const CanvasObjectItem& item) { return centre - item.boundingRect().center(); };
    const auto picture = [&](const QImage& image) {
        if (image.isNull())
            return;
        // A foreign picture is wrapped in the same kind of record a native one has, so a single
        // builder serves both. One image pixel becomes one scene unit.
        add({{QStringLiteral("type"), QStringLiteral("Image")},
             {QStringLiteral("image_data"), clipboard_export::png_base64(image)},
             {QStringLiteral("geometry"),
              QVariantMap{{QStringLiteral("x"), 0.0},
                          {QStringLiteral("y"), 0.0},
                          {QStringLiteral("w"), double(image.width())},
                          {QStringLiteral("h"), double(image.height())}}}},
            centred);
    };
    switch (content->kind) {
    case clipboard_content::ContentKind::NativeObjects: {
        QRectF source;
        for (const QVariantMap& record : content->objects)
            source = source.isNull() ? paste_placement::record_geometry(record)
                                     : source.united(paste_placement::record_geometry(record));
        // One shift is worked out for the whole group, so the objects keep their distances: with a
        // shift of (100, 0), objects at (10, 10) and (50, 30) land at (110, 10) and (150, 30).
        const QPointF shift = paste_placement::plain_shift(source, visible, constraint);
        for (const QVariantMap& record : content->objects)
            add(record, [&record, shift](const CanvasObjectItem&) {
                return paste_placement::record_geometry(record).topLeft() + shift;
            });
        break;
    }
    case clipboard_content::ContentKind::Image:
        picture(content->image);
        break;
    case clipboard_content::ContentKind::Svg:
        add({{QStringLiteral("type"), QStringLiteral("SVG")},
             {QStringLiteral("svg_data"), QString::fromUtf8(content->svg)}},
            centred);
        break;
    case clipboard_content::ContentKind::Html:
        try {
            // A failure to get a picture out of the HTML is logged, and the paste then adds
            // nothing.
            picture(clipboard_content::html_picture(content->html).image);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("ClipboardManager.paste_items: HTML extraction failed: %1")
                               .arg(QString::fromUtf8(e.what())));
        }
        break;
    // These kinds add no items here, so the caller gets an empty list for them.
    case clipboard_content::ContentKind::PowerPointObject:
    case clipboard_content::ContentKind::FilePaths:
    case clipboard_content::ContentKind::Text:
        break;
    }
    return added;
}
