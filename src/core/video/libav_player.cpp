/*
 * Plays one media file by splitting the work between a GUI-thread object, which keeps the state
 * callers read, and a worker on its own thread, which owns the decoders, the timer and the sound
 * port. Commands go to the worker as queued calls and results come back as queued signals.
 * Playback calls and results carry a generation, raised by a new source, and seeks and frames also
 * carry a request number, so stale ones are dropped on arrival. The worker's tick loop holds one
 * decoded frame until its time, measured from the last anchor.
 */
#include "core/video/libav_player.h"

#include "core/video/libav_reader.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTimer>
#include <QVideoSink>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

constexpr int SOUND_RATE = 48000;
constexpr int SOUND_CHANNELS = 2;
// Longest sleep between ticks while sound plays, so its buffer never runs dry.
constexpr int SOUND_FEED_MS = 40;
// A device whose played time stands still this long is given up: the
// pictures go on by the wall clock rather than freeze.
constexpr int SOUND_STALL_MS = 1500;

QMutex factory_lock;
// Call with factory_lock held: the reference is to the shared object itself, not a copy.
AudioPortFactory& port_factory()
{
    static AudioPortFactory factory;
    return factory;
}

// Hands out a copy, so the caller can run the factory after the lock is released.
AudioPortFactory current_factory()
{
    QMutexLocker lock(&factory_lock);
    if (port_factory())
        return port_factory();
    return [](const QAudioDevice& device, int rate, int channels) {
        return audio_port::open_sink(device, rate, channels);
    };
}

} // namespace

// Lives on the player's thread; every slot is reached through a queued call.
class LibavPlayerWorker : public QObject
{
    Q_OBJECT

public:
    // The newest request the player has made (a source or a seek), called
    // on the GUI thread before the request is posted: a seek still queued
    // behind a newer one is skipped, its decode being wasted work.
    void set_newest_request(quint64 request) { m_newest_request.store(request); }

    // Runs even when a newer request exists, because a seek queued behind it needs the file open.
    // With source request 1 and seek request 2 posted together, the first frame goes out marked 1
    // and the player drops it, then the seek's frame marked 2 is shown. An empty path closes
    // everything and emits nothing, the player having set its status itself.
    void open(quint64 gen, quint64 request, const QString& path, const QAudioDevice& device,
              const AudioPortFactory& factory)
    {
        generation = gen;
        m_answering = request;
        halt();
        reader.close();
        drop_sound();
        held.reset();
        if (path.isEmpty())
            return;
        const bool ok = reader.open(path);
        emit opened(gen, ok, ok ? reader.facts().duration_ms : 0);
        if (ok) {
            fps = reader.facts().fps > 0 ? reader.facts().fps : 30.0;
            if (reader.facts().has_audio && factory)
                attach_sound(path, device, factory);
            emit sound(gen, port != nullptr);
            if (std::optional<DecodedFrame> f = reader.seek(0)) {
                emit frame(gen, m_answering, f->frame, f->pts_ms);
                anchor(f->pts_ms);
            }
        }
    }

    void set_volume(double level)
    {
        // Kept even without a port, so that attach_sound() can give it to one made later.
        volume = level;
        if (port)
            port->set_volume(volume);
    }

    void seek(quint64 gen, quint64 request, qint64 ms)
    {
        // With seeks 5, 6 and 7 already announced when 5 runs, 5 and 6 return here and only 7
        // decodes.
        if (gen != generation || !reader.is_open() || request < m_newest_request.load())
            return;
        // Every frame from here on, the seek's own and those played after
        // it, answers this request.
        m_answering = request;
        // The held frame was read from the old position and would otherwise be shown after the
        // jump.
        held.reset();
        std::optional<DecodedFrame> f = reader.seek(ms);
        if (!f)
            return;
        emit frame(gen, request, f->frame, f->pts_ms);
        anchor(f->pts_ms);
    }

    void play(quint64 gen)
    {
        if (gen != generation || !reader.is_open())
            return;
        // Set before anchor(), which reads it to choose between restarting and suspending the
        // port.
        running = true;
        // Paused time must not count, so the clock restarts from the frame last shown: with 1000
        // shown and 1040 held, the held frame is due 40 ms from now.
        anchor(last_pts);
        tick();
    }

