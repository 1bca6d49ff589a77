#pragma once

#include "core/engines/transcript/page_band.h"
#include "core/engines/video_editor/layer_model.h"
#include "core/engines/transcript/video_segment.h"
#include "core/services/designation/deposition_sources.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QThreadPool;

class DatabaseManager;
class DesignationService;
class VideoControllerItem;
class MediaCopyManager;
class TranscodeManager;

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
class VideoService : public QObject, public DepositionSources, public ReelPlayer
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
    // The same, but a file outside the case plays where it is while its copy
    // goes into Videos in the background (progress on the status bar); the
    // source moves to the copy when it lands (`media_copied`). A failed or
    // cancelled copy loses nothing: the source keeps the original file.
    Imported import_media_in_background(const QString& video_path);
    // The background copies of the open case (made on first use).
    MediaCopyManager& media_copies();
    // A deposition folder: a transcript "*ASCII.txt" directly in it and a
    // ".sbf" load file anywhere below (folder links are not followed). The
    // load file's segment names are untrusted: one that is absolute, climbs
    // out, names a drive or a protocol, or leads out of the load file's
    // folder through a link refuses the whole import, storing nothing.
    // Throws DepoImportError.
    Imported import_depo(const QString& folder);
    // A transcript alone, kept as a source without segments to pair with a
    // video later; filed into Transcripts like a linked one.
    // The same transcript imported again (the same file, or a byte-identical
    // one filed under the same name) gives back the first source.
    Imported import_transcript(const QString& transcript_path);
    // A video with its transcript, the video copied in the background as
    // above; a pair imported before (the same transcript and the same video
    // bytes) gives back its source.
    Imported import_pair_in_background(const QString& video_path, const QString& transcript_path);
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

    // With QH_VIDEO_TRANSCODE=1 and a codec that decodes or seeks badly, a
    // VP9 working copy is made in the case's Videos folder (named by the
    // source id) in the background and the source is pointed at it. True
    // when a transcode was started.
    bool maybe_normalize(const QString& source_id, const QString& video_path);
    // Background jobs still running (transcodes, transcript reads).
    int running_jobs() const;
    // The working-copy transcodes of the open case (made on first use).
    TranscodeManager& transcodes();

    // Attaches (or replaces) the source's transcript. The transcript is read,
    // and the load file found (the row's, else the first "*.sbf" below the
    // transcript's folder, else below the video's), on the service's pool;
    // the result lands through transcript_linked or transcript_link_failed.
    void link_transcript(const QString& source_id, const QString& transcript_path);
    // Clears the transcript; the load file and the sync points stay.
    void unlink_transcript(const QString& source_id);
    // (video path, transcript path) of the stored row, absolute; empty when unknown.
    QPair<QString, QString> source_paths(const QString& source_id) const;

    // For the inspector's video section. Whether a file lies in the case's
    // Videos folder; points a video at another existing local file (its
    // source keeps id, transcript and sync); copies its file into the case
    // in the background and swaps to the copy. False: nothing was done.
    bool is_in_project(const QString& path) const;
    // The file a case copy that has landed was made from (clean absolute
    // paths; empty for any other file): the two hold the same bytes.
    QString copied_from(const QString& copy) const;
    bool repoint_video(VideoControllerItem* video, const QString& new_path);
    bool merge_video_to_project(VideoControllerItem* video);

    // Looks for the transcript of the source's video: its folder, then the
    // case's Transcripts folder (links not followed, 4000 candidates at
    // most); the best confident match arrives by transcript_detect_finished
    // ('' for none). Never links.
    void auto_detect_transcript(const QString& source_id);
    // The running search ends before its next folder with ''.
    void cancel_transcript_detect(const QString& source_id);

    // The page bands of the source's sync points; empty without timing.
    QList<qh::transcript::PageBand> page_bands_for_source(const QString& source_id);
    // A page's start dragged to `new_ms`: the points are stored (they now
    // override the load file) and the source's designations re-timed, in one
    // transaction. False when the source has no timing.
    bool move_page_boundary(const QString& source_id, int page, qint64 new_ms);
    // A designation band dragged to `start_ms`..`end_ms`: written through
    // `designations`, its page:line citation re-derived from the new times
    // where the source is synced (the times alone otherwise). False when the
    // designation is unknown or not stored.
    bool update_designation(DesignationService& designations, const QString& designation_id, qint64 start_ms,
                            qint64 end_ms, const QString& source_id);
    // Media overlays: an image or document shown over the video from
    // `start_ms` to `end_ms` (ordered here). An empty source is the active
    // one; the add answers the new id, or none without a case or a source
    // (or when the row was not written); the update answers false when it
    // was not written. No overlay operation emits: the editor re-reads the
    // rows and hands them to the video object itself.
    std::optional<QString> add_media_overlay(const QString& label, qint64 start_ms, qint64 end_ms,
                                             const QString& reference = {}, const QString& source_id = {});
    bool update_media_overlay(const QString& overlay_id, qint64 start_ms, qint64 end_ms);
    QVariantList list_media_overlays(const QString& source_id = {}) const;
    // The razor's cut list of the source, ascending whole ms.
    void set_snips(const QString& source_id, const QList<qint64>& times_ms);
    QList<qint64> snips_for_source(const QString& source_id) const;
    // The transcript layer's cut: `cut_start`..`cut_end` stops playing (the
    // sync is untouched, designations keep every field). Gives the spans that
    // now play, or nothing without a case, a source or a stored result.
    std::optional<QList<std::pair<qint64, qint64>>> cut_transcript_range(qint64 full_ms, qint64 cut_start,
                                                                         qint64 cut_end, const QString& source_id = {});
    // The stored play spans (empty: never cut); `set_play_spans` replaces
    // them (false when not stored) and announces the source's clips changed.
    QList<std::pair<qint64, qint64>> play_spans_for_source(const QString& source_id) const;
    bool set_play_spans(const QString& source_id, const QList<std::pair<qint64, qint64>>& spans);

    // The source's transcript and timing: the linked record, else the row's
    // transcript file and its stored sync points (edits), else the load
    // file's points. Null when there is none.
    std::shared_ptr<const qh::transcript::SyncIndex> sync_index_for_source(const QString& source_id) override;
    std::shared_ptr<const qh::transcript::TranscriptModel> model_for_source(const QString& source_id) override;

    // The video editor's layer stack of the source (the active one when
    // empty), built fresh from the case file; empty without a case or source.
    qh::video_editor::LayerStack layer_stack(const QString& source_id = {}, std::optional<qint64> full_ms = {});
    // Stores the stack's layers (one transaction). False, with the reason,
    // when there is no case or source or the write failed.
    bool save_layer_edits(qh::video_editor::LayerStack& stack, const QString& source_id = {}, QString* error = nullptr);
    // Edits addressed by ids, so undo can replay them without a widget. Each
    // loads a fresh stack, changes one thing, saves and signals; false (and
    // no signal) without a case or source, for an unknown layer or clip, or
    // when the write failed. Bands of projection layers are derived and
    // cannot be stored: their clip edits answer false.
    bool set_layer_order(const QString& source_id, const QStringList& layer_ids);
    bool set_layer_visible(const QString& source_id, const QString& layer_id, bool visible);
    bool set_layer_name(const QString& source_id, const QString& layer_id, const QString& name);
    bool set_layer_clip_range(const QString& source_id, const QString& layer_id, const QString& clip_id, qint64 in_ms,
                              qint64 out_ms);
    // The undo of a split: the tail goes, the kept clip gets the span.
    bool merge_layer_clip(const QString& source_id, const QString& layer_id, const QString& kept_id,
                          const QString& tail_id, qint64 in_ms, qint64 out_ms);
    // The tail id is the caller's (an undo command remembers it).
    bool split_layer_clip(const QString& source_id, const QString& layer_id, const QString& clip_id,
                          const QString& tail_id, qint64 at_ms);

    // The courtroom reel plays on the active source.
    QString active_source_id() const override;
    void activate_source(const QString& source_id) override;
    void play_span(qint64 start_ms, qint64 end_ms) override;

    // Files larger than this are refused before they are read.
    static constexpr qint64 MAX_TRANSCRIPT_BYTES = 64LL * 1024 * 1024;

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
    // A background copy (an import's or a merge's) landed, `copy` being its
    // path, or failed; the objects already name the copy.
    void media_copied(const QString& source_id, const QString& copy, bool success);
    void sync_changed(const QString& source_id);
    void clip_created(const QString& source_id);
    void snips_changed(const QString& source_id);
    void transcript_detect_started(const QString& source_id);
    void transcript_detect_progress(const QString& source_id, int percent);
    void transcript_detect_finished(const QString& source_id, const QString& path);
    void transcript_link_started(const QString& source_id);
    void transcript_link_progress(const QString& source_id, int percent);
    void transcript_linked(const QString& source_id);
    void transcript_link_failed(const QString& source_id, const QString& message);
    void layers_changed(const QString& source_id);
    void layer_clips_changed(const QString& source_id);

