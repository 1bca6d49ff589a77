#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class QVideoFrame;
class QVideoSink;

// The projector's video output surface: every decoded frame becomes a
// detached image copy for the callback, so the courtroom never holds a
// decoder's surface.
class ProjectorVideoRelay : public QObject
{
    Q_OBJECT
public:
    using FrameCallback = std::function<void(const QImage&)>;

    explicit ProjectorVideoRelay(FrameCallback callback, QObject* parent = nullptr);

    Q_INVOKABLE void setVideoFrame(const QVideoFrame& frame);
    Q_INVOKABLE QVideoSink* videoSink() const;

private:
    void deliver(const QVideoFrame& frame);

    FrameCallback callback;
    mutable QPointer<QVideoSink> sink;
};