    void pause(quint64 gen)
    {
        if (gen == generation)
            halt();
    }

    // Must run on the worker's thread, because a QTimer is stopped and deleted on the thread it
    // lives on. The timer has no parent, so it is deleted by hand.
    void shut_down()
    {
        halt();
        reader.close();
        drop_sound();
        delete timer;
        timer = nullptr;
    }

signals:
    void sound(quint64 gen, bool attached);
    void opened(quint64 gen, bool ok, qint64 duration);
    void frame(quint64 gen, quint64 request, const QVideoFrame& frame, qint64 pts_ms);
    void ended(quint64 gen);

private:
    // Failure at either step leaves port null and the sound reader closed; the pictures then
    // simply follow the wall clock.
    void attach_sound(const QString& path, const QAudioDevice& device, const AudioPortFactory& factory)
    {
        if (!sound_reader.open(path, SOUND_RATE, SOUND_CHANNELS))
            return;
        port = factory(device, SOUND_RATE, SOUND_CHANNELS);
        if (!port) {
            sound_reader.close();
            return;
        }
        port->set_volume(volume);
    }

    void drop_sound()
    {
        port.reset();
        sound_reader.close();
        pending.clear();
        sound_done = false;
    }

    // Milliseconds played since the last anchor: the sound's own clock while
    // it plays, the wall clock otherwise (and after the sound has run out,
    // continued from where the sound left it).
    qint64 elapsed() const
    {
        if (port && !sound_done)
            return port->played_us() / 1000;
        // The two clocks join without a jump: if the port had played 1,200,000 microseconds at the
        // change, wall_base is 1200 and the restarted clock counts on from there.
        return wall_base + clock.elapsed();
    }

    // Makes pts the zero point of elapsed(), so a frame at 2040 after an anchor at 2000 is due at
    // 40. The sound is sought to the same time and its leftover bytes are dropped. elapsed()
    // relies on the port counting its played time from zero again after restart(). Clearing
    // sound_done gives sound that had ended or stalled a new start.
    void anchor(qint64 pts)
    {
        last_pts = pts;
        anchor_pts = pts;
        wall_base = 0;
        clock.restart();
        if (port) {
            sound_reader.seek(pts);
            pending.clear();
            sound_done = false;
            // No played time equals -1, so the first feed counts as movement and does not add to a
            // stall.
            last_played_us = -1;
            stall.restart();
            if (running)
                port->restart();
            else
                port->suspend();
        }
    }

    void feed_sound()
    {
        if (!port || sound_done)
            return;
        // Checked before writing, since a device that stands still may have no free room and the
        // loop below would then not run at all.
        const qint64 played = port->played_us();
        if (played != last_played_us) {
            last_played_us = played;
            stall.restart();
        } else if (stall.elapsed() > SOUND_STALL_MS) {
            wall_base = played / 1000;
            clock.restart();
            sound_done = true;
            port->suspend();
            return;
        }
        while (port->bytes_free() > 0) {
            if (pending.isEmpty()) {
                std::optional<DecodedAudio> chunk = sound_reader.next();
                if (!chunk) {
                    // Out of sound: the wall clock carries on from here.
                    wall_base = port->played_us() / 1000;
                    clock.restart();
                    // Unlike after a stall, the port is not suspended, so what it has already
                    // taken can still play out.
                    sound_done = true;
                    return;
                }
                pending = chunk->pcm;
            }
            // The port may take only part of the bytes; the rest waits in pending for the next
            // tick. A write that takes nothing ends this round, as the loop could otherwise spin.
            const qint64 taken = port->write(pending);
            if (taken <= 0)
                return;
            pending.remove(0, taken);
        }
    }

    // Leaves held alone, so a frame read but not yet due at a pause is the first one shown after
    // play().
    void halt()
    {
        running = false;
        if (timer)
            timer->stop();
        if (port)
            port->suspend();
    }

