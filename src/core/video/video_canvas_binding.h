#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class CanvasObjectItem;
class QWidget;
class MatrixSlideObjects;
class VideoManager;
class VideoService;

// Until the video editor exists, the canvas drives playback itself: a video
// object selected alone becomes the bound surface of its source (frames at
// once, its clip range applied), and Space on the canvas plays or pauses
// the active source.
class VideoCanvasBinding : public QObject
{
    Q_OBJECT

public:
    VideoCanvasBinding(VideoService& service, VideoManager& manager, QObject* parent = nullptr);

    void watch_selection(MatrixSlideObjects* registry);
    // The canvas view (and its viewport) whose Space key toggles playback.
    void watch_keys(QWidget* view);
    void bind(CanvasObjectItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<VideoService> service;
    VideoManager& manager;
};
