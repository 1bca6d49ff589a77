#pragma once

#include "core/video/video_surface.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class QVideoFrame;
class QVideoSink;

// The projector's video output surface: every decoded frame becomes a
// detached image copy for the callback, so the courtroom never holds a
// decoder's surface. A decoder feeds it as it feeds the canvas's video
// object: through its sink.
class ProjectorVideoRelay : public QObject, public VideoSinkProvider
{
    Q_OBJECT
    Q_INTERFACES(VideoSinkProvider)
public:
    using FrameCallback = std::function<void(const QImage&)>;

    explicit ProjectorVideoRelay(FrameCallback callback, QObject* parent = nullptr);

    Q_INVOKABLE void setVideoFrame(const QVideoFrame& frame);
    Q_INVOKABLE QVideoSink* videoSink() const;
    QVideoSink* video_sink() const override { return videoSink(); }

private:
    void deliver(const QVideoFrame& frame);

    FrameCallback callback;
    mutable QPointer<QVideoSink> sink;
};
