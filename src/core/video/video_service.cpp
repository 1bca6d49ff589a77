/*
 * Turns video files, transcripts and deposition folders into sources of the open case and keeps
 * those sources playable. An import checks its input, writes a database row under a fresh id, and
 * describes the media as a list of segments. Imports of video put that list in `segment_cache`,
 * from which `load_source` feeds the video manager; on a miss `segments_of` rebuilds it from the
 * row. Background copies and transcodes are remembered by path in the pending maps and end in
 * `replace_source_video`, which changes the file but keeps the source id. Leaving a case must go
 * through `reset`, since the caches and pending maps belong to one case.
 */
#include "core/video/video_service.h"

#include "core/canvas/identity/catalog_key.h"
#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/storage/database_manager.h"
#include "core/storage/storage_error.h"
#include "core/storage/unique_dest_path.h"
#include "core/storage/video_store.h"
#include "config/env_switches.h"
#include "core/engines/transcript/load_file_reader.h"
#include "core/engines/transcript/segment_path.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/video/libav_reader.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/video/media_copy_manager.h"
#include "core/registries/task_registry.h"
#include "core/video/transcode_manager.h"
#include "core/video/media_probe.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

using qh::transcript::VideoSegment;

namespace {

Logger& logger = get_logger("core.video.video_service");

// Size and the first MiB: enough to know a file imported before.
QString content_key(const QString& path)
{
    // Cheap even for a file of many gigabytes, but two files of equal size with the same first MiB
    // get the same key. A file that cannot be opened gives an empty string, which callers must not
    // take for a match.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(f.size()));
    // A shorter file is read to its end, so anything up to 1 MiB is hashed whole.
    hash.addData(f.read(1024 * 1024));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

VideoService::VideoService(VideoManager& manager, QObject* parent)
    : QObject(parent), videos(manager), job_pool(new QThreadPool(this))
{
    // At most two service jobs run at once; further ones queue in the pool.
    job_pool->setMaxThreadCount(2);
}

// Null covers both a missing manager and a manager without a project, so callers test one pointer.
// It is looked up at each call because the case can change between calls.
DatabaseManager* VideoService::open_case() const
{
    DatabaseManager* db = context().database_manager;
    return db && db->has_project() ? db : nullptr;
}

VideoService::Imported VideoService::import_media(const QString& video_path) { return import_media(video_path, false); }

VideoService::Imported VideoService::import_media_in_background(const QString& video_path)
{
    return import_media(video_path, true);
}

QString VideoService::filed_transcript_path(const QString& transcript_path) const
{
    DatabaseManager* db = open_case();
    // Made absolute and cleaned because `find_held_source` compares paths as plain strings.
    const QString given = QDir::cleanPath(QFileInfo(transcript_path).absoluteFilePath());
    if (!db || case_layout::is_inside_case(given, db->get_project_dir()))
        return given;
    // The name a copy would take; a byte-identical file already filed keeps its name.
    const QString bucket = case_layout::ensure_bucket(db->get_project_dir(), CaseBucket::Transcripts);
    return QDir::cleanPath(unique_dest_path(bucket, given).first);
}

// An empty `video_key` matches on the transcript alone, whatever video the source has. A caller
// that wants a video match must therefore make sure its key is not empty.
std::optional<QString> VideoService::find_held_source(const QString& filed_transcript, const QString& video_key) const
{
    DatabaseManager* db = open_case();
    if (!db || filed_transcript.isEmpty())
        return std::nullopt;
    const QString folder = db->get_project_dir();
    try {
        for (const QVariant& v : db->video().get_video_sources()) {
            const QVariantMap row = v.toMap();
            const QString ref = row.value(QStringLiteral("transcript_path")).toString();
            // The stored reference may be relative to the case folder, so it is made absolute and
            // cleaned before the comparison.
            if (ref.isEmpty() || QDir::cleanPath(case_layout::from_document_ref(ref, folder)) != filed_transcript)
                continue;
            if (!video_key.isEmpty() && row.value(QStringLiteral("content_hash")).toString() != video_key)
                continue;
            return row.value(QStringLiteral("source_id")).toString();
        }
    } catch (const std::exception& e) {
        // A failed lookup counts as "not held": the import goes on and makes a new source instead
        // of failing here.
        logger.debug(QStringLiteral("pair dedupe lookup failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    return std::nullopt;
}

VideoService::Imported VideoService::import_transcript(const QString& transcript_path)
{
    DatabaseManager* db = open_case();
    if (!db)
        throw StorageError(QStringLiteral("not_found"), QStringLiteral("no case is open"));
    if (!QFileInfo(transcript_path).isFile())
        throw StorageError(QStringLiteral("not_found"), QStringLiteral("no such transcript"));
    // The source found may have gained a video since, so the result is filled from what is stored
    // rather than left blank.
    if (const std::optional<QString> held = find_held_source(filed_transcript_path(transcript_path), QString())) {
        logger.info(QStringLiteral("import: reusing source for an already-imported deposition"));
        load_source(*held);
        return Imported{*held, video_file_of(*held), segments_of(*held)};
    }
    const QString filed = filed_transcript_path(transcript_path);
    const QString source_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The row names its filed transcript at once, so a second import finds
    // it before the link has read the file. The link files it (under that
    // name) and looks for its load file beside the original.
    db->video().add_video_source(source_id, QFileInfo(transcript_path).fileName(), QString(),
                                 case_layout::as_document_ref(filed, db->get_project_dir()), QString());
    // Comes after the row is written, as the link works on a source id that has to exist by then.
    link_transcript(source_id, transcript_path);
    return Imported{source_id, QString(), {}};
}

VideoService::Imported VideoService::import_pair_in_background(const QString& video_path,
                                                               const QString& transcript_path)
{
    DatabaseManager* db = open_case();
    if (!db)
        throw StorageError(QStringLiteral("not_found"), QStringLiteral("no case is open"));
    const QString key = content_key(QDir::cleanPath(QFileInfo(video_path).absoluteFilePath()));
    // Reuse needs three things: a readable key, a row with both transcript and key, and a video
    // file still on disk. Without the test for an empty key, an unreadable video would match any
    // source with this transcript. When one of them is missing, a new source is imported below.
    if (!key.isEmpty())
        if (const std::optional<QString> held = find_held_source(filed_transcript_path(transcript_path), key))
            if (const QString file = video_file_of(*held); !file.isEmpty() && QFileInfo(file).isFile()) {
                logger.info(QStringLiteral("import: reusing source for an already-imported deposition"));
                load_source(*held);
                return Imported{*held, file, segments_of(*held)};
            }
    // Creates the row that the update and the link below refer to; if it throws, no transcript is
    // attached to anything.
    Imported imported = import_media(video_path, true);
    const QString filed = filed_transcript_path(transcript_path);
    db->video().update_video_source(
        imported.source_id,
        {{QStringLiteral("transcript_path"), case_layout::as_document_ref(filed, db->get_project_dir())}});
    link_transcript(imported.source_id, transcript_path);
    return imported;
}

VideoService::Imported VideoService::import_media(const QString& video_path, bool copy_in_background)
{
    DatabaseManager* db = open_case();
    if (!db)
        throw StorageError(QStringLiteral("not_found"), QStringLiteral("no case is open"));
    QString reason;
    const std::optional<MediaFacts> facts = LibavReader::probe(video_path, &reason);
    // A length of zero is refused as well, since the single segment built below takes its length
    // from here. Thrown before a file is copied or a row written.
    if (!facts || facts->duration_ms <= 0)
        throw MediaUnreadable(reason.isEmpty() ? "no playable video" : reason.toStdString());
    const QString folder = db->get_project_dir();
    const QString absolute = QDir::cleanPath(QFileInfo(video_path).absoluteFilePath());
    const QString key = content_key(absolute);

    // Each import of a plain video is a source of its own (its own clips,
    // layers and sync); the file itself is filed once, an identical copy
    // being reused below.
    QString copy = absolute;
    const bool outside = !case_layout::is_inside_case(absolute, folder);
    // Only the foreground import waits for the copy. In the background case `copy` stays the
    // original path, so the row and the segment name the original until `on_media_copied` moves
    // them.
    if (outside && !copy_in_background)
        copy = copy_file_exclusive(case_layout::ensure_bucket(folder, CaseBucket::Videos), absolute);
    const QString source_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The key was taken from the original and also holds for the copy, whose bytes are the same;
    // `import_pair_in_background` later looks for it in this column.
    db->video().add_video_source(source_id, QFileInfo(absolute).fileName(), QString(), QString(), QString(), key,
                                 document_reference(copy, folder));
    // One segment spans the whole file: a video of 90000 ms gives {1, path, 0, 90000}.
    const QList<VideoSegment> segments{VideoSegment{1, QFileInfo(copy).absoluteFilePath(), 0, facts->duration_ms}};
    // Cached before `load_source`, which would otherwise probe the file a second time through
    // `segments_of`.
    segment_cache.insert(source_id, segments);
    load_source(source_id);
    logger.info(QStringLiteral("imported video %1 (%2 ms)").arg(redact_path(copy)).arg(facts->duration_ms));
    if (outside && copy_in_background) {
        const QString videos_folder = case_layout::ensure_bucket(folder, CaseBucket::Videos);
        // Queued before the copy starts, so its result finds the waiting source. The same file
        // imported twice during one copy makes a list of two but starts a single copy, and both
        // sources move when it lands.
        m_pending_copies[absolute] << source_id;
        if (m_pending_copies.value(absolute).size() == 1)
            media_copies().copy_async(absolute, videos_folder);
    }
    return Imported{source_id, copy, segments};
}

QList<VideoSegment> VideoService::segments_from_load_file(const QString& sbf_path)
{
    QFile file(sbf_path);
    if (QFileInfo(sbf_path).isDir() || !file.open(QIODevice::ReadOnly))
        throw DepoImportError(
            redact_text(
                QStringLiteral("invalid load file %1: %2")
                    .arg(sbf_path, QFileInfo(sbf_path).isDir() ? QStringLiteral("it is a folder") : file.errorString()))
                .toStdString());
    const qint64 cap = qh::transcript::MAX_SVI_BYTES * 2;
    // Checked before `readAll`, so an oversized file never gets into memory.
    if (file.size() > cap)
        throw DepoImportError("the load file is too large");
    QList<VideoSegment> segments;
    try {
        const qh::transcript::LoadFile load = qh::transcript::read_load_file(file.readAll(), sbf_path);
        const QString folder = QFileInfo(sbf_path).absolutePath();
        // Follows symbolic links to the real location, which lets the path check see where a
        // segment name leads. Qt gives an empty string for a file that does not exist.
        const auto canonical = [](const QString& path) { return QFileInfo(path).canonicalFilePath(); };
        for (VideoSegment s : load.segments) {
            s.filename = qh::transcript::resolve_segment_path(folder, s.filename, canonical);
            // A negative length becomes 0; a length of 0 or more is kept.
            s.duration_ms = std::max<qint64>(0, s.duration_ms);
            segments << s;
        }
    } catch (const qh::transcript::TranscriptError& e) {
        // Callers have one exception type to catch. A single refused segment name discards the
        // whole list, because nothing is returned from a partly read file.
        throw DepoImportError(redact_text(QString::fromUtf8(e.what())).toStdString());
    }
    return segments;
}

VideoService::Imported VideoService::import_depo(const QString& folder_path)
{
    DatabaseManager* db = open_case();
    if (!db)
        throw DepoImportError("no case is open");
    const QDir folder(QDir::cleanPath(QFileInfo(folder_path).absoluteFilePath()));
    if (!folder.exists())
        throw DepoImportError("the folder does not exist");
    QString transcript;
    // Looks at the folder's own files in name order and takes the first match. The test is
    // case-sensitive: "DoeASCII.txt" matches, "Doe_ascii.txt" does not.
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files, QDir::Name))
        if (f.fileName().endsWith(QLatin1String("ASCII.txt"))) {
            transcript = f.absoluteFilePath();
            break;
        }
    if (transcript.isEmpty())
        throw DepoImportError("no transcript ending in ASCII.txt");
    QStringList load_files;
    // Links to folders are not followed: a walk never leaves the package.
    QDirIterator walk(folder.path(), {QStringLiteral("*.sbf")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        load_files << walk.next();
    // The iterator promises no order, so sorting makes the choice repeatable. Whole paths are
    // compared: "a/z.sbf" comes before "b/a.sbf".
    load_files.sort();
    if (load_files.isEmpty())
        throw DepoImportError("no .sbf load file");
    const QString sbf = load_files.first();
    // Parsed before the row is added, so a bad load file leaves nothing in the database.
    const QList<VideoSegment> segments = segments_from_load_file(sbf);
    if (segments.isEmpty())
        throw DepoImportError("the load file names no video");
    const QString case_folder = db->get_project_dir();
    const QString source_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Nothing is copied: the row refers to the package's folder, transcript and load file where
    // they lie. No video path is stored, which is how `segments_of` knows to go by the load file.
    db->video().add_video_source(source_id, folder.dirName(), document_reference(folder.path(), case_folder),
                                 document_reference(transcript, case_folder), document_reference(sbf, case_folder));
    segment_cache.insert(source_id, segments);
    load_source(source_id);
    return Imported{source_id, QString(), segments};
}

// Empty for no case, an unknown id, a source without a video of its own, or a failed read; callers
// cannot tell these apart.
QString VideoService::video_file_of(const QString& source_id) const
{
    DatabaseManager* db = open_case();
    if (!db)
        return {};
    try {
        const std::optional<QVariantMap> row = db->video().get_video_source(source_id);
        if (!row)
            return {};
        const QString stored = row->value(QStringLiteral("video_path")).toString();
        if (stored.isEmpty())
            return {};
        // A received case's relative path is resolved in its own folder.
        return QDir::cleanPath(resolve_document_ref(stored));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("reading video source failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

QList<VideoSegment> VideoService::segments_of(const QString& source_id)
{
    // An empty result from a source without any file is not cached, so a transcript imported alone
    // is looked at again once it has a video.
    if (const auto cached = segment_cache.constFind(source_id); cached != segment_cache.constEnd())
        return *cached;
    // A deposition: its load file, resolved afresh (a received case finds
    // the package in its own folder). A video of its own wins: a load file
    // linked to it only times the transcript, and its segment names need
    // not lie beside it (a linked sync file is filed under Transcripts).
    const QString own_video = video_file_of(source_id);
    if (DatabaseManager* db = open_case(); db && own_video.isEmpty()) {
        std::optional<QVariantMap> row;
        try {
            row = db->video().get_video_source(source_id);
        } catch (const std::exception&) {
        }
        const QString sbf = row ? row->value(QStringLiteral("sbf_path")).toString() : QString();
        if (!sbf.isEmpty()) {
            try {
                const QList<VideoSegment> segments = segments_from_load_file(resolve_document_ref(sbf));
                segment_cache.insert(source_id, segments);
                return segments;
            } catch (const DepoImportError& e) {
                logger.warning(
                    QStringLiteral("Ignoring unreadable load file: %1").arg(QString::fromStdString(e.what())));
                // The failure is not cached, so a later call tries the load file again, for
                // example once its folder is reachable.
                return {};
            }
        }
    }
    const QString& file = own_video;
    if (file.isEmpty())
        return {};
    const std::optional<MediaFacts> facts = LibavReader::probe(file);
    if (!facts)
        return {};
    const QList<VideoSegment> segments{VideoSegment{1, file, 0, facts->duration_ms}};
    segment_cache.insert(source_id, segments);
    return segments;
}

QList<QPair<QString, qint64>> VideoService::segment_files(const QString& source_id)
{
    QList<QPair<QString, qint64>> out;
    for (const VideoSegment& s : segments_of(source_id))
        out << qMakePair(s.filename, s.duration_ms);
    return out;
}

bool VideoService::load_source(const QString& source_id)
{
    // Checked first, so a source with nothing to play leaves the active one as it is.
    const QList<VideoSegment> segments = segments_of(source_id);
    if (segments.isEmpty())
        return false;
    // Must be read before the switch below, after which the comparison would no longer show a
    // change. Loading the source that is already active emits nothing.
    const bool changed = videos.active_source() != source_id;
    // A registered source keeps its decoder where it is.
    if (!videos.memory().is_registered(source_id))
        videos.activate_source(source_id, QString(), segments);
    else
        videos.select_source(source_id);
    if (changed)
        emit active_source_changed(source_id);
    return true;
}

bool VideoService::replace_source_video(const QString& source_id, const QString& video_path)
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return false;
    const std::optional<MediaFacts> facts = LibavReader::probe(video_path);
    if (!facts || facts->duration_ms <= 0)
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(video_path).absoluteFilePath());
    try {
        if (!db->video().get_video_source(source_id))
            return false;
        // The row is written before the cache and the decoder are touched, so a failed write
        // leaves all three on the old file.
        db->video().update_video_source(
            source_id, {{QStringLiteral("video_path"), document_reference(absolute, db->get_project_dir())}});
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("repointing a source failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    const QList<VideoSegment> segments{VideoSegment{1, absolute, 0, facts->duration_ms}};
    // Without this, `segments_of` would keep answering with the old file. A source that has no
    // decoder yet picks the new list up from here when it is next loaded.
    segment_cache.insert(source_id, segments);
    m_depositions.remove(source_id); // timed against the old length
    // A live decoder loads the new file in place.
    if (videos.memory().is_registered(source_id))
        videos.memory().register_source(source_id, QString(), segments);
    // Emitted last, so listeners that ask for the file or the segments get the new ones.
    emit source_changed(source_id);
    return true;
}

bool VideoService::maybe_normalize(const QString& source_id, const QString& video_path)
{
    if (env_switches::video_transcode() != QLatin1String("1"))
        return false;
    DatabaseManager* db = open_case();
    if (!db)
        return false;
    const std::optional<media_probe::Facts> facts = media_probe::probe(video_path);
    if (!facts || !media_probe::needs_normalize(facts->video_codec))
        return false;
    const QString folder = case_layout::ensure_bucket(db->get_project_dir(), CaseBucket::Videos);
    // Built from the source id, the path is unique to each source and can serve as the key in
    // `m_pending_transcodes`.
    const QString output = QDir(folder).filePath(source_id + QStringLiteral(".work.webm"));
    // Recorded before the job starts, because the `normalized` handler finds the source only
    // through this entry.
    m_pending_transcodes.insert(output, source_id);
    transcodes().normalize_async(video_path, output, QFileInfo(video_path).fileName(), facts->duration_ms);
    return true;
}

TranscodeManager& VideoService::transcodes()
{
    if (!m_transcodes) {
        // The manager and its connection are made together and once; connecting on each call would
        // handle a result several times.
        m_transcodes = new TranscodeManager(context().status_snackbar, context().task_registry, this);
        connect(m_transcodes, &TranscodeManager::normalized, this,
                [this](const QString&, const QString& output, bool ok) {
                    // After `cancel_jobs` has cleared the map this gives an empty id, which is how
                    // a late result of the previous case is dropped.
                    const QString source_id = m_pending_transcodes.take(output);
                    if (source_id.isEmpty())
                        return;
                    // The source keeps its id (and so its transcript and
                    // sync); the objects keep naming the imported file.
                    const bool switched = ok && replace_source_video(source_id, output);
                    // Also emitted when the transcode or the switch failed, then with false.
                    emit normalized(source_id, output, switched);
                });
    }
    return *m_transcodes;
}

void VideoService::cancel_jobs()
{
    if (m_transcodes)
        m_transcodes->cancel_all();
    m_pending_transcodes.clear();
    // Jobs already running share the old flag and see it set. New jobs get a fresh flag; setting
    // the old one back to false instead would let cancelled jobs carry on.
    cancel_flag->store(true);
    cancel_flag = std::make_shared<std::atomic_bool>(false);
    ++generation;
}

void VideoService::shutdown()
{
    // Comes before the wait, so running jobs have been told to stop and the wait is not for their
    // full work.
    reset();
    job_pool->waitForDone();
    if (m_transcodes)
        m_transcodes->shutdown();
    if (m_copies)
        m_copies->shutdown();
}

void VideoService::reset()
{
    // Jobs are cancelled before the caches go, and the cleared pending maps leave late results
    // without a source to act on.
    cancel_jobs();
    // Copies of the case being left stop and leave nothing behind.
    if (m_copies)
        m_copies->cancel_all();
    m_pending_copies.clear();
    m_pending_merges.clear();
    segment_cache.clear();
    m_depositions.clear();
    videos.unload();
    videos.memory().teardown_all();
}

MediaCopyManager& VideoService::media_copies()
{
    if (!m_copies) {
        m_copies = new MediaCopyManager(context().status_snackbar, this);
        connect(m_copies, &MediaCopyManager::copied, this, &VideoService::on_media_copied);
    }
    return *m_copies;
}

void VideoService::on_media_copied(const QString& source, const QString& destination, bool success)
{
    // Merges waiting for the same file are finished first, whether the copy succeeded or not.
    finish_merges(source, destination, success);
    // Recorded before the signals below, so a listener to `media_copied` can already ask
    // `copied_from`.
    if (success && !destination.isEmpty())
        m_copy_origins.insert(QDir::cleanPath(destination), QDir::cleanPath(source));
    // Taking the list out lets a later import of the same original start a new copy.
    const QStringList waiting = m_pending_copies.take(source);
    for (const QString& source_id : waiting) {
        // Only a source still playing the original moves (a working copy
        // that landed first stays).
        const bool still_original = QDir::cleanPath(video_file_of(source_id)) == source;
        const bool moved = success && still_original && replace_source_video(source_id, destination);
        // Sent for each waiting source, moved or not, so that whoever waits for the copy can stop
        // waiting.
        emit media_copied(source_id, moved ? destination : QString(), moved);
    }
}

QString VideoService::copied_from(const QString& copy) const { return m_copy_origins.value(QDir::cleanPath(copy)); }

// Adds the transcodes without creating their manager; the copies held by `m_copies` are not added.
int VideoService::running_jobs() const { return jobs_running + (m_transcodes ? m_transcodes->running() : 0); }
