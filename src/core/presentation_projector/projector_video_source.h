#pragma once

#include <QObject>

// What the projector needs of the video transport: whether it plays, the
// playhead, and a place to subscribe an output surface. The video engine's
// facade is wrapped in one of these when it arrives.
class ProjectorVideoSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool is_playing() const = 0;
    // The surface receives frames through setVideoFrame or its videoSink().
    virtual void register_output_surface(QObject* surface) = 0;
    virtual void remove_surface(QObject* surface) = 0;

signals:
    void position_global_changed(int ms);
};
