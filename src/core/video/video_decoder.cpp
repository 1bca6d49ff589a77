/*
 * Plays the segment files of one source as a single global timeline. seek_global maps a global
 * time to a file and a local position, the player decodes it, and the frames pass through the
 * throttle to the surfaces' sinks. Position reports are turned back into global time and checked
 * against stop_at, with a precise timer for stops that fall between reports. Clips, designations
 * and sequences all work by setting stop_at, and reach_stop decides whether to pause or go on to
 * the next span.
 */
#include "core/video/video_decoder.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/video/frame_throttle.h"
#include "core/video/libav_player.h"
#include "core/video/video_surface.h"

#include <QDir>
#include <QFileInfo>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

using qh::transcript::SegmentTimeline;
using qh::transcript::VideoSegment;

namespace {

Logger& logger = get_logger("core.video.video_decoder");

// How often a stop point due while the player is still answering a seek is
// looked at again (its first frame re-arms the stop from the real position).
constexpr int SEEK_RECHECK_MS = 20;

} // namespace

QVideoSink* video_surface::frame_sink_of(QObject* surface)
{
    if (!surface)
        return nullptr;
    // A surface may be the sink itself or an object that provides one; anything else gives null,
    // and add_surface then ignores it.
    if (auto* sink = qobject_cast<QVideoSink*>(surface))
        return sink;
    if (auto* provider = qobject_cast<VideoSinkProvider*>(surface))
        return provider->video_sink();
    return nullptr;
}

VideoDecoder::VideoDecoder(const QString& source_id, int fps, PlayerFactory player_factory, QObject* parent)
    : QObject(parent), id(source_id)
{
    player = player_factory ? player_factory() : std::make_unique<LibavPlayer>();
    throttle = new FrameThrottle(fps, this);
    stop_timer.setSingleShot(true);
    stop_timer.setTimerType(Qt::PreciseTimer);
    connect(&stop_timer, &QTimer::timeout, this, [this]() {
        // The clock reached the stop point; ticks re-arm the timer from the
        // player's real position, so a late start is allowed for. A seek
        // not answered yet has played nothing: the clock waits for it.
        if (!stop_at)
            return;
        if (player->is_seeking())
            stop_timer.start(SEEK_RECHECK_MS);
        else
            reach_stop(position_global());
    });
    connect(player.get(), &MediaPlayer::position_changed, this, &VideoDecoder::on_position);
    connect(player.get(), &MediaPlayer::status_changed, this, &VideoDecoder::on_status);
    if (QVideoSink* decode = player->video_sink())
        connect(decode, &QVideoSink::videoFrameChanged, throttle, &FrameThrottle::submit);
}

VideoDecoder::~VideoDecoder() = default;

QString VideoDecoder::file_of(int segment_ordinal) const
{
    if (!timeline)
        return {};
    const QString name = timeline->segment(segment_ordinal).filename;
    return QFileInfo(name).isAbsolute() ? name : QDir(folder).filePath(name);
}

void VideoDecoder::load(const QString& segment_folder, const QList<VideoSegment>& segments)
{
    if (released)
        return;
    if (segments.isEmpty()) {
        timeline.reset();
        return;
    }
    // Read before the timeline and folder are replaced, because file_of depends on both.
    const QString previous_file = ordinal != 0 ? file_of(ordinal) : QString();
    std::unique_ptr<SegmentTimeline> built;
    try {
        built = std::make_unique<SegmentTimeline>(segments);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("decoder %1: bad segments, staying idle: %2")
                           .arg(id, redact_text(QString::fromUtf8(e.what()))));
        timeline.reset();
        return;
    }
    timeline = std::move(built);
    folder = segment_folder;
    // A list naming another file under the loaded ordinal (a replaced or
    // re-pointed video) must load that file, not keep playing the old one.
    if (ordinal != 0) {
        const bool still_there = std::any_of(segments.cbegin(), segments.cend(),
                                             [this](const VideoSegment& s) { return s.ordinal == ordinal; });
        // Ordinal 0 means no file is loaded, so the seek below is forced to open the file afresh.
        if (!still_there || file_of(ordinal) != previous_file)
            ordinal = 0;
    }
    // Opens the first file; with a clip range already set, the clamp in seek_global lands on its
    // in point instead.
    seek_global(0);
}