    // One step of the playback loop: feed the sound, make sure a frame is held, then sleep until
    // it is due or show it. With the anchor at 2000, the held frame at 2100 and 20 ms elapsed, due
    // is 100 and wait is 80: with sound it sleeps 40 and looks again, without sound it sleeps 80.
    void tick()
    {
        if (!running)
            return;
        feed_sound();
        if (!held) {
            held = reader.next();
            if (!held) {
                halt();
                emit ended(generation);
                return;
            }
        }
        const qint64 due = held->pts_ms - anchor_pts;
        const qint64 wait = due - elapsed();
        // Made on first use so that it belongs to the worker's thread, not to the GUI thread that
        // built the worker.
        if (!timer) {
            timer = new QTimer;
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            connect(timer, &QTimer::timeout, this, &LibavPlayerWorker::tick);
        }
        if (wait > 1) {
            const bool sounding = port && !sound_done;
            timer->start(static_cast<int>(sounding ? std::min<qint64>(wait, SOUND_FEED_MS) : wait));
            return;
        }
        last_pts = held->pts_ms;
        emit frame(generation, m_answering, held->frame, held->pts_ms);
        held.reset();
        // A decoder far behind the clock (a slow machine) re-anchors rather
        // than racing to catch up; sound keeps its clock and the pictures
        // catch up with it.
        if (wait < -500 && !(port && !sound_done))
            anchor(last_pts);
        // Returning through the event loop, rather than looping here, lets queued seeks, pauses
        // and volume changes run between frames.
        timer->start(0);
    }

    LibavReader reader;
    LibavAudioReader sound_reader;
    std::unique_ptr<AudioPort> port;
    QByteArray pending;
    // True once the sound has ended or its device has stalled: the port still exists but no longer
    // drives the clock.
    bool sound_done = false;
    double volume = 1.0;
    qint64 wall_base = 0;
    qint64 last_played_us = -1;
    QElapsedTimer stall;
    std::optional<DecodedFrame> held;
    QElapsedTimer clock;
    QTimer* timer = nullptr;
    quint64 generation = 0;
    quint64 m_answering = 0;
    // Atomic because the GUI thread stores it directly, without a queued call, while the worker
    // reads it.
    std::atomic<quint64> m_newest_request{0};
    qint64 anchor_pts = 0;
    qint64 last_pts = 0;
    double fps = 30.0;
    bool running = false;
};

// The worker gets no parent, since Qt does not move an object that has one to another thread; the
// finished signal deletes it instead.
LibavPlayer::LibavPlayer(QObject* parent) : MediaPlayer(parent), worker(new LibavPlayerWorker)
{
    sink = new QVideoSink(this);
    thread.setObjectName(QStringLiteral("qh-video-decode"));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &LibavPlayerWorker::opened, this, &LibavPlayer::on_opened, Qt::QueuedConnection);
    connect(worker, &LibavPlayerWorker::frame, this, &LibavPlayer::on_frame, Qt::QueuedConnection);
    connect(worker, &LibavPlayerWorker::ended, this, &LibavPlayer::on_ended, Qt::QueuedConnection);
    connect(worker, &LibavPlayerWorker::sound, this, &LibavPlayer::on_sound, Qt::QueuedConnection);
    thread.start();
}

