#include "app/vengine_wiring.h"

#include "core/cache/case_cache.h"
#include "core/storage/database_manager.h"
#include "core/video/audio_wave.h"
#include "core/video/filmstrip_service.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"

#include <QPointer>

namespace vengine_wiring {

void wire(VideoService& service, FilmstripService& filmstrips, DatabaseManager* db)
{
    if (db) {
        // Resolve the root, pin the case's sources, then sweep: one call.
        QObject::connect(db, &DatabaseManager::project_opened, &service,
                         [db](const QString&) { derived_cache::on_case_opened(db); });
        if (db->has_project())
            derived_cache::on_case_opened(db);
    }
    // The editor's loader names a source only by id.
    filmstrips.set_segment_lookup([guard = QPointer<VideoService>(&service)](const QString& source_id) {
        FilmstripService::Segments out;
        if (!guard)
            return out;
        for (const auto& s : guard->segments_of(source_id))
            out << clip_export::Segment{s.filename, s.start_ms, s.duration_ms, true};
        return out;
    });
}

void wire_envelope(AudioWaveManager& audio, VideoManager& videos)
{
    // Master volume and mute reach the decoder on change; with keyframes the
    // level follows the playhead too.
    QObject::connect(&videos, &VideoManager::position_global_changed, &audio, [&audio, &videos](int global_ms) {
        if (!audio.envelope().is_empty())
            videos.set_volume(audio.volume_at(global_ms));
    });
}

void close_case(VideoService* service)
{
    if (service)
        service->reset();
    // A clip export that is running goes on to its end: its file lies in the
    // case folder it was started for, and its notice still names it.
    derived_cache::on_case_closed();
}

} // namespace vengine_wiring
