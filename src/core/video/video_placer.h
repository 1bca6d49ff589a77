#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CanvasObjectItem;
class ImportService;
class QThreadPool;
class VideoControllerItem;
class VideoService;

// Brings a video file onto the canvas: the video service imports it as a
// source (its copy goes into the case's Videos folder in the background and
// the object follows it there when it lands), and a video object bound to
// that source is placed on a fresh slide or on the current one, 640 x 360,
// centred and selected; its first frame is grabbed in the background as
// its poster. A file that is not a playable video is refused with "Failed to
// import: " and its name, and nothing is placed. GUI thread only.
class VideoPlacer : public QObject
{
    Q_OBJECT

public:
    VideoPlacer(ImportService& import, VideoService& videos, QObject* parent = nullptr);
    ~VideoPlacer() override;

    CanvasObjectItem* handle_media_import(const QString& video_path, bool on_current_slide);
    // A video with its transcript, placed as above; a pair imported before
    // is placed again on its source.
    CanvasObjectItem* handle_media_import(const QString& video_path, const QString& transcript_path,
                                          bool on_current_slide);
    // A transcript alone is kept as a source to pair later and placed
    // nowhere; its name is reported as imported. False when it was refused
    // (its reader's reason) or failed ("Failed to import: " and its name).
    bool import_transcript(const QString& transcript_path);
    // A deposition folder on a fresh slide; "Depo import failed: " and the
    // folder's name when it cannot be imported.
    CanvasObjectItem* handle_depo_import(const QString& folder);
    // A clip layer: a second object bound to the source from `in_ms` to
    // `out_ms`, named "Video: " and its label ("Clip 0:00:08–0:00:18" unless
    // `name` is given), without a file of its own, on a fresh slide and
    // selected; its poster is the source's first frame.
    CanvasObjectItem* handle_clip_layer(const QString& source_id, qint64 in_ms, qint64 out_ms,
                                        const QString& name = {});
    // A clip end as its label writes it: hours unpadded, then two-digit
    // minutes and seconds (the milliseconds dropped).
    static QString clip_label_time(qint64 ms);
    // Grabs the first frame of an object that has no poster yet (one that
    // came back with its slide), from its file or else its source's first
    // segment.
    void load_poster(VideoControllerItem* item);

signals:
    // A poster reached its object: what shows the slide draws it again.
    void poster_ready(VideoControllerItem* item);

private:
    void apply_poster(VideoControllerItem* item, const QString& file);
    void on_media_copied(const QString& source_id, const QString& copy, bool success);
    CanvasObjectItem* place(const QString& source_id, const QString& video_path, const QString& info,
                            bool on_current_slide, const QString& name);

    // First child: destroyed (and drained) before the carriers it feeds.
    QThreadPool* poster_pool = nullptr;
    QPointer<ImportService> import;
    QPointer<VideoService> videos;
    // Objects placed while their source's copy is on its way.
    QHash<QString, QList<QPointer<VideoControllerItem>>> m_awaiting_copy;
    // Objects whose first frame is being grabbed: asked once each.
    QList<QPointer<VideoControllerItem>> m_grabbing;
};