// The flag is set first, so that a span start still waiting in the event loop does nothing. A
// player that throws must not stop the rest of the cleanup.
void VideoDecoder::release()
{
    released = true;
    stop_timer.stop();
    try {
        player->stop();
        player->set_source({});
    } catch (...) {
    }
    throttle->clear();
    surface_list.clear();
    timeline.reset();
    sequence.reset();
    stop_at.reset();
    span_end.reset();
}

void VideoDecoder::add_surface(QObject* surface)
{
    if (released || !surface)
        return;
    if (std::any_of(surface_list.cbegin(), surface_list.cend(), [surface](const auto& s) { return s == surface; }))
        return;
    QVideoSink* sink = video_surface::frame_sink_of(surface);
    if (!sink)
        return;
    if (auto* provider = qobject_cast<VideoSinkProvider*>(surface))
        provider->keep_aspect_ratio();
    surface_list.append(surface);
    throttle->add_sink(sink);
    // A paused video shows its frame on a new surface at once.
    if (QVideoSink* decode = player->video_sink()) {
        const QVideoFrame current = decode->videoFrame();
        if (current.isValid())
            sink->setVideoFrame(current);
    }
}

void VideoDecoder::remove_surface(QObject* surface)
{
    // Also sweeps out surfaces destroyed since they were added, whose pointers now read null.
    surface_list.removeIf([surface](const QPointer<QObject>& s) { return s == surface || !s; });
    if (QVideoSink* sink = video_surface::frame_sink_of(surface))
        throttle->remove_sink(sink);
}

QList<QObject*> VideoDecoder::surfaces() const
{
    QList<QObject*> out;
    for (const auto& s : surface_list)
        if (s)
            out << s.data();
    return out;
}

// Sorts the two ends and only stores them: the next seek or start applies them, and a stop already
// set stays as it is.
void VideoDecoder::set_clip_range(qint64 in_ms, qint64 out_ms)
{
    clip_in = std::min(in_ms, out_ms);
    clip_out = std::max(in_ms, out_ms);
}

void VideoDecoder::clear_clip_range()
{
    clip_in.reset();
    clip_out.reset();
}

std::optional<VideoDecoder::Span> VideoDecoder::clip_range() const
{
    if (!clip_in || !clip_out)
        return std::nullopt;
    return Span(*clip_in, *clip_out);
}

void VideoDecoder::seek_global(qint64 global_ms)
{
    if (!has_source())
        return;
    try {
        qint64 g = global_ms;
        // With a clip of 5000 to 9000, a seek to 12000 lands on 9000, from where start_playing
        // would rewind to 5000.
        if (clip_in && clip_out)
            g = std::clamp(g, *clip_in, *clip_out);
        const auto [target, local] = timeline->global_to_local(g);
        // Another file has to open first, so the local position waits in pending_local until
        // on_status sees Loaded.
        if (target != ordinal) {
            ordinal = target;
            pending_local = local;
            player->set_source(file_of(target));
        } else if (pending_local) {
            // The file is still opening: its first position is this seek, or
            // the load's own position would land after it and undo it.
            pending_local = local;
        } else {
            player->set_position(local);
        }
        if (is_playing())
            arm_stop_timer();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("decoder %1 seek failed: %2").arg(id, redact_text(QString::fromUtf8(e.what()))));
    }
}

qint64 VideoDecoder::position_global() const
{
    if (!has_source() || ordinal == 0)
        return 0;
    try {
        // For a segment starting at 60000 with the player at 15000 the result is 75000.
        return timeline->segment(ordinal).start_ms + player->position();
    } catch (const std::exception&) {
        return 0;
    }
}

void VideoDecoder::on_status(MediaPlayer::Status status)
{
    if ((status == MediaPlayer::Status::Loaded) && pending_local) {
        player->set_position(*pending_local);
        pending_local.reset();
        return;
    }
    if (status == MediaPlayer::Status::Invalid || status == MediaPlayer::Status::NoMedia)
        pending_local.reset(); // a file that did not open takes later seeks directly
    // Only the end of a file with a successor goes on; at the last segment nothing more is
    // started.
    if (status != MediaPlayer::Status::EndOfMedia || !has_source() || ordinal == 0)
        return;
    const auto& ordered = timeline->segments();
    const auto here = std::find_if(ordered.cbegin(), ordered.cend(),
                                   [this](const VideoSegment& s) { return s.ordinal == ordinal; });
    if (here == ordered.cend() || std::next(here) == ordered.cend())
        return;
    // Playback resumes through start_playing because play clears span_end: within a clip, a
    // designation running on into the next file would then stop at the clip's out point instead of
    // its own end.
    seek_global(std::next(here)->start_ms);
    start_playing();
}

