/*
 * Builds the two video callbacks of the preload service on top of a filmstrip service. Both hold
 * the service weakly and turn a missing service or a standard exception into a failed answer, so
 * the verbs may outlive it.
 */
#include "core/lifecycle/video_preload_verbs.h"

#include "core/video/filmstrip_service.h"

#include <QPointer>

#include <exception>

namespace video_preload {

PreloadService::Verbs verbs(FilmstripService* filmstrips)
{
    const QPointer<FilmstripService> strips(filmstrips);
    PreloadService::Verbs out;
    out.resolve_video = [strips](const QString& source_id, std::optional<int>) -> std::optional<int> {
        try {
            if (!strips || strips->segments_of(source_id).isEmpty())
                return std::nullopt;
            return PreloadService::VIDEO_SLOTS;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    out.render_slot = [strips](const QString& source_id, int slot) {
        try {
            if (!strips)
                return false;
            // One copy of the segments serves both the plan and the store, so the frame is banked
            // with the list it was cut from.
            const FilmstripService::Segments segments = strips->segments_of(source_id);
            const QList<FilmstripService::Slot> plan = FilmstripService::plan(segments, PreloadService::VIDEO_SLOTS);
            if (slot < 0 || slot >= plan.size())
                return false;
            const QByteArray png = FilmstripService::extract(plan.at(slot).path, plan.at(slot).local_ms);
            // The service is checked again because it may have gone during the extraction, which
            // does not need it.
            if (png.isEmpty() || !strips)
                return false;
            strips->store_slot(source_id, slot, png, PreloadService::VIDEO_SLOTS, segments);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    return out;
}

} // namespace video_preload
