/*
 * Produces a video's filmstrip, poster and waveform on a small thread pool and hands them to the
 * timeline. load() applies cached results at once and queues jobs for the rest; workers answer
 * through queued signals, so widgets are touched only on the GUI thread. Filmstrip jobs are tied
 * to a generation number that each load() or cancel() raises, which makes older ones stop.
 * Waveform jobs are tied to their source instead, with a shared atomic state, so a decode can
 * outlive a reload of the same video.
 */
#include "ui/panels/video_editor/video_media_loader.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/video/audio_wave_service.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QDir>
#include <QImage>
#include <QThreadPool>

namespace video_editor {

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.video_editor.media_loader"));

QList<QPointer<VideoMediaLoader>>& live_loaders()
{
    // Allocated once and never freed, so the list stays usable while other static objects are
    // being destroyed at exit.
    static auto* loaders = new QList<QPointer<VideoMediaLoader>>;
    return *loaders;
}

// Lives on the GUI thread, owned by its job: results leave the worker only
// as queued signals, and a destroyed loader simply receives nothing.
class JobSignals : public QObject
{
    Q_OBJECT

signals:
    void frame(int generation, int slot, const QByteArray& png);
    void filmstrip_done(int generation, const QString& source_id, const QList<std::optional<QByteArray>>& frames);
    void waveform(int generation, const QString& source_id, const WaveformData& data);
    // Announces the end of a job whether or not it produced data, so that its entry can be
    // removed.
    void waveform_ended(int serial, const QString& source_id);
};

} // namespace

VideoMediaLoader::VideoMediaLoader(VideoTimelineWidget* host, AudioWaveManager* waves, VideoService* service,
                                   FilmstripService* filmstrips, AudioWaveService* audio, QObject* parent)
    : QObject(parent), m_host(host), m_waves(waves), m_service(service), m_pool(new QThreadPool(this))
{
    // A service passed in wins over the application's own; if neither exists the loader creates
    // one that it owns.
    m_filmstrips = filmstrips ? filmstrips : qobject_cast<FilmstripService*>(context().filmstrip_service.data());
    if (!m_filmstrips)
        m_filmstrips = new FilmstripService(this);
    m_audio = audio ? audio : context().audio_wave_service.data();
    if (!m_audio)
        m_audio = new AudioWaveService(this);
    // Two threads let one filmstrip and one waveform run side by side.
    m_pool->setMaxThreadCount(2);
    live_loaders().append(this);
}

VideoMediaLoader::~VideoMediaLoader()
{
    // Jobs are told to stop and waited for while the members they report to still exist; only then
    // does the loader leave the live list, along with entries whose loader has already gone.
    shutdown(DRAIN_TIMEOUT_MS);
    live_loaders().removeAll(QPointer<VideoMediaLoader>());
    live_loaders().removeAll(this);
}

VideoService* VideoMediaLoader::video_service() const
{
    return m_service ? m_service.data() : context().video_service.data();
}

