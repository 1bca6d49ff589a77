#include "core/services/import/import_item_types.h"
#include "core/models/metadata_sections.h"

#include "core/runtime/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/services/import/selectable_image_item.h"

void register_import_item_types()
{
    Hydrator::get_instance().register_type(QStringLiteral("Image"), [](const HydrationRow& r) -> CanvasObjectItem* {
        const QVariantMap identity = metadata_sections::read(r.metadata, MetadataSection::Identity);
        const QString ref =
            metadata_sections::read(r.metadata, MetadataSection::Source).value(QStringLiteral("file_path")).toString();
        // A picture whose file has gone keeps its place and size (from the
        // stored transform) and shows nothing.
        const QPixmap pixmap = ref.isEmpty() ? QPixmap() : SelectableImageItem::load_picture(resolve_document_ref(ref));
        CanvasItemOptions o = SelectableImageItem::image_options();
        o.object_id = r.object_id;
        auto* item = make_canvas_item<SelectableImageItem>(pixmap, std::move(o), r.parent);
        if (const QString name = identity.value(QStringLiteral("element_name")).toString(); !name.isEmpty())
            item->set_element_name(name);
        return item;
    });
    CanvasObjectFactory::register_builder(QStringLiteral("Image"), [](const PasteRequest& r) -> CanvasObjectItem* {
        CanvasItemOptions o = SelectableImageItem::image_options();
        o.object_id = r.object_id;
        auto* item = make_canvas_item<SelectableImageItem>(QPixmap::fromImage(r.image), std::move(o), r.landing_parent);
        if (r.rect.width() > 0 && r.rect.height() > 0)
            item->set_rect(r.rect);
        if (const QString path = r.blob.value(QStringLiteral("file_path")).toString(); !path.isEmpty())
            item->set_file_path(path);
        return item;
    });
}
