/*
 * Registers two functions for vector pictures and two for pixel pictures: one rebuilds an item
 * from a stored row, the other builds one from a paste request. The rebuilding functions read
 * sections of the row's metadata, the pasting ones read the request's blob, image and rectangle.
 * Pixel pictures are also given the undo manager, which the registered functions hold on to until
 * they run.
 */
#include "core/services/import/import_item_types.h"
#include "core/models/metadata_sections.h"

#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/diagnostics/logger.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/import/selectable_svg_item.h"
#include "core/services/import/picture_crop.h"
#include "core/undo/undo_manager.h"

#include <QPointer>

namespace {

Logger& logger = get_logger("core.services.import.import_item_types");

void register_svg(Hydrator& types)
{
    types.register_type(kinds::ObjectKind::Svg, [](const HydrationRow& r) -> CanvasObjectItem* {
        const QString text =
            metadata_sections::read(r.metadata, MetadataSection::Svg).value(QStringLiteral("svg_data")).toString();
        // A row without its text (made by an older build) or with text that
        // is refused now is skipped, and stays stored.
        if (text.isEmpty()) {
            logger.warning(QStringLiteral("SVG %1 has no stored picture; skipped").arg(r.object_id));
            return nullptr;
        }
        CanvasItemOptions o = SelectableSvgItem::svg_options(r.registry);
        // The stored id goes into the options before the item is made, so the rebuilt item stands
        // for the row it came from and not for a new object.
        o.object_id = r.object_id;
        auto* item = SelectableSvgItem::create(text.toUtf8(), std::move(o), r.parent, r.object_id);
        if (!item)
            return nullptr;
        const QVariantMap identity = metadata_sections::read(r.metadata, MetadataSection::Identity);
        if (const QString name = identity.value(QStringLiteral("element_name")).toString(); !name.isEmpty())
            item->set_element_name(name);
        return item;
    });
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Svg, [](const PasteRequest& r) -> CanvasObjectItem* {
        const QString text = r.blob.value(QStringLiteral("svg_data")).toString();
        CanvasItemOptions o = SelectableSvgItem::svg_options(r.registry);
        o.object_id = r.object_id;
        auto* item = SelectableSvgItem::create(text.toUtf8(), std::move(o), r.landing_parent, QStringLiteral("pasted"));
        // create() can give null for text it refuses, and the null is passed on. A rectangle
        // without a positive width and height is ignored, so the item keeps the size it was made
        // with.
        if (item && r.rect.width() > 0 && r.rect.height() > 0)
            item->set_rect(r.rect);
        return item;
    });
}

} // namespace

void register_import_item_types(Hydrator& types, UndoManager* undo)
{
    register_svg(types);
    // The functions registered below run later, when a case is opened or something is pasted. A
    // QPointer turns null if the manager is destroyed before that, where a plain pointer would
    // dangle.
    const QPointer<UndoManager> history(undo);
    types.register_type(kinds::ObjectKind::Image, [history](const HydrationRow& r) -> CanvasObjectItem* {
        const QVariantMap identity = metadata_sections::read(r.metadata, MetadataSection::Identity);
        // The version in force; an edited file that has gone gives the native
        // one. A picture whose file has gone keeps its place and size (from
        // the stored transform) and shows nothing.
        const QVariantMap source = metadata_sections::read(r.metadata, MetadataSection::Source);
        const QString path = SelectableImageItem::shown_path(source);
        // An empty path gives a null pixmap and the item is still made, unlike an SVG row without
        // text, which yields no item.
        const QPixmap pixmap = path.isEmpty()
            ? QPixmap()
            : SelectableImageItem::load_picture(path, SelectableImageItem::stored_orientation(source));
        CanvasItemOptions o = SelectableImageItem::image_options(r.registry);
        o.object_id = r.object_id;
        auto* item = make_canvas_item<SelectableImageItem>(pixmap, std::move(o), r.parent);
        item->set_undo_manager(history);
        if (const QString name = identity.value(QStringLiteral("element_name")).toString(); !name.isEmpty())
            item->set_element_name(name);
        return item;
    });
    CanvasObjectFactory::register_builder(
        kinds::ObjectKind::Image, [history](const PasteRequest& r) -> CanvasObjectItem* {
            CanvasItemOptions o = SelectableImageItem::image_options(r.registry);
            o.object_id = r.object_id;
            auto* item = make_canvas_item<SelectableImageItem>(QPixmap::fromImage(r.image), std::move(o),
                                                               r.landing_parent);
            item->set_undo_manager(history);
            // A copied crop travels with the whole source.
            if (const auto crop = picture_crop::from_stored(r.blob.value(QStringLiteral("crop_rect")),
                                                            r.image.size())) {
                // Stored straight after it is applied, so the crop is persisted together with the
                // new object. Without a usable crop in the blob the picture stays whole.
                item->apply_own_geometry({{QStringLiteral("crop_rect"), picture_crop::to_stored(*crop)}});
                item->persist_geometry();
            }
            // Set after the crop, so the rectangle applies to the geometry the crop has left.
            if (r.rect.width() > 0 && r.rect.height() > 0)
                item->set_rect(r.rect);
            if (const QString path = r.blob.value(QStringLiteral("file_path")).toString(); !path.isEmpty())
                item->set_file_path(path);
            return item;
        });
}
