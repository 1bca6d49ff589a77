#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

class MatrixSlideObjects;
class VideoControllerItem;
class VideoMemoryManager;

// Keeps timed overlays on every video object of a source, whatever the
// selection: the pool's playhead of each playing source moves that source's
// objects, and registrations or removals (a slide hydrating announces every
// object) schedule one restore of the stored overlays on the next turn.
class VideoOverlayBridge : public QObject
{
    Q_OBJECT

public:
    // The stored overlay rows of a source, `ref` already a usable path.
    using OverlayRows = std::function<QVariantList(const QString& source_id)>;

    VideoOverlayBridge(MatrixSlideObjects& registry, OverlayRows rows, QObject* parent = nullptr);

    void follow(VideoMemoryManager& pool);
    // Restores every source once; the number of objects restored.
    int restore_timed_content();

private:
    void schedule_restore();

    void track(VideoControllerItem* video);

    QPointer<MatrixSlideObjects> registry;
    OverlayRows overlay_rows;
    // The video copies registered so far: a restore visits these, not every
    // object of a slide of thousands.
    QList<QPointer<VideoControllerItem>> videos;
    bool restore_pending = false;
};
