#pragma once

#include <QObject>
#include <QtPlugin>

class QVideoSink;

// An object that shows a decoder's frames through a sink of its own (the
// canvas video object's live surface, the projector's relay). A QVideoSink
// is a surface by itself. `keep_aspect_ratio` is asked when the surface is
// added to a decoder.
class VideoSinkProvider
{
public:
    virtual ~VideoSinkProvider() = default;
    virtual QVideoSink* video_sink() const = 0;
    virtual void keep_aspect_ratio() {}
};

#define VideoSinkProvider_iid "org.quillharbor.VideoSinkProvider"
Q_DECLARE_INTERFACE(VideoSinkProvider, VideoSinkProvider_iid)

namespace video_surface {

// The sink frames of `surface` go to: the surface itself when it is a
// QVideoSink, else its provider's sink; none otherwise.
QVideoSink* frame_sink_of(QObject* surface);

} // namespace video_surface
