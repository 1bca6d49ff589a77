#pragma once

#include "core/engines/transcript/video_segment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

class QThreadPool;

class DatabaseManager;

// A deposition folder that cannot be imported; the message says why
// (English, for the log).
class DepoImportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
class VideoManager;

// A video file that holds no decodable video stream; the message is the
// user-facing reason.
class MediaUnreadable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The open case's video sources: each a row of `video_sources` whose video
// file lies in the case's Videos folder (stored relative to the case, so a
// moved or received case still finds it). Builds the segment list a decoder
// plays from the file itself and makes sources active on the facade. Resets
// the pool whenever a case opens. GUI thread only.
class VideoService : public QObject
{
    Q_OBJECT

public:
    struct Imported
    {
        QString source_id;
        QString video_path; // the copy in the case
        QList<qh::transcript::VideoSegment> segments;
    };

    VideoService(VideoManager& manager, QObject* parent = nullptr);

    // Copies the video into the case's Videos folder (a file already there,
    // or a byte-identical copy of it, is reused with its source), stores the
    // source row and makes it active. Throws MediaUnreadable for a file
    // without a decodable video stream and StorageError without a case.
    Imported import_media(const QString& video_path);
    // A deposition folder: a transcript "*ASCII.txt" directly in it and a
    // ".sbf" load file anywhere below (folder links are not followed). The
    // load file's segment names are untrusted: one that is absolute, climbs
    // out, names a drive or a protocol, or leads out of the load file's
    // folder through a link refuses the whole import, storing nothing.
    // Throws DepoImportError.
    Imported import_depo(const QString& folder);
    // The load file's segments with every file name resolved inside its
    // folder; throws DepoImportError on a refused or unreadable file.
    static QList<qh::transcript::VideoSegment> segments_from_load_file(const QString& sbf_path);

    // (full path, duration ms) of each segment in order; empty when unknown.
    QList<QPair<QString, qint64>> segment_files(const QString& source_id);
    QList<qh::transcript::VideoSegment> segments_of(const QString& source_id);
    QString video_file_of(const QString& source_id) const;
    // Registers the source with the pool and makes it the active one; false
    // when it has no playable file.
    bool load_source(const QString& source_id);
    // Points the source at another file (one segment of its probed length);
    // the decoder reloads it. False, changing nothing, for a file that is
    // not a playable video.
    bool replace_source_video(const QString& source_id, const QString& video_path);
    // Drops the source's row and its decoder.
    void discard_source(const QString& source_id);

    // With QH_VIDEO_TRANSCODE=1 and a codec that decodes or seeks badly, a
    // VP9 working copy is made in the case's Videos folder (named by the
    // source id) in the background and the source is pointed at it. True
    // when a transcode was started.
    bool maybe_normalize(const QString& source_id, const QString& video_path);
    // Background jobs still running (transcodes).
    int running_jobs() const { return jobs_running; }

    // A case was opened or closed: every decoder and cached list goes, and
    // background jobs are cancelled (their ffmpeg killed, their results
    // dropped).
    void reset();
    // The process ends: reset, then wait for the job threads.
    void shutdown();

signals:
    void active_source_changed(const QString& source_id);
    void source_changed(const QString& source_id);
    // A working copy finished (or failed) for the source.
    void normalized(const QString& source_id, const QString& output_path, bool success);

private:
    DatabaseManager* open_case() const;

    void cancel_jobs();

    VideoManager& videos;
    QHash<QString, QList<qh::transcript::VideoSegment>> segment_cache;
    QThreadPool* job_pool = nullptr;
    // Set for every job of one case; a case change sets it and makes a new one.
    std::shared_ptr<std::atomic_bool> cancel_flag = std::make_shared<std::atomic_bool>(false);
    quint64 generation = 0;
    int jobs_running = 0;
};
