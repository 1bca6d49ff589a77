#include "core/presentation_projector/projector_video_relay.h"

#include <QVideoFrame>
#include <QVideoSink>

ProjectorVideoRelay::ProjectorVideoRelay(FrameCallback callback, QObject* parent)
    : QObject(parent), callback(std::move(callback))
{
}

void ProjectorVideoRelay::setVideoFrame(const QVideoFrame& frame) { deliver(frame); }

// Made when a decoder first asks for it: a sink loads the media back end,
// which the start of the program need not wait for.
QVideoSink* ProjectorVideoRelay::videoSink() const
{
    if (!sink) {
        auto* self = const_cast<ProjectorVideoRelay*>(this);
        sink = new QVideoSink(self);
        connect(sink, &QVideoSink::videoFrameChanged, self, &ProjectorVideoRelay::deliver);
    }
    return sink;
}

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
