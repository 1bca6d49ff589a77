#include "core/video/libav_player.h"

#include "core/video/libav_reader.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVideoSink>

#include <optional>

// Lives on the player's thread; every slot is reached through a queued call.
class LibavPlayerWorker : public QObject
{
    Q_OBJECT

public:
    void open(quint64 gen, const QString& path)
    {
        generation = gen;
        halt();
        reader.close();
        held.reset();
        if (path.isEmpty())
            return;
        const bool ok = reader.open(path);
        emit opened(gen, ok, ok ? reader.facts().duration_ms : 0);
        if (ok) {
            fps = reader.facts().fps > 0 ? reader.facts().fps : 30.0;
            if (std::optional<DecodedFrame> f = reader.seek(0))
                emit frame(gen, f->frame, f->pts_ms);
        }
    }

    void seek(quint64 gen, qint64 ms)
    {
        if (gen != generation || !reader.is_open())
            return;
        held.reset();
        std::optional<DecodedFrame> f = reader.seek(ms);
        if (!f)
            return;
        emit frame(gen, f->frame, f->pts_ms);
        anchor(f->pts_ms);
    }

    void play(quint64 gen)
    {
        if (gen != generation || !reader.is_open())
            return;
        running = true;
        anchor(last_pts);
        tick();
    }

    void pause(quint64 gen)
    {
        if (gen == generation)
            halt();
    }

    void shut_down()
    {
        halt();
        reader.close();
        delete timer;
        timer = nullptr;
    }

signals:
    void opened(quint64 gen, bool ok, qint64 duration);
    void frame(quint64 gen, const QVideoFrame& frame, qint64 pts_ms);
    void ended(quint64 gen);

private:
    void anchor(qint64 pts)
    {
        last_pts = pts;
        anchor_pts = pts;
        clock.restart();
    }

    void halt()
    {
        running = false;
        if (timer)
            timer->stop();
    }

    void tick()
    {
        if (!running)
            return;
        if (!held) {
            held = reader.next();
            if (!held) {
                running = false;
                emit ended(generation);
                return;
            }
        }
        const qint64 due = held->pts_ms - anchor_pts;
        const qint64 wait = due - clock.elapsed();
        if (!timer) {
            timer = new QTimer;
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            connect(timer, &QTimer::timeout, this, &LibavPlayerWorker::tick);
        }
        if (wait > 1) {
            timer->start(static_cast<int>(wait));
            return;
        }
        last_pts = held->pts_ms;
        emit frame(generation, held->frame, held->pts_ms);
        held.reset();
        // A decoder far behind the clock (a slow machine) re-anchors rather
        // than racing to catch up.
        if (wait < -500)
            anchor(last_pts);
        timer->start(0);
    }

    LibavReader reader;
    std::optional<DecodedFrame> held;
    QElapsedTimer clock;
    QTimer* timer = nullptr;
    quint64 generation = 0;
    qint64 anchor_pts = 0;
    qint64 last_pts = 0;
    double fps = 30.0;
    bool running = false;
};

LibavPlayer::LibavPlayer(QObject* parent) : MediaPlayer(parent), worker(new LibavPlayerWorker)
{
    sink = new QVideoSink(this);
    thread.setObjectName(QStringLiteral("qh-video-decode"));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &LibavPlayerWorker::opened, this, &LibavPlayer::on_opened, Qt::QueuedConnection);
    connect(worker, &LibavPlayerWorker::frame, this, &LibavPlayer::on_frame, Qt::QueuedConnection);
    connect(worker, &LibavPlayerWorker::ended, this, &LibavPlayer::on_ended, Qt::QueuedConnection);
    thread.start();
}

LibavPlayer::~LibavPlayer()
{
    ++generation;
    QMetaObject::invokeMethod(
        worker, [w = worker]() { w->shut_down(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void LibavPlayer::set_source(const QString& new_path)
{
    path = new_path;
    const quint64 gen = ++generation;
    playing = false;
    position_ms = 0;
    duration_ms = 0;
    set_status(new_path.isEmpty() ? Status::NoMedia : Status::Loading);
    QMetaObject::invokeMethod(worker, [w = worker, gen, new_path]() { w->open(gen, new_path); });
}

void LibavPlayer::set_position(qint64 ms)
{
    if (path.isEmpty())
        return;
    position_ms = std::max<qint64>(0, ms);
    const quint64 gen = generation;
    QMetaObject::invokeMethod(worker, [w = worker, gen, ms]() { w->seek(gen, ms); });
}

void LibavPlayer::play()
{
    if (path.isEmpty() || media_status == Status::Invalid)
        return;
    if (media_status == Status::EndOfMedia) {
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
    pause();
    set_position(0);
}

void LibavPlayer::on_opened(quint64 gen, bool ok, qint64 duration)
{
    if (gen != generation)
        return;
    duration_ms = duration;
    if (!ok)
        playing = false;
    set_status(ok ? Status::Loaded : Status::Invalid);
}

void LibavPlayer::on_frame(quint64 gen, const QVideoFrame& frame, qint64 pts_ms)
{
    if (gen != generation)
        return;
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