private:
    DatabaseManager* open_case() const;
    using LayerEdit = std::function<bool(qh::video_editor::LayerStack&)>;
    bool edit_layers(const QString& source_id, const LayerEdit& edit, bool clips);

    void cancel_jobs();
    // Where the transcript lies once the link has filed it into Transcripts
    // (itself when already in the case).
    QString filed_transcript_path(const QString& transcript_path) const;
    // The first stored source with that filed transcript and, when a key
    // is given, that video content.
    std::optional<QString> find_held_source(const QString& filed_transcript, const QString& video_key) const;
    Imported import_media(const QString& video_path, bool copy_in_background);
    void on_media_copied(const QString& source, const QString& destination, bool success);
    void finish_merges(const QString& source, const QString& destination, bool success);

    struct Deposition
    {
        std::shared_ptr<const qh::transcript::TranscriptModel> model;
        std::shared_ptr<const qh::transcript::SyncIndex> sync_index;
        bool model_read = false;
        bool index_read = false;
    };
    struct LinkResult;
    void complete_link(const QString& source_id, const LinkResult& result);
    Deposition& deposition(const QString& source_id);

    VideoManager& videos;
    QHash<QString, QList<qh::transcript::VideoSegment>> segment_cache;
    QHash<QString, Deposition> m_depositions;
    QHash<QString, std::shared_ptr<std::atomic_bool>> m_detect_cancels;
    QThreadPool* job_pool = nullptr;
    // Set for every job of one case; a case change sets it and makes a new one.
    std::shared_ptr<std::atomic_bool> cancel_flag = std::make_shared<std::atomic_bool>(false);
    quint64 generation = 0;
    int jobs_running = 0;
    MediaCopyManager* m_copies = nullptr;
    TranscodeManager* m_transcodes = nullptr;
    // Working copy being made -> the source it is for.
    QHash<QString, QString> m_pending_transcodes;
    // Original file (clean absolute path) -> sources waiting for its copy.
    QHash<QString, QStringList> m_pending_copies;
    // Case copy that landed -> the original it was made from.
    QHash<QString, QString> m_copy_origins;
    // The same for "Merge to project": the objects follow the copy.
    struct PendingMerge
    {
        QString source_id;
        QPointer<VideoControllerItem> item;
    };
    QHash<QString, QList<PendingMerge>> m_pending_merges;
};