void VideoMediaLoader::load(const QString& source_id, VideoControllerItem* poster_target)
{
    // From here on, frames of earlier loads are stale: on_frame() compares its number with this
    // counter.
    const int generation = ++m_generation;
    m_current = source_id;
    m_poster_target = poster_target;
    m_poster_set = false;
    // A queued decode of this same source is kept, since it will still be wanted.
    drop_queued_waveforms(source_id);
    VideoService* service = video_service();
    if (!service || !m_host)
        return;
    const QList<qh::transcript::VideoSegment> segments = service->segments_of(source_id);
    if (segments.isEmpty())
        return;
    m_host->clear_filmstrip();
    // The worker holds the shared counter itself, so it can ask whether it is current without
    // touching the loader.
    const auto gen = m_shared_generation;
    const auto current = [gen, generation] { return gen->load() == generation; };

    if (const auto strip = m_filmstrips ? m_filmstrips->cached(source_id) : std::nullopt) {
        m_host->set_filmstrip(*strip);
        // Empty slots are possible, so the poster comes from the first slot that holds a frame.
        for (const auto& f : *strip)
            if (f) {
                offer_poster(*f);
                break;
            }
    } else if (m_filmstrips) {
        // The slots are laid out first, since frames arrive one by one with their slot number.
        m_host->set_filmstrip_slots(FILMSTRIP_COUNT);
        FilmstripService::Segments strip_segments;
        for (const auto& s : segments)
            strip_segments << clip_export::Segment{s.filename, s.start_ms, s.duration_ms, true};
        auto* signals_out = new JobSignals;
        connect(signals_out, &JobSignals::frame, this, &VideoMediaLoader::on_frame);
        connect(signals_out, &JobSignals::filmstrip_done, this, &VideoMediaLoader::on_filmstrip_done);
        // The sampler reads the published playhead, never the widget.
        const std::shared_ptr<PlayheadCell> cell = m_host->playhead_cell();
        // A playhead that belongs to another source yields none, so its position is not applied to
        // this video.
        const auto sampler = [cell, source_id]() -> std::optional<qint64> {
            const auto [source, ms] = cell->get();
            return source && *source == source_id ? std::optional<qint64>(ms) : std::nullopt;
        };
        ++m_started;
        m_pool->start([signals_out, strip_segments, source_id, generation, current, sampler] {
            // Exceptions are caught inside the job because one escaping a pool thread would end
            // the program.
            try {
                const auto frames = FilmstripService::generate(
                    strip_segments, FILMSTRIP_COUNT, FILMSTRIP_HEIGHT,
                    [&](int slot, const QByteArray& png) { emit signals_out->frame(generation, slot, png); },
                    [current] { return !current(); }, sampler);
                // A strip cut short must not be announced: on_filmstrip_done() stores what it gets
                // without checking the generation.
                if (current())
                    emit signals_out->filmstrip_done(generation, source_id, frames);
            } catch (const std::exception& e) {
                logger.warning(QStringLiteral("filmstrip job failed for %1: %2")
                                   .arg(source_id, redact_text(QString::fromUtf8(e.what()))));
            }
            signals_out->deleteLater();
        });
    }

    // This list of files and durations also serves as the identity of a decode, compared below
    // with that of a job already under way.
    AudioWaveService::Segments wave_segments;
    for (const auto& s : segments)
        wave_segments << qMakePair(s.filename, s.duration_ms);
    // A decode of files the source no longer plays (its video was replaced)
    // would describe the old sound: it is stopped. A source that moved to
    // the case's copy of its file plays the same sound: its decode goes on.
    if (const auto stale = m_waveform_jobs.find(source_id);
        stale != m_waveform_jobs.end() && stale->segments != wave_segments) {
        if (same_sound(*service, stale->segments, wave_segments)) {
            // The job takes over the new paths, so the next load() finds the lists equal.
            stale->segments = wave_segments;
        } else {
            // The state is shared with the worker, which sees Killed when it next asks. Erasing
            // the entry lets a new decode of the same source start straight away.
            stale->state->store(WaveformRun::Killed);
            m_waveform_jobs.erase(stale);
        }
    }
    if (const auto wave = m_audio ? m_audio->cached(source_id) : std::nullopt) {
        on_waveform(generation, source_id, *wave);
    } else if (m_audio && !m_waveform_jobs.contains(source_id)) {
        // A decode of this source already queued or running is waited for:
        // its waveform is applied when it arrives.
        auto* signals_out = new JobSignals;
        connect(signals_out, &JobSignals::waveform, this, &VideoMediaLoader::on_waveform);
        connect(signals_out, &JobSignals::waveform_ended, this, &VideoMediaLoader::on_waveform_ended);
        AudioWaveService* audio = m_audio;
        // The serial tells apart successive jobs of one source. The state begins as Queued and is
        // moved on by the worker to Running, or by the GUI thread to Dropped or Killed.
        const WaveformJob job{++m_waveform_serial, std::make_shared<std::atomic<WaveformRun>>(WaveformRun::Queued),
                              wave_segments};
        m_waveform_jobs.insert(source_id, job);
        ++m_started;
        m_pool->start([signals_out, wave_segments, source_id, generation, audio, job] {
            auto queued = WaveformRun::Queued;
            // The exchange succeeds only from Queued, so a job is either started here or dropped
            // by the GUI thread, never both. A losing job skips the decode and just reports its
            // end.
            if (job.state->compare_exchange_strong(queued, WaveformRun::Running)) {
                const auto killed = [state = job.state] { return state->load() == WaveformRun::Killed; };
                try {
                    const WaveformData data = audio->get_waveform(source_id, wave_segments, AudioWaveService::COLUMNS,
                                                                  AudioWaveService::SAMPLE_RATE, killed);
                    // After a kill the data may be incomplete or describe replaced files, so it is
                    // not sent.
                    if (!killed())
                        emit signals_out->waveform(generation, source_id, data);
                } catch (const std::exception& e) {
                    logger.warning(QStringLiteral("waveform job failed for %1: %2")
                                       .arg(source_id, redact_text(QString::fromUtf8(e.what()))));
                }
            }
            emit signals_out->waveform_ended(job.serial, source_id);
            signals_out->deleteLater();
        });
    }
}

