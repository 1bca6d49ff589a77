/*
 * Teaches the hydrator and the paste factory how to build the two stamp kinds. A rebuild takes the
 * label and the page from the metadata of the stored row. A paste takes the label from the copied
 * properties and the rectangle from the request. Both paths end in make_canvas_item() with the
 * options of the item's class and a parent.
 */
#include "core/stamps/stamp_types.h"

#include "core/canvas/stored_metadata.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"

#include <QGraphicsItem>

#include <cmath>

namespace {

// The stored page index: a whole number, else -1 (absent, text that is no
// number, a fraction, or beyond any page count).
int stored_page(const QVariantMap& metadata)
{
    const QVariant v = metadata_sections::read(metadata, MetadataSection::Identity).value(QStringLiteral("page_num"));
    bool ok = false;
    // Read as a double so that a fraction is seen and refused, not rounded: 2.0 gives 2, 2.5 gives
    // -1. The upper bound also keeps the cast to int in range.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d) || d < -1 || d > 1e9)
        return -1;
    return int(d);
}

} // namespace

void register_stamp_types(Hydrator& h)
{
    h.register_type(kinds::ObjectKind::Bates, [](const HydrationRow& r) -> CanvasObjectItem* {
        const stored_metadata::Identity identity = stored_metadata::read_identity(r.metadata);
        return make_canvas_item<BatesTextBoxItem>(
            Hydrator::stamp_text(r.metadata, QStringLiteral("bates_no"), QStringLiteral("bates_number")),
            BatesTextBoxItem::bates_options(r.object_id, identity.pdf_book_id, identity.pdf_page_id,
                                            stored_page(r.metadata)),
            r.parent);
    });
    // A sticker takes only its object id and page index from the row; the book and page ids that a
    // Bates stamp gets are not passed on.
    h.register_type(kinds::ObjectKind::ExhibitSticker, [](const HydrationRow& r) -> CanvasObjectItem* {
        return make_canvas_item<ExhibitStickerItem>(
            Hydrator::stamp_text(r.metadata, QStringLiteral("exhibit_no"), QStringLiteral("exhibit_number")),
            ExhibitStickerItem::sticker_options(r.object_id, stored_page(r.metadata)), r.parent);
    });

    // Pasted stamps land on a parent only (the factory refuses bare canvas).
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Bates, [](const PasteRequest& r) -> CanvasObjectItem* {
        if (!r.landing_parent)
            return nullptr;
        // Only the object id is passed, so book, page and page index keep the defaults of
        // bates_options(). A request without the property gives an empty label.
        auto* stamp = make_canvas_item<BatesTextBoxItem>(r.properties.value(QStringLiteral("bates_number")).toString(),
                                                         BatesTextBoxItem::bates_options(r.object_id),
                                                         r.landing_parent);
        // Both sides must be above zero; a 120 by 0 rectangle is ignored and the stamp keeps the
        // one it was built with.
        if (r.rect.width() > 0 && r.rect.height() > 0)
            stamp->set_rect(r.rect);
        return stamp;
    });
    // Follows the same steps as the Bates builder above, so a change to the paste rules belongs in
    // both.
    CanvasObjectFactory::register_builder(kinds::ObjectKind::ExhibitSticker,
                                          [](const PasteRequest& r) -> CanvasObjectItem* {
                                              if (!r.landing_parent)
                                                  return nullptr;
                                              auto* sticker = make_canvas_item<ExhibitStickerItem>(
                                                  r.properties.value(QStringLiteral("exhibit_number")).toString(),
                                                  ExhibitStickerItem::sticker_options(r.object_id), r.landing_parent);
                                              if (r.rect.width() > 0 && r.rect.height() > 0)
                                                  sticker->set_rect(r.rect);
                                              return sticker;
                                          });
}
