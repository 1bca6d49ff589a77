#include "core/presentation_projector/projector_video_relay.h"

#include <QVideoFrame>
#include <QVideoSink>

ProjectorVideoRelay::ProjectorVideoRelay(FrameCallback callback, QObject* parent)
    : QObject(parent), callback(std::move(callback)), sink(new QVideoSink(this))
{
    connect(sink, &QVideoSink::videoFrameChanged, this, &ProjectorVideoRelay::deliver);
}

void ProjectorVideoRelay::setVideoFrame(const QVideoFrame& frame) { deliver(frame); }

QVideoSink* ProjectorVideoRelay::videoSink() const { return sink; }

void ProjectorVideoRelay::deliver(const QVideoFrame& frame)
{
    if (!frame.isValid() || !callback)
        return;
    // toImage copies into main memory, whatever decoded the frame.
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    callback(image);
}