// The lists match when every position has the same duration and either the same cleaned path or a
// copy of it. Reading "in/a.mp4" and now playing "case/a.mp4" passes if the service names the
// former as the origin of the latter. Order counts, as the segments play in sequence.
bool VideoMediaLoader::same_sound(const VideoService& service, const QList<QPair<QString, qint64>>& read,
                                  const QList<QPair<QString, qint64>>& now)
{
    if (read.size() != now.size())
        return false;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QString was = QDir::cleanPath(read.at(i).first);
        const QString is = QDir::cleanPath(now.at(i).first);
        if (read.at(i).second != now.at(i).second || (was != is && service.copied_from(is) != was))
            return false;
    }
    return true;
}

void VideoMediaLoader::cancel()
{
    // Raising the number stops a running filmstrip at its next check. A running waveform is not
    // stopped here; shutdown() does that.
    ++m_generation;
    m_current.reset();
    m_pool->clear();
    // Clearing the pool discards jobs that will then never report their end. Their entries have to
    // go too, or a later load() would wait for a waveform that cannot arrive.
    drop_queued_waveforms(std::nullopt);
}

void VideoMediaLoader::drop_queued_waveforms(const std::optional<QString>& kept)
{
    for (auto it = m_waveform_jobs.begin(); it != m_waveform_jobs.end();) {
        auto queued = WaveformRun::Queued;
        // With no source to keep, every key differs and all queued entries go. Running decodes
        // fail the exchange and stay listed.
        if (it.key() != kept && it->state->compare_exchange_strong(queued, WaveformRun::Dropped))
            it = m_waveform_jobs.erase(it);
        else
            ++it;
    }
}

bool VideoMediaLoader::shutdown(int timeout_ms)
{
    cancel();
    // cancel() leaves only entries that are past Queued, and these are now told to stop. This must
    // precede the wait, which could otherwise last as long as a full decode.
    for (const WaveformJob& job : std::as_const(m_waveform_jobs))
        job.state->store(WaveformRun::Killed);
    m_waveform_jobs.clear();
    if (m_pool->waitForDone(timeout_ms))
        return true;
    logger.warning(QStringLiteral("video media loader: %1 job(s) still running after %2ms; abandoning the wait")
                       .arg(m_pool->activeThreadCount())
                       .arg(timeout_ms));
    // False means that worker threads were still busy when the time ran out.
    return false;
}

int VideoMediaLoader::shutdown_all(int timeout_ms)
{
    // Works on a copy, so a loader created or destroyed meanwhile cannot disturb the loop; the
    // guarded pointers turn null for destroyed ones.
    const QList<QPointer<VideoMediaLoader>> snapshot = live_loaders();
    for (const QPointer<VideoMediaLoader>& loader : snapshot) {
        try {
            // The timeout applies to each loader in turn: three busy loaders at 1000 ms may take
            // 3000 ms.
            if (loader)
                loader->shutdown(timeout_ms);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("video media loader: shutdown failed — %1")
                               .arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    // Counts the list entries, including loaders that timed out or failed to shut down.
    return static_cast<int>(snapshot.size());
}

void VideoMediaLoader::on_frame(int generation, int slot, const QByteArray& png)
{
    if (generation != m_generation.load() || !m_host)
        return;
    m_host->append_filmstrip_frame(slot, png);
    offer_poster(png);
    emit frame_ready(generation, slot, png);
}

void VideoMediaLoader::on_filmstrip_done(int generation, const QString& source_id,
                                         const QList<std::optional<QByteArray>>& frames)
{
    // Stored even if another video has been loaded since, because the frames are filed under their
    // own source id.
    if (m_filmstrips)
        m_filmstrips->store(source_id, frames);
    emit filmstrip_done(generation, source_id, frames);
}

void VideoMediaLoader::on_waveform(int generation, const QString& source_id, const WaveformData& data)
{
    // A waveform can only be wrong by describing another video.
    if (source_id.isEmpty() || !m_current || *m_current != source_id)
        return;
    if (m_waves)
        m_waves->set_waveform(data);
    if (m_host)
        m_host->set_waveform(data, source_id);
    emit waveform_ready(generation, source_id, data);
}

void VideoMediaLoader::on_waveform_ended(int serial, const QString& source_id)
{
    const auto it = m_waveform_jobs.constFind(source_id);
    // A killed job can report its end after its successor was entered under the same source. If
    // job 4 ends while job 5 is listed, the serials differ and job 5 keeps its entry.
    if (it != m_waveform_jobs.cend() && it->serial == serial)
        m_waveform_jobs.erase(it);
}

void VideoMediaLoader::offer_poster(const QByteArray& png)
{
    // One poster per load. A frame that fails to decode leaves the flag unset, so the next frame
    // gets its turn.
    if (m_poster_set || !m_poster_target)
        return;
    QImage img;
    if (!img.loadFromData(png, "PNG") || img.isNull())
        return;
    m_poster_target->set_poster(img);
    m_poster_set = true;
}

} // namespace video_editor

#include "video_media_loader.moc"