void VideoDecoder::on_position(qint64)
{
    const qint64 g = position_global();
    if (stop_at && g >= *stop_at)
        reach_stop(g);
    else if (stop_at && is_playing())
        arm_stop_timer();
    emit position_changed(static_cast<int>(g));
}

void VideoDecoder::reach_stop(qint64)
{
    // Cleared first, so that later position reports cannot reach the same stop twice.
    stop_at.reset();
    span_end.reset();
    stop_timer.stop();
    if (sequence && sequence_index + 1 < sequence->size()) {
        const int next = sequence_index + 1;
        // Queued, so the next seek runs after the player's current signal has been handled. The
        // player is not paused between spans.
        QTimer::singleShot(0, this, [this, next]() { start_span(next); });
        return;
    }
    sequence.reset();
    player->pause();
}

void VideoDecoder::arm_stop_timer()
{
    if (!stop_at)
        return;
    // From 8400 to a stop at 9000 it waits 600 ms; a stop already passed fires at once from the
    // event loop. Restarting replaces the earlier wait.
    stop_timer.start(static_cast<int>(std::max<qint64>(0, *stop_at - position_global())));
}

void VideoDecoder::play()
{
    // Ordinary play drops the designation's end, so inside a clip the stop goes back to the clip's
    // out point.
    span_end.reset();
    start_playing();
}

void VideoDecoder::start_playing()
{
    if (!has_source())
        return;
    try {
        // Starting outside the clip, its out point included, rewinds to the in point. In a clip of
        // 5000 to 9000, a designation ending at 7000 stops there and one ending at 12000 stops at
        // 9000.
        if (clip_in && clip_out) {
            const qint64 g = position_global();
            if (g < *clip_in || g >= *clip_out)
                seek_global(*clip_in);
            // A designation inside a clip stops at whichever end comes first.
            stop_at = span_end ? std::min(*span_end, *clip_out) : *clip_out;
        } else if (span_end) {
            stop_at = span_end;
        }
        player->play();
        arm_stop_timer();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("decoder %1 play failed: %2").arg(id, redact_text(QString::fromUtf8(e.what()))));
    }
}

void VideoDecoder::pause()
{
    // The stop point itself is kept; start_playing arms the timer again on resuming.
    stop_timer.stop();
    try {
        player->pause();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("decoder %1 pause failed: %2").arg(id, redact_text(QString::fromUtf8(e.what()))));
    }
}

bool VideoDecoder::is_playing() const
{
    try {
        return !released && player->is_playing();
    } catch (...) {
        return false;
    }
}

void VideoDecoder::toggle_play_pause()
{
    if (is_playing())
        pause();
    else
        play();
}

void VideoDecoder::play_designation(qint64 start_ms, qint64 end_ms)
{
    if (!has_source())
        return;
    sequence.reset();
    // Both ends are set before the seek, because a seek during playback arms the timer from
    // stop_at at once.
    span_end = end_ms;
    stop_at = end_ms;
    seek_global(start_ms);
    start_playing();
}

void VideoDecoder::play_sequence(const QList<Span>& spans)
{
    QList<Span> kept;
    // Drops empty and reversed spans before the rest are ordered: 5000 to 6000, 3000 to 3000 and
    // 1000 to 2000 play as 1000 to 2000, then 5000 to 6000. Overlapping spans are not merged.
    for (const Span& s : spans)
        if (s.second > s.first)
            kept << s;
    std::sort(kept.begin(), kept.end());
    if (kept.isEmpty()) {
        sequence.reset();
        return;
    }
    sequence = kept;
    start_span(0);
}

void VideoDecoder::start_span(int index)
{
    // Checked again because the call may have been queued, and by then the decoder may be released
    // or the sequence replaced by a shorter one.
    if (released || !sequence || index < 0 || index >= sequence->size())
        return;
    sequence_index = index;
    const Span span = sequence->at(index);
    span_end = span.second;
    stop_at = span.second;
    seek_global(span.first);
    start_playing();
}

// Levels outside the range are limited, so 1.4 becomes 1.0.
void VideoDecoder::set_volume(double level) { player->set_volume(std::clamp(level, 0.0, 1.0)); }

void VideoDecoder::set_muted(bool on) { player->set_muted(on); }

void VideoDecoder::set_fps(int fps) { throttle->set_fps(fps); }

void VideoDecoder::set_immediate(bool on) { throttle->set_immediate(on); }
