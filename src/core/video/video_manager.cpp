/*
 * Routes playback commands to whichever source is active, through a decoder pool it borrows and
 * does not own. Making a source active moves the output surfaces over to it; with none active,
 * transport commands do nothing. Playhead reports travel the other way, and only those of the
 * active source are passed on. Frame rate and immediate delivery are stored here and pushed to the
 * live decoders, so the settings remain when the pool retires one.
 */
#include "core/video/video_manager.h"

#include "core/video/video_decoder.h"
#include "core/video/video_memory_manager.h"

#include <QVariant>

#include <algorithm>

VideoManager::VideoManager(VideoMemoryManager& memory, QObject* parent) : QObject(parent), pool(memory)
{
    // `active` is read when the signal arrives, so a change of source needs no reconnecting.
    connect(&pool, &VideoMemoryManager::position_changed, this, [this](const QString& source_id, int ms) {
        if (active && *active == source_id)
            emit position_global_changed(ms);
    });
}

// Registration comes first, so the pool has the source's record before anything asks for its
// decoder. For the source already active make_active returns early, yet the new segments still
// reach a live decoder through register_source.
void VideoManager::activate_source(const QString& source_id, const QString& folder,
                                   const QList<qh::transcript::VideoSegment>& segments)
{
    pool.register_source(source_id, folder, segments);
    make_active(source_id);
}

void VideoManager::make_active(const QString& source_id)
{
    if (active && *active == source_id)
        return;
    const std::optional<QString> old = active;
    active = source_id;
    // Walks a copy, so a change to `outputs` during the pool calls cannot upset the loop.
    for (const auto& surface : QList<QPointer<QObject>>(outputs)) {
        if (!surface)
            continue;
        // Leaving the old source can make the pool drop its decoder when no surface remains and it
        // is not playing; a playing one carries on.
        if (old)
            pool.unsubscribe(*old, surface);
        if (!source_id.isEmpty())
            pool.subscribe(source_id, surface);
    }
}

void VideoManager::set_editor_surface(QObject* surface)
{
    if (!surface)
        return;
    const QString source_id = surface->property("source_id").toString();
    if (source_id.isEmpty())
        return;
    // The editor's surface is not added to `outputs`, so it stays subscribed to its own source
    // when another becomes active.
    make_active(source_id);
    pool.subscribe(source_id, surface);
    // This builds the decoder if there is none, and one just built has not been given the stored
    // delivery mode and rate.
    if (VideoDecoder* d = pool.decoder(source_id)) {
        d->set_immediate(immediate);
        d->set_fps(fps);
    }
}

void VideoManager::register_output_surface(QObject* surface)
{
    if (!surface)
        return;
    outputs.removeIf([](const QPointer<QObject>& s) { return !s; });
    if (std::none_of(outputs.cbegin(), outputs.cend(), [surface](const auto& s) { return s == surface; }))
        outputs.append(surface);
    if (active) {
        pool.subscribe(*active, surface);
        // Called for its effect: a registered source gets its decoder now, and since the surface
        // is already subscribed the new decoder is wired to it.
        pool.decoder(*active);
    }
}

void VideoManager::remove_surface(QObject* surface)
{
    outputs.removeIf([surface](const QPointer<QObject>& s) { return !s || s == surface; });
    if (active)
        pool.unsubscribe(*active, surface);
}

void VideoManager::unload()
{
    if (!active)
        return;
    // The pool forgets the source's record too, so it must be activated again, not just selected.
    // `outputs` is kept, and the next active source takes those surfaces over.
    pool.release(*active);
    active.reset();
}

VideoDecoder* VideoManager::active_decoder(bool create) const
{
    if (!active)
        return nullptr;
    // Queries peek, because building a decoder just to read a value could evict another source's.
    return create ? pool.decoder(*active) : pool.peek_decoder(*active);
}

void VideoManager::play()
{
    if (active)
        pool.play(*active);
}

void VideoManager::pause()
{
    if (active)
        pool.pause(*active);
}

void VideoManager::toggle_play_pause()
{
    if (active)
        pool.toggle(*active);
}

bool VideoManager::is_playing() const { return active && pool.is_playing(*active); }

bool VideoManager::has_source() const { return active && pool.is_registered(*active); }

void VideoManager::set_clip_range(qint64 in_ms, qint64 out_ms)
{
    if (!active)
        return;
    pool.set_clip_range(*active, in_ms, out_ms);
    emit clip_range_changed();
}

void VideoManager::clear_clip_range()
{
    if (!active)
        return;
    pool.clear_clip_range(*active);
    emit clip_range_changed();
}

std::optional<QPair<qint64, qint64>> VideoManager::clip_range() const
{
    const VideoDecoder* d = active_decoder(false);
    return d ? d->clip_range() : std::nullopt;
}

void VideoManager::seek_global(qint64 global_ms)
{
    if (active)
        pool.seek(*active, global_ms);
}

qint64 VideoManager::position_global() const
{
    VideoDecoder* d = active_decoder(false);
    return d ? d->position_global() : 0;
}

void VideoManager::play_designation(qint64 start_ms, qint64 end_ms)
{
    if (VideoDecoder* d = active_decoder(true))
        d->play_designation(start_ms, end_ms);
}

void VideoManager::play_sequence(const QList<QPair<qint64, qint64>>& spans)
{
    if (VideoDecoder* d = active_decoder(true))
        d->play_sequence(spans);
}

void VideoManager::set_volume(double level)
{
    if (VideoDecoder* d = active_decoder(false))
        d->set_volume(level);
}

void VideoManager::set_editor_fps(int rate)
{
    fps = rate;
    for (VideoDecoder* d : pool.live_decoders())
        d->set_fps(rate);
}

void VideoManager::set_adaptive(bool adaptive)
{
    if (!adaptive)
        apply_gpu_policy();
}

// The probe runs at most once; its answer is kept, so a probe set after the first call is not
// asked.
void VideoManager::apply_gpu_policy()
{
    // No graphics probe answers "capable": frames are throttled.
    if (!gpu_answer)
        gpu_answer = gpu_probe ? gpu_probe() : false;
    apply_immediate(*gpu_answer);
}

void VideoManager::apply_immediate(bool on)
{
    immediate = on;
    for (VideoDecoder* d : pool.live_decoders())
        d->set_immediate(on);
}

// Bypasses the probe's answer; a later apply_gpu_policy() overwrites the choice made here.
void VideoManager::EditorThrottle::set_immediate(bool on) { owner.apply_immediate(on); }
