/*
 * Keeps the timed overlays of placed video objects current in two ways: each position report from
 * the decoder pool is fanned out to the objects of its source, and after registrations or removals
 * the stored overlay rows are applied again. The constructor takes in the videos already present
 * and hooks up to later ones; the fan-out starts only once follow() is called. Restores share one
 * pending flag and a zero timer, and wait while a slide is being built.
 */
#include "core/video/video_overlay_bridge.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_memory_manager.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

Logger& logger = get_logger("core.video.video_overlay_bridge");

// Still one of the registry's live copies (not parked with a slide left).
bool is_registered(const MatrixSlideObjects& registry, CanvasObjectItem* item)
{
    // Several copies can share an id, so the test is for this very pointer; an unknown id counts
    // as not registered.
    const CloneList* copies = registry.get_controller(item->object_id());
    return copies && std::any_of(copies->cbegin(), copies->cend(), [item](const auto& c) { return c == item; });
}

} // namespace

VideoOverlayBridge::VideoOverlayBridge(MatrixSlideObjects& objects, OverlayRows rows, QObject* parent)
    : QObject(parent), registry(&objects), overlay_rows(std::move(rows))
{
    // The cast gives null for other kinds of object and track() ignores null, so the list needs no
    // filtering.
    for (CanvasObjectItem* item : objects.get_all_controllers())
        track(qobject_cast<VideoControllerItem*>(item));
    objects.on_each_registration(this, [this](const QString&, CanvasObjectItem* item) {
        track(qobject_cast<VideoControllerItem*>(item));
    });
    objects.on_registrations(this, [this] { schedule_restore(); });
    connect(&objects, &MatrixSlideObjects::object_removed, this, [this]() { schedule_restore(); });
}

void VideoOverlayBridge::follow(VideoMemoryManager& pool)
{
    connect(&pool, &VideoMemoryManager::position_changed, this, [this](const QString& source_id, int ms) {
        // The registry may be destroyed while the pool goes on reporting.
        if (!registry)
            return;
        // Qt does not support exceptions leaving a slot, so a failure ends here and the next
        // report tries again.
        try {
            VideoControllerItem::update_overlays_for_source(*registry, source_id, ms);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("overlay fan-out failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    });
}

void VideoOverlayBridge::track(VideoControllerItem* video)
{
    if (video && !videos.contains(video))
        videos.append(video);
}

void VideoOverlayBridge::schedule_restore()
{
    // Five hundred registrations in one turn set the flag once and lead to one restore.
    if (restore_pending)
        return;
    restore_pending = true;
    // After the objects dropped on a video have finished parenting.
    QTimer::singleShot(0, this, [this]() { restore_timed_content(); });
}

int VideoOverlayBridge::restore_timed_content()
{
    // Cleared before the work, so the retry below, or a registration set off by the restore
    // itself, can schedule another pass.
    restore_pending = false;
    if (!registry || !overlay_rows)
        return 0;
    // A slide built over many turns registers objects in each: one pass
    // over every object once it is whole, not one per turn.
    if (registry->is_building_slide()) {
        schedule_restore();
        return 0;
    }
    int restored = 0;
    try {
        QHash<QString, QVariantList> rows_of;
        videos.removeIf([](const QPointer<VideoControllerItem>& video) { return video.isNull(); });
        // A copy: a restore may register objects, and so grow the list.
        const QList<QPointer<VideoControllerItem>> current = videos;
        for (const QPointer<VideoControllerItem>& tracked : current) {
            if (!tracked)
                continue;
            VideoControllerItem* video = tracked.data();
            // A video skipped here stays in `videos`, so a later pass takes it up if it is
            // registered again.
            if (video->is_being_deleted() || video->source_id().isEmpty() || !is_registered(*registry, video))
                continue;
            const QString source = video->source_id();
            // Rows are fetched once per source and pass: three videos of one source cause a single
            // call.
            if (!rows_of.contains(source))
                rows_of.insert(source, overlay_rows(source));
            video->set_media_overlays(rows_of.value(source));
            ++restored;
        }
    } catch (const std::exception& e) {
        // A failure ends the pass, and the objects done so far are still counted.
        logger.debug(QStringLiteral("timed-content restore failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    return restored;
}
