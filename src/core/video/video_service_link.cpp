// The deposition side of the video sources: a transcript linked to a
// source, the load file that times it, and the transcript and sync index the
// designation and transcript features read by source id.
#include "core/video/video_service.h"

#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/transcript/load_file_reader.h"
#include "core/engines/video_editor/playback_spans.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_match.h"
#include "core/engines/transcript/transcript_readers.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/engines/transcript/sync_index.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/unique_dest_path.h"
#include "core/storage/video_store.h"
#include "core/video/libav_reader.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <tuple>

using qh::transcript::SyncPoint;
using qh::transcript::TranscriptError;
using qh::transcript::TranscriptModel;
using qh::transcript::VideoSegment;

namespace {

// Keeps one Deposition record per source in m_depositions, holding the transcript model and the
// sync index, each with a flag that says it is settled. Linking and detection walk folders and
// parse files on job_pool, then queue their results back to the application's thread, where they
// are dropped if generation has changed. A link stores its paths in complete_link and replaces the
// whole record; otherwise model_for_source and sync_index_for_source fill it on first use. The
// remaining methods pass overlays, cuts, play spans and designation times on to the case database
// or its services.
Logger& logger = get_logger("core.video.video_service_link");

// Folder walks stop here: a share full of files never stalls a link.
constexpr int MAX_WALK_FILES = 4000;

// Never returns null or an empty model: a file that is too large or has no numbered lines throws
// TranscriptError, and the reader's own exceptions pass through. Messages carry the redacted path
// because they are shown to the user.
std::shared_ptr<const TranscriptModel> read_model_file(const QString& path)
{
    const QString shown = redact_path(path);
    // The reader opens the file and says why it cannot; only size is ours.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > VideoService::MAX_TRANSCRIPT_BYTES)
        throw TranscriptError(QStringLiteral("too_large"),
                              qh::tr("The transcript {name} is too large to read.", {{QStringLiteral("name"), shown}}));
    auto model = std::make_shared<TranscriptModel>(
        QFileInfo(path).absoluteFilePath(), qh::transcript::transcript_readers::read_transcript_model(path).lines());
    if (model->empty())
        throw TranscriptError(QStringLiteral("empty"),
                              qh::tr("The transcript {name} holds no numbered lines.",
                                     {{QStringLiteral("name"), shown}}));
    return model;
}

// The first "*.sbf" in sorted path order below the folder; folder links are
// not followed, so a walk never loops or leaves the tree.
QString first_load_file(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QStringList found;
    int seen = 0;
    QDirIterator walk(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The cap counts every file visited, not just the load files, so in a larger tree the result
    // is the first among those reached.
    while (walk.hasNext() && seen < MAX_WALK_FILES) {
        const QString path = walk.next();
        ++seen;
        if (path.endsWith(QLatin1String(".sbf"), Qt::CaseInsensitive))
            found << path;
    }
    // The iterator promises no order, so sorting makes the choice repeatable for the same set of
    // files. With nothing found, value(0) gives an empty string, which callers read as no load
    // file.
    found.sort();
    return found.value(0);
}

// The length is the latest end of any segment, whatever their order: one from 0 lasting 60000 and
// one from 60000 lasting 30000 give 90000. No segments gives nullopt, which keeps an unknown
// length apart from a length of 0.
std::optional<qint64> media_length(const QList<VideoSegment>& segments)
{
    if (segments.isEmpty())
        return std::nullopt;
    qint64 end = 0;
    for (const VideoSegment& s : segments)
        end = std::max(end, s.start_ms + s.duration_ms);
    return end;
}

// A file that cannot be opened, is over the size limit or fails to parse gives nullopt instead of
// an exception, so a bad load file costs the timing but not the transcript.
std::optional<qh::transcript::LoadFile> read_load(const QString& sbf_path)
{
    QFile file(sbf_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > qh::transcript::MAX_SVI_BYTES * 2)
        return std::nullopt;
    try {
        return qh::transcript::read_load_file(file.readAll(), sbf_path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("load file not read: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return std::nullopt;
    }
}

// How paths compare on this platform: Windows folds case and separators,
// elsewhere a path is its own key.
struct PathPolicy
{
    bool fold_case = false;

    static PathPolicy native()
    {
#ifdef Q_OS_WIN
        return PathPolicy{true};
#else
        return PathPolicy{false};
#endif
    }
    // Makes a path absolute and clean, with forward slashes. On Windows C:\Case\A.TXT and
    // c:/case/a.txt both become c:/case/a.txt. The cleaning works on the text alone, so a link and
    // its target keep different keys.
    QString key(const QString& path) const
    {
        const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
        return fold_case ? clean.toCaseFolded() : clean;
    }
    // Inside by whole components: "Depo2" does not lie in "Depo".
    bool lies_in(const QString& path_key, const QString& folder_key) const
    {
        // Both arguments must come from key(), or case and separators may differ. An empty folder
        // key, used when the source has no video, contains nothing.
        return !folder_key.isEmpty() && (path_key == folder_key || path_key.startsWith(folder_key + QLatin1Char('/')));
    }
};

} // namespace

// Filled by the link job on a pool thread and copied to complete_link on the application's thread.
// The model is set in any result that gets there, while segments and points may be empty, each
// without the other.
struct VideoService::LinkResult
{
    std::shared_ptr<const TranscriptModel> model;
    QList<VideoSegment> segments; // of the load file, names resolved beside it
    QList<SyncPoint> points;
    QString transcript_path;
    // Set only once the load file has been read, so a file that was found but failed to parse
    // leaves it empty.
    QString sbf_path;
};

// Gives the video path first and the transcript path second, both absolute. No case, no such
// source or a failed read gives two empty strings, so callers cannot tell these cases from a
// source without files.
QPair<QString, QString> VideoService::source_paths(const QString& source_id) const
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return {};
    std::optional<QVariantMap> row;
    try {
        row = db->video().get_video_source(source_id);
    } catch (const std::exception&) {
    }
    if (!row)
        return {};
    const QString folder = db->get_project_dir();
    const auto absolute = [&](const QString& key) {
        const QString ref = row->value(key).toString();
        // An empty reference is returned before it is resolved against the case folder, because
        // callers test the result with isEmpty() to learn whether a file is set.
        return ref.isEmpty() ? QString() : QDir::cleanPath(case_layout::from_document_ref(ref, folder));
    };
    return {absolute(QStringLiteral("video_path")), absolute(QStringLiteral("transcript_path"))};
}

// Files the transcript in the case, collects what the job needs from the database, then reads the
// files on the pool. The outcome arrives later as transcript_linked or transcript_link_failed,
// unless the case has changed meanwhile.
void VideoService::link_transcript(const QString& source_id, const QString& transcript_path)
{
    DatabaseManager* db = open_case();
    // Empty arguments return with no signal at all; past this point transcript_link_started comes
    // before any failure.
    if (source_id.isEmpty() || transcript_path.isEmpty())
        return;
    emit transcript_link_started(source_id);
    if (!db) {
        emit transcript_link_failed(source_id, qh::tr("Open a case to link a transcript."));
        return;
    }
    const QString given = QDir::cleanPath(QFileInfo(transcript_path).absoluteFilePath());
    // Stays at the given path if the file already lies in the case, is not a regular file, or
    // cannot be copied. A failed copy therefore still links, to the file where it is.
    QString filed = given;
    const QString folder = db->get_project_dir();
    if (!case_layout::is_inside_case(given, folder) && QFileInfo(given).isFile()) {
        try {
            filed = copy_file_exclusive(case_layout::ensure_bucket(folder, CaseBucket::Transcripts), given);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("transcript copy failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    // The job captures plain values only and does not touch the database, so everything it needs
    // from the case is read here, before it starts.
    const QString video_path = source_paths(source_id).first;
    QString stored_sbf;
    try {
        if (const auto row = db->video().get_video_source(source_id))
            if (const QString ref = row->value(QStringLiteral("sbf_path")).toString(); !ref.isEmpty())
                stored_sbf = case_layout::from_document_ref(ref, folder);
        // A transcript placed on its own may have brought its load file.
        if (stored_sbf.isEmpty()) {
            const QString filed_ref = case_layout::as_document_ref(filed, folder);
            // Takes the load file of the first other source that refers to the same transcript and
            // has one. The source's own row cannot match, as its sbf_path was just found empty.
            for (const QVariant& v : db->video().get_video_sources()) {
                const QVariantMap other = v.toMap();
                const QString ref = other.value(QStringLiteral("sbf_path")).toString();
                if (other.value(QStringLiteral("transcript_path")).toString() == filed_ref && !ref.isEmpty()) {
                    stored_sbf = case_layout::from_document_ref(ref, folder);
                    break;
                }
            }
        }
    } catch (const std::exception&) {
    }
    // Taken from the path given, not from the filed copy: only the transcript is copied into the
    // case, so a load file beside the original would not be found next to the copy.
    const QString transcript_folder = QFileInfo(given).absolutePath();
    const QString video_folder = video_path.isEmpty() ? QString() : QFileInfo(video_path).absolutePath();

    // The service may be destroyed while the job runs. The pointer is tested only inside the
    // queued call, on the application's thread, not on the pool thread.
    QPointer<VideoService> self(this);
    const quint64 job_generation = generation;
    // `last` ends the job: counted off even when its result is dropped.
    const auto deliver = [self, job_generation](auto work, bool last = false) {
        // Queued calls to qApp run on its thread in the order they were posted, so progress 10, 50
        // and 90 arrive before the final result.
        QMetaObject::invokeMethod(
            qApp,
            [self, job_generation, work, last]() {
                if (!self)
                    return;
                if (last)
                    --self->jobs_running;
                // A result for a case that is no longer open is dropped.
                if (self->generation == job_generation)
                    work(self.data());
            },
            Qt::QueuedConnection);
    };
    // Each way out of the job has to deliver exactly once with last set to true, or jobs_running
    // no longer returns to its earlier value. A new early return in the job needs the same.
    ++jobs_running;
    job_pool->start([deliver, source_id, filed, stored_sbf, transcript_folder, video_folder, video_path]() {
        deliver([source_id](VideoService* s) { emit s->transcript_link_progress(source_id, 10); });
        LinkResult result;
        result.transcript_path = filed;
        try {
            result.model = read_model_file(filed);
        } catch (const TranscriptError& e) {
            const QString message = e.message();
            deliver([source_id, message](VideoService* s) { emit s->transcript_link_failed(source_id, message); },
                    true);
            return;
        } catch (const std::exception& e) {
            const QString message = redact_text(QString::fromUtf8(e.what()));
            deliver([source_id, message](VideoService* s) { emit s->transcript_link_failed(source_id, message); },
                    true);
            return;
        }
        deliver([source_id](VideoService* s) { emit s->transcript_link_progress(source_id, 50); });
        // The stored load file wins while it still exists; next comes the transcript's folder,
        // then the video's. An empty video folder makes first_load_file return an empty string.
        QString sbf = stored_sbf;
        if (sbf.isEmpty() || !QFileInfo(sbf).isFile())
            sbf = first_load_file(transcript_folder);
        if (sbf.isEmpty())
            sbf = first_load_file(video_folder);
        if (!sbf.isEmpty())
            if (const std::optional<qh::transcript::LoadFile> load = read_load(sbf)) {
                result.sbf_path = sbf;
                // Points are kept before the segments are tried, so a failure there still leaves a
                // timed transcript.
                result.points = load->sync_points;
                try {
                    result.segments = VideoService::segments_from_load_file(sbf);
                } catch (const std::exception&) {
                    // Unsafe or unreadable segment names: timing only.
                }
            }
        deliver([source_id](VideoService* s) { emit s->transcript_link_progress(source_id, 90); });
        deliver([source_id, result](VideoService* s) { s->complete_link(source_id, result); }, true);
    });
}

// Runs on the application's thread. The paths are stored first; the cache, the record and the
// signals follow only if that succeeds, so a failed write leaves the earlier link in use.
void VideoService::complete_link(const QString& source_id, const LinkResult& result)
{
    DatabaseManager* db = open_case();
    if (!db)
        return;
    const QString folder = db->get_project_dir();
    try {
        // The source may have been deleted while the job was reading files.
        if (!db->video().get_video_source(source_id)) {
            emit transcript_link_failed(source_id, qh::tr("The video source is no longer in this case."));
            return;
        }
        // Without a load file an empty reference is written, which replaces any load file stored
        // by an earlier link.
        const QString sbf_ref = result.sbf_path.isEmpty() ? QString()
                                                          : case_layout::as_document_ref(result.sbf_path, folder);
        // The user's edited sync points stay stored, whatever load file is
        // linked: they time the source again the next time it is built.
        db->video().update_video_source(
            source_id,
            {{QStringLiteral("transcript_path"), case_layout::as_document_ref(result.transcript_path, folder)},
             {QStringLiteral("sbf_path"), sbf_ref}});
    } catch (const std::exception& e) {
        const QString why = redact_text(QString::fromUtf8(e.what()));
        logger.warning(QStringLiteral("link not stored: %1").arg(why));
        emit transcript_link_failed(source_id, why);
        return;
    }
    // A deposition without a video of its own plays the load file's files;
    // an imported video keeps playing its copy in the case.
    const bool has_own_video = !source_paths(source_id).first.isEmpty();
    bool segments_changed = false;
    if (!has_own_video && !result.segments.isEmpty()) {
        // Cached before the sync index is built below, since the index takes its length from
        // segments_of. A source already registered is registered again, so that playback also gets
        // the new segments.
        segment_cache.insert(source_id, result.segments);
        if (videos.memory().is_registered(source_id))
            videos.memory().register_source(source_id, QString(), result.segments);
        segments_changed = true;
    }
    Deposition record;
    record.model = result.model;
    // Both flags are set even when there are no points: a null sync_index with index_read set
    // means settled without timing, and later calls do not search again.
    record.model_read = true;
    record.index_read = true;
    if (!result.points.isEmpty())
        record.sync_index = std::make_shared<qh::transcript::SyncIndex>(result.points,
                                                                        media_length(segments_of(source_id)));
    m_depositions.insert(source_id, record);
    logger.info(QStringLiteral("transcript linked to %1 (%2 sync points)").arg(source_id).arg(result.points.size()));
    // Both signals follow the insert above, so a listener that asks for the model or the index at
    // once gets the new record.
    if (segments_changed)
        emit source_changed(source_id);
    emit transcript_linked(source_id);
}

// Only the transcript reference is cleared. The load file reference and the sync index stay, so
// the source keeps its timing.
void VideoService::unlink_transcript(const QString& source_id)
{
    DatabaseManager* db = open_case();
    if (source_id.isEmpty() || !db)
        return;
    try {
        db->video().update_video_source(source_id, {{QStringLiteral("transcript_path"), QString()}});
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("unlink not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return;
    }
    Deposition& record = deposition(source_id);
    record.model.reset();
    // Marks the missing model as settled, so model_for_source returns null without looking at the
    // database again.
    record.model_read = true;
    // The same signal serves linking and unlinking; a listener has to ask for the model, which is
    // null after an unlink.
    emit transcript_linked(source_id);
}

// An unknown id gets a default record on the spot, so merely asking for a record adds one to the
// map.
VideoService::Deposition& VideoService::deposition(const QString& source_id) { return m_depositions[source_id]; }

std::shared_ptr<const TranscriptModel> VideoService::model_for_source(const QString& source_id)
{
    Deposition& record = deposition(source_id);
    if (record.model_read)
        return record.model;
    const QString path = source_paths(source_id).second;
    if (path.isEmpty())
        return nullptr; // not settled: a link or a case may bring one
    // Set before the read, so a transcript that failed to parse is not read and logged again on
    // each call; a new link replaces the record.
    record.model_read = true;
    try {
        record.model = read_model_file(path);
    } catch (const TranscriptError& e) {
        logger.warning(QStringLiteral("transcript of a source not read: %1").arg(e.code()));
    }
    return record.model;
}

// Builds the index on first use from the points stored for the source, or from its load file if
// none are stored. Null means no case, no source or no timing.
std::shared_ptr<const qh::transcript::SyncIndex> VideoService::sync_index_for_source(const QString& source_id)
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return nullptr;
    Deposition& record = deposition(source_id);
    if (record.index_read)
        return record.sync_index;
    // Edited points override the load file's.
    QList<SyncPoint> points;
    try {
        for (const QVariant& v : db->video().get_sync_points(source_id)) {
            const QVariantMap p = v.toMap();
            points.append({p.value(QStringLiteral("page")).toInt(), p.value(QStringLiteral("line")).toInt(),
                           p.value(QStringLiteral("global_ms")).toLongLong()});
        }
        // The load file is opened only when no points are stored; the two sets are never mixed.
        if (points.isEmpty())
            if (const auto row = db->video().get_video_source(source_id))
                if (const QString ref = row->value(QStringLiteral("sbf_path")).toString(); !ref.isEmpty())
                    if (const auto load = read_load(case_layout::from_document_ref(ref, db->get_project_dir())))
                        points = load->sync_points;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("sync points not read: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    // Settled even when the read failed or found nothing, unlike model_for_source, which leaves a
    // missing path open. From then on only a link or a page move changes the answer.
    record.index_read = true;
    record.sync_index = points.isEmpty()
        ? nullptr
        : std::make_shared<qh::transcript::SyncIndex>(points, media_length(segments_of(source_id)));
    return record.sync_index;
}

void VideoService::auto_detect_transcript(const QString& source_id)
{
    if (source_id.isEmpty())
        return;
    const QString video_path = source_paths(source_id).first;
    // The order counts: the video's folder comes first, so its files are gathered before the
    // candidate cap can cut the search short. With no usable folder the list is empty and
    // detection ends without a match.
    QStringList roots;
    if (!video_path.isEmpty() && QFileInfo(QFileInfo(video_path).absolutePath()).isDir())
        roots << QFileInfo(video_path).absolutePath();
    if (DatabaseManager* db = open_case()) {
        const QString bucket = QDir(db->get_project_dir()).filePath(QStringLiteral("Transcripts"));
        if (QFileInfo(bucket).isDir() && !roots.contains(bucket))
            roots << bucket;
    }
    // Shared by the job and m_detect_cancels, so cancel_transcript_detect can reach a running job.
    // It is atomic because the two sides use different threads.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_detect_cancels.insert(source_id, cancel);
    emit transcript_detect_started(source_id);
    QPointer<VideoService> self(this);
    const quint64 job_generation = generation;
    const auto deliver = [self, job_generation](auto work) {
        QMetaObject::invokeMethod(
            qApp,
            [self, job_generation, work]() {
                if (self && self->generation == job_generation)
                    work(self.data());
            },
            Qt::QueuedConnection);
    };
    job_pool->start([deliver, source_id, video_path, roots, cancel]() {
        const auto finish = [deliver, source_id, cancel](const QString& path) {
            deliver([source_id, cancel, path](VideoService* s) {
                // A later detection for the same source puts its own flag in the map. Comparing
                // the pointers keeps the end of the older job from removing the newer flag.
                if (s->m_detect_cancels.value(source_id) == cancel)
                    s->m_detect_cancels.remove(source_id);
                // An empty path stands for no confident match, a cancelled search and a failed one
                // alike.
                emit s->transcript_detect_finished(source_id, path);
            });
        };
        try {
            const PathPolicy policy = PathPolicy::native();
            const QString video_folder = video_path.isEmpty() ? QString()
                                                              : policy.key(QFileInfo(video_path).absolutePath());
            QList<qh::transcript::transcript_match::Candidate> candidates;
            QSet<QString> seen;
            int walked = 0;
            for (const QString& root : roots) {
                // Top-down, each folder before the folders inside it. Once the
                // cap is reached, a later root still gives its first new file.
                QStringList folders{root};
                bool root_done = false;
                while (!folders.isEmpty() && !root_done) {
                    // Checked once per folder, so a cancel takes effect when the current folder is
                    // done.
                    if (cancel->load()) {
                        finish(QString());
                        return;
                    }
                    const QDir dir(folders.takeLast());
                    // Folder links are not followed: no loops, no leaving the tree.
                    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
                    // The list is used as a stack, popped from the end. Pushing subfolders A and B
                    // in reverse means that A, with all that lies in it, is searched before B.
                    for (auto sub = subs.crbegin(); sub != subs.crend(); ++sub)
                        folders << sub->absoluteFilePath();
                    const QFileInfoList entries = dir.entryInfoList(QDir::Files);
                    // Looked up once per folder and given to each of its candidates: a load file
                    // counts for transcripts in the same folder only, not for those below.
                    const bool has_sync = std::any_of(entries.begin(), entries.end(), [](const QFileInfo& f) {
                        return f.fileName().endsWith(QLatin1String(".sbf"), Qt::CaseInsensitive);
                    });
                    for (const QFileInfo& f : entries) {
                        const bool transcript = std::any_of(
                            qh::transcript::transcript_match::TRANSCRIPT_EXTENSIONS.begin(),
                            qh::transcript::transcript_match::TRANSCRIPT_EXTENSIONS.end(),
                            [&](const QString& ext) { return f.fileName().endsWith(ext, Qt::CaseInsensitive); });
                        const QString key = policy.key(f.absoluteFilePath());
                        // The roots can overlap, for example when the video lies inside the case's
                        // Transcripts folder; the key keeps a file from becoming a candidate
                        // twice.
                        if (!transcript || seen.contains(key))
                            continue;
                        seen.insert(key);
                        // Besides the path, a candidate records whether it lies in or below the
                        // video's folder and whether a load file sits beside it.
                        candidates.append({f.absoluteFilePath(), policy.lies_in(key, video_folder), has_sync});
                        if (candidates.size() >= MAX_WALK_FILES) {
                            root_done = true;
                            break;
                        }
                    }
                }
                ++walked;
                // Progress moves once per root and stops at 99: two roots give 50 and then 99. The
                // end is told by transcript_detect_finished, not by 100.
                const int percent = std::min(99, int(100 * walked / std::max<qsizetype>(1, roots.size())));
                deliver(
                    [source_id, percent](VideoService* s) { emit s->transcript_detect_progress(source_id, percent); });
            }
            const auto winner = qh::transcript::transcript_match::best(video_path, candidates);
            // A best match that is not confident is reported as none, so a weak guess is never
            // offered as the transcript.
            finish(winner && winner->is_confident() ? winner->path : QString());
        } catch (const std::exception& e) {
            logger.warning(
                QStringLiteral("transcript auto-detect failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
            // A failure also has to finish, or the caller would wait after
            // transcript_detect_started and the cancel flag would stay in the map.
            finish(QString());
        }
    });
}

void VideoService::cancel_transcript_detect(const QString& source_id)
{
    // An id with no running detection has no flag, and the call does nothing. The job itself still
    // reports the end, and a cancel that comes after its last folder no longer changes the result.
    if (const auto flag = m_detect_cancels.value(source_id))
        flag->store(true);
}

QList<qh::transcript::PageBand> VideoService::page_bands_for_source(const QString& source_id)
{
    const auto index = sync_index_for_source(source_id);
    if (!index || index->empty())
        return {};
    return qh::transcript::build_page_bands(index->points(), index->total_ms());
}

// Moves the start of one page and stores the whole set of points, which from then on takes
// precedence over the load file's.
bool VideoService::move_page_boundary(const QString& source_id, int page, qint64 new_ms)
{
    DatabaseManager* db = open_case();
    const auto index = sync_index_for_source(source_id);
    if (!db || !index || index->empty())
        return false;
    const QList<SyncPoint> moved = qh::transcript::move_page_start(index->points(), page, double(new_ms));
    Deposition& record = deposition(source_id);
    // Kept so that a failed transaction can put the record back as it was.
    const Deposition before = record;
    // Replaced before the transaction, so code run inside it that asks sync_index_for_source
    // already gets the moved points.
    record.sync_index = std::make_shared<qh::transcript::SyncIndex>(moved, media_length(segments_of(source_id)));
    record.index_read = true;
    QList<std::tuple<qint64, qint64, qint64>> rows;
    for (const SyncPoint& p : moved)
        rows.append({p.page, p.line, p.global_ms});
    try {
        // Points and the designations timed by them change together.
        db->run_in_transaction([&] {
            db->video().set_sync_points(source_id, rows);
            if (DesignationService* designations = context().designation_service)
                designations->resolve_ms_for_source(source_id);
        });
    } catch (const std::exception& e) {
        // Brings memory back in line with the database, which did not take the move.
        record = before;
        logger.warning(QStringLiteral("sync correction not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    emit sync_changed(source_id);
    emit clip_created(source_id);
    return true;
}

// Returns the new overlay's id, or nullopt if there is no case, no source or the write failed.
// Ends given in the wrong order are swapped: 5000 and 2000 are stored as 2000 and 5000. No signal
// is sent, so the caller has to refresh its own view.
std::optional<QString> VideoService::add_media_overlay(const QString& label, qint64 start_ms, qint64 end_ms,
                                                       const QString& reference, const QString& source_id)
{
    DatabaseManager* db = open_case();
    const QString source = source_id.isEmpty() ? active_source_id() : source_id;
    if (!db || source.isEmpty())
        return std::nullopt;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        db->video().add_media_overlay(id, source, label, reference, std::min(start_ms, end_ms),
                                      std::max(start_ms, end_ms));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("overlay not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return std::nullopt;
    }
    return id;
}

// The overlay is found by its id alone, without a source. True means that the write raised no
// exception.
bool VideoService::update_media_overlay(const QString& overlay_id, qint64 start_ms, qint64 end_ms)
{
    DatabaseManager* db = open_case();
    if (!db || overlay_id.isEmpty())
        return false;
    try {
        db->video().update_media_overlay(overlay_id, std::min(start_ms, end_ms), std::max(start_ms, end_ms));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("overlay window not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    return true;
}

QVariantList VideoService::list_media_overlays(const QString& source_id) const
{
    DatabaseManager* db = open_case();
    const QString source = source_id.isEmpty() ? active_source_id() : source_id;
    if (!db || source.isEmpty())
        return {};
    try {
        return db->video().get_media_overlays(source);
    } catch (const std::exception& e) {
        // Logged at debug level only, as a failed read looks to the caller like a source without
        // overlays.
        logger.debug(QStringLiteral("overlays unavailable: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

void VideoService::set_snips(const QString& source_id, const QList<qint64>& times_ms)
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return;
    try {
        db->video().set_snips(source_id, times_ms);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("cut list not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return;
    }
    // Sent only after the write succeeded. A failure is logged and nothing else, so a caller sees
    // it by the missing signal.
    emit snips_changed(source_id);
}

QList<std::pair<qint64, qint64>> VideoService::play_spans_for_source(const QString& source_id) const
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return {};
    try {
        return db->video().get_play_spans(source_id);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("play spans unavailable for %1: %2")
                         .arg(source_id, redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

bool VideoService::set_play_spans(const QString& source_id, const QList<std::pair<qint64, qint64>>& spans)
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return false;
    try {
        db->video().set_play_spans(source_id, spans);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("play spans not stored: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    // The same signal follows a page move, so a listener should reread the source's timing rather
    // than expect one new clip.
    emit clip_created(source_id);
    return true;
}

// Applies the cut to the spans now stored, writes the result back and returns that same list.
// Nullopt means that nothing was stored, while an empty list is a valid result.
std::optional<QList<std::pair<qint64, qint64>>> VideoService::cut_transcript_range(qint64 full_ms, qint64 cut_start,
                                                                                   qint64 cut_end,
                                                                                   const QString& source_id)
{
    const QString source = source_id.isEmpty() ? active_source_id() : source_id;
    if (!open_case() || source.isEmpty())
        return std::nullopt;
    const QList<std::pair<qint64, qint64>> after = qh::video_editor::spans::materialize_cut(
        full_ms, play_spans_for_source(source), cut_start, cut_end);
    if (!set_play_spans(source, after))
        return std::nullopt;
    return after;
}

QList<qint64> VideoService::snips_for_source(const QString& source_id) const
{
    DatabaseManager* db = open_case();
    if (!db)
        return {};
    try {
        QList<qint64> out = db->video().get_snips(source_id);
        // set_snips passes its times on in the order given, so they are sorted here and callers
        // can rely on ascending cuts.
        std::sort(out.begin(), out.end());
        return out;
    } catch (const std::exception& e) {
        logger.debug(
            QStringLiteral("snips unavailable for %1: %2").arg(source_id, redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

bool VideoService::update_designation(DesignationService& designations, const QString& designation_id, qint64 start_ms,
                                      qint64 end_ms, const QString& source_id)
{
    std::tie(start_ms, end_ms) = std::minmax(start_ms, end_ms);
    std::optional<DesignationService::LineSpan> cited;
    if (const auto index = sync_index_for_source(source_id); index && !index->empty()) {
        // The end is exclusive: the last line cited is the one playing just before it.
        const auto first = index->line_at(start_ms);
        // For 2000 to 5000 the line at 4999 is looked up, so a line that starts at 5000 is not
        // cited. The max keeps a span of no length from looking before its own start.
        const auto last = index->line_at(std::max(start_ms, end_ms - 1));
        // Lines are cited only when both ends fall on one. Otherwise cited stays empty and the
        // designation is moved by its times alone.
        if (first && last)
            cited = DesignationService::LineSpan{first->page, first->line, last->page, last->line};
    }
    return designations.move(designation_id, start_ms, end_ms, cited, source_id);
}

QString VideoService::active_source_id() const { return videos.active_source(); }

void VideoService::activate_source(const QString& source_id) { load_source(source_id); }

void VideoService::play_span(qint64 start_ms, qint64 end_ms) { videos.play_designation(start_ms, end_ms); }
