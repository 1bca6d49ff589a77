#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>

#include <optional>

// Owns the frame the courtroom sees. A rendered frame is shown once no newer
// one has followed for the settle time; freeze holds the frame on screen;
// live video frames bypass the settle.
class ProjectorController : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_SETTLE_MS = 600;

    explicit ProjectorController(QObject* parent = nullptr, int settle_ms = DEFAULT_SETTLE_MS);

    const QImage& current_frame() const { return current; }
    bool is_frozen() const { return frozen; }
    bool is_settling() const { return settle.isActive(); }
    bool has_pending() const { return pending.has_value(); }

    void submit_frame(const QImage& image);
    void push_video_frame(const QImage& image);
    void freeze();
    void unfreeze();
    void force_commit();

signals:
    void frame_changed(const QImage& frame);
    void video_frame(const QImage& frame);

private:
    void commit();

    QImage current;
    std::optional<QImage> pending;
    bool frozen = false;
    QTimer settle;
};
