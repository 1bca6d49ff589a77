/*
 * Builds transcript objects in two ways: again from a stored row through the hydrator, or new for
 * a source at the request of a caller. A new object gets its source id and model first, then is
 * added to the canvas, filed under the slide, sized and centred. Failures in loading the model or
 * in placing are logged, and the object is still returned.
 */
#include "core/transcript_object/transcript_placement.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/services/designation/deposition_sources.h"
#include "core/stage/global_stage_canvas.h"

#include <QPointer>
#include <QTimer>

namespace transcript_placement {

namespace {

Logger& logger = get_logger("core.canvas.transcript_object.transcript_placement");

QString what_of(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

std::optional<Size> reader_size(double canvas_width, double canvas_height)
{
    // Written as a negated test so that NaN is refused along with zero and negative sides.
    if (!(canvas_width > 0) || !(canvas_height > 0))
        return std::nullopt;
    // Both results keep the 0.75 ratio. A 1920 x 1080 canvas gives height 918 and width 688.5,
    // under the limit of 1632. A 600 x 1000 canvas gives 850 and 637.5, over the limit of 510, so
    // it becomes 510 wide and 680 high.
    double height = 0.85 * canvas_height;
    double width = 0.75 * height;
    if (width > 0.85 * canvas_width) {
        width = 0.85 * canvas_width;
        height = width / 0.75;
    }
    return Size{width, height};
}

void register_transcript_item_types(Hydrator& types)
{
    types.register_type(kinds::ObjectKind::Transcript, [](const HydrationRow& r) -> CanvasObjectItem* {
        CanvasItemOptions o = TranscriptControllerItem::transcript_options();
        o.object_id = r.object_id;
        auto* item = make_canvas_item<TranscriptControllerItem>(std::move(o), r.parent);
        item->restore_transcript_meta(r.metadata.value(QString::fromLatin1(TranscriptControllerItem::SECTION)).toMap());
        // The first slide of an opened case is not woken by a switch:
        // the model is loaded one turn later.
        QPointer<TranscriptControllerItem> guard(item);
        // The item is the timer's context, so Qt drops the call if the item is destroyed before
        // the event loop runs it.
        QTimer::singleShot(0, item, [guard]() {
            if (guard)
                guard->wake_up();
        });
        return item;
    });
}

TranscriptControllerItem* place_transcript_on_slide(const QString& source_id, const Target& target)
{
    CanvasItemOptions o = TranscriptControllerItem::transcript_options();
    // The registry has to be in the options before the item is made from them; without a target
    // matrix the options keep their own.
    if (target.matrix)
        o.registry = target.matrix;
    auto* item = make_canvas_item<TranscriptControllerItem>(std::move(o));
    item->set_source_id(source_id);
    // A source with no model, or a load that throws, leaves the object carrying its source id
    // alone.
    try {
        if (DepositionSources* sources = TranscriptControllerItem::deposition_sources())
            if (auto model = sources->model_for_source(source_id))
                item->set_reader_model(std::move(model));
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("transcript model not loaded: %1").arg(what_of(e)));
    }
    // Without a canvas the function ends here, so nothing is filed or sized.
    if (!target.canvas)
        return item;
    // A throw skips the remaining steps but does not undo those already done.
    try {
        if (!item->scene())
            target.canvas->add_to_canvas(item);
        MatrixSlideObjects* m = target.matrix ? target.matrix : MatrixSlideObjects::of(item);
        const QString id = item->object_id();
        // Filed under the slide and stored at its size, each asked of the
        // case document as one write.
        if (!target.current_slide_id.isEmpty() && !id.isEmpty() && m)
            m->request_slide_stored(id, target.current_slide_id);
        if (const std::optional<Size> size = reader_size(target.canvas->canvas_width(),
                                                         target.canvas->canvas_height())) {
            // The scale is reset so that the rectangle's size is also the item's size in its
            // parent's coordinates.
            item->setScale(1.0);
            item->set_rect(QRectF(0, 0, size->width, size->height));
            // A fresh object would otherwise keep re-applying its default size.
            if (m && !id.isEmpty())
                if (const std::optional<ObjectEdit> edit = Matrix::edit_of(*item))
                    m->request_places({*edit});
            // Centring comes after sizing, since the new rectangle moves the item's middle.
            target.canvas->center_item_on_canvas(item);
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("transcript place finalize deferred: %1").arg(what_of(e)));
    }
    return item;
}

} // namespace transcript_placement