// The blocking call waits behind those already queued, so readers, port and timer are gone before
// the thread's loop is told to quit. Destroying the player on the worker's own thread would
// deadlock here.
LibavPlayer::~LibavPlayer()
{
    ++generation;
    QMetaObject::invokeMethod(
        worker, [w = worker]() { w->shut_down(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// Resets what callers can read at once, before the worker touches the file: position and duration
// are 0 and the status is Loading until on_opened(). The raised generation makes signals of the
// previous file that are still queued fail their check.
void LibavPlayer::set_source(const QString& new_path)
{
    path = new_path;
    const quint64 gen = ++generation;
    const quint64 asked = next_request();
    playing = false;
    if (sound_attached) {
        sound_attached = false;
        emit sound_attached_changed(false);
    }
    position_ms = 0;
    duration_ms = 0;
    set_status(new_path.isEmpty() ? Status::NoMedia : Status::Loading);
    // The device list is read here, on the GUI thread; with none listed no
    // sound is attached at all.
    const AudioPortFactory factory = current_factory();
    const QAudioDevice device = new_path.isEmpty() ? QAudioDevice() : audio_port::default_output();
    const bool custom = [] {
        QMutexLocker lock(&factory_lock);
        return bool(port_factory());
    }();
    // An empty factory tells open() to skip sound. A custom factory is used even when no device is
    // listed.
    const AudioPortFactory used = device.isNull() && !custom ? AudioPortFactory() : factory;
    QMetaObject::invokeMethod(worker, [w = worker, gen, asked, new_path, device, used]() {
        w->open(gen, asked, new_path, device, used);
    });
    push_volume();
}

void LibavPlayer::set_audio_port_factory(AudioPortFactory factory)
{
    QMutexLocker lock(&factory_lock);
    port_factory() = std::move(factory);
}

void LibavPlayer::set_volume(double level)
{
    volume_level = level;
    push_volume();
}

void LibavPlayer::set_muted(bool on)
{
    muted = on;
    push_volume();
}

void LibavPlayer::push_volume()
{
    // Muting sends 0 but leaves volume_level as it was, so unmuting brings it back. A level of 1.5
    // is sent as 1.0.
    const double level = muted ? 0.0 : std::clamp(volume_level, 0.0, 1.0);
    QMetaObject::invokeMethod(worker, [w = worker, level]() { w->set_volume(level); });
}

void LibavPlayer::on_sound(quint64 gen, bool attached)
{
    if (gen != generation || attached == sound_attached)
        return;
    sound_attached = attached;
    emit sound_attached_changed(attached);
}

void LibavPlayer::set_position(qint64 ms)
{
    if (path.isEmpty())
        return;
    // Reported before anything is decoded, then replaced by the time of the frame shown: asking
    // for 1010 with frames at 1000 and 1040 ends at 1000.
    position_ms = std::max<qint64>(0, ms);
    const quint64 gen = generation;
    const quint64 asked = next_request();
    QMetaObject::invokeMethod(worker, [w = worker, gen, asked, ms]() { w->seek(gen, asked, ms); });
}

// True from a request until a frame carrying its number is shown. A file that failed to open is
// left out, because no frame would come to answer it.
bool LibavPlayer::is_seeking() const
{
    return !path.isEmpty() && media_status != Status::Invalid && m_answered_request != m_request;
}

quint64 LibavPlayer::next_request()
{
    worker->set_newest_request(++m_request);
    return m_request;
}

void LibavPlayer::play()
{
    if (path.isEmpty() || media_status == Status::Invalid)
        return;
    if (media_status == Status::EndOfMedia) {
        // Posted ahead of the play call below, so the worker has moved its anchor to the start
        // before it plays.
        set_position(0);
        set_status(Status::Loaded);
    }
    playing = true;
    const quint64 gen = generation;
    QMetaObject::invokeMethod(worker, [w = worker, gen]() { w->play(gen); });
}

void LibavPlayer::pause()
{
    playing = false;
    const quint64 gen = generation;
    QMetaObject::invokeMethod(worker, [w = worker, gen]() { w->pause(gen); });
}

void LibavPlayer::stop()
{
    // Pausing first means the seek's anchor() finds running false and keeps the sound suspended.
    pause();
    set_position(0);
}

void LibavPlayer::on_opened(quint64 gen, bool ok, qint64 duration)
{
    if (gen != generation)
        return;
    // Stored before set_status(), so a listener to status_changed already reads the new duration.
    duration_ms = duration;
    if (!ok)
        playing = false;
    set_status(ok ? Status::Loaded : Status::Invalid);
}

void LibavPlayer::on_frame(quint64 gen, quint64 answered, const QVideoFrame& frame, qint64 pts_ms)
{
    // A frame of a seek asked before the newest one (already decoded or
    // played on from it when the newer one came) is neither shown nor
    // reported: the position stays the one last asked for.
    if (gen != generation || answered != m_request)
        return;
    m_answered_request = answered;
    sink->setVideoFrame(frame);
    position_ms = pts_ms;
    emit position_changed(pts_ms);
}

void LibavPlayer::on_ended(quint64 gen)
{
    if (gen != generation)
        return;
    playing = false;
    set_status(Status::EndOfMedia);
}

void LibavPlayer::set_status(Status status)
{
    if (media_status == status)
        return;
    media_status = status;
    emit status_changed(status);
}

#include "libav_player.moc"
