/*
 * Files transcript documents in the open case as video source rows and hands out their parsed
 * models and sync indexes by source id. Registering validates the file, copies it into the case if
 * it lies outside, then reuses or adds a row. Models are cached per source id, and that cache is
 * valid for one database connection only, so the methods that use it first check the connection
 * token. Sync indexes are not cached.
 */
#include "core/transcript_object/transcript_sources.h"

#include "core/case/case_layout.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_readers.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/unique_dest_path.h"
#include "core/storage/video_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

Logger& logger = get_logger("core.canvas.transcript_object.transcript_sources");

using qh::transcript::TranscriptError;

} // namespace

TranscriptSources::TranscriptSources(DatabaseManager* manager, QObject* parent) : QObject(parent), db(manager) {}

// Must run before the cache is read or filled. A changed connection token empties it, so a model
// from one case is not served in another; with no database the token counts as 0.
void TranscriptSources::forget_other_case()
{
    const quint64 now = db ? db->core().connection_token() : 0;
    if (now != token) {
        token = now;
        models.clear();
    }
}

// A file of exactly 64 MiB (67108864 bytes) is still read, and one byte more is refused.
std::shared_ptr<const qh::transcript::TranscriptModel> TranscriptSources::read_model(const QString& path) const
{
    // The reader opens the file and says why it cannot; only size is ours.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > MAX_TRANSCRIPT_BYTES)
        throw TranscriptError(QStringLiteral("too_large"),
                              qh::tr("The transcript {name} is too large to read.",
                                     {{QStringLiteral("name"), redact_path(path)}}));
    // The lines are wrapped in a model that carries the absolute path, whatever form of path was
    // passed in.
    auto model = std::make_shared<qh::transcript::TranscriptModel>(
        QFileInfo(path).absoluteFilePath(), qh::transcript::transcript_readers::read_transcript_model(path).lines());
    // A file that parses but yields no lines is an error too, so a model returned from here has at
    // least one line.
    if (model->empty())
        throw TranscriptError(QStringLiteral("empty"),
                              qh::tr("The transcript {name} holds no numbered lines.",
                                     {{QStringLiteral("name"), redact_path(path)}}));
    return model;
}

QString TranscriptSources::register_transcript(const QString& path)
{
    forget_other_case();
    if (!db || !db->has_project())
        throw TranscriptError(QStringLiteral("no_case"), qh::tr("Open a case to place a transcript."));
    // Checked before anything is filed or stored.
    std::shared_ptr<const qh::transcript::TranscriptModel> model = read_model(path);
    const QString folder = db->get_project_dir();
    // A file already inside the case is used where it lies, and then no load file is searched for.
    QString filed = path;
    QString load_ref;
    if (!case_layout::is_inside_case(path, folder)) {
        // From here on the path the copy returned is used, not the original, because the stored
        // reference has to point inside the case.
        filed = copy_file_exclusive(case_layout::ensure_bucket(folder, file_format_registry::bucket_for(path)), path);
        // The load file beside it times it: a copy travels with the transcript,
        // so a later link to a video finds it.
        QStringList beside = QFileInfo(path).absoluteDir().entryList({QStringLiteral("*.sbf")}, QDir::Files,
                                                                     QDir::Name);
        // Only the first match by name is taken: with a.sbf and b.sbf in the folder, a.sbf is
        // copied, whatever the transcript is called.
        if (!beside.isEmpty()) {
            // A load file that cannot be copied costs only a warning; the transcript is still
            // filed, with an empty load reference.
            try {
                const QString copy = copy_file_exclusive(QFileInfo(filed).absolutePath(),
                                                         QFileInfo(path).absoluteDir().filePath(beside.first()));
                load_ref = case_layout::as_document_ref(copy, folder);
            } catch (const std::exception&) {
                logger.warning(QStringLiteral("the load file beside a transcript was not filed"));
            }
        }
    }
    // Rows hold paths as document references, so the filed path is converted to the same form
    // before comparing. A match returns the existing id and refreshes its cached model instead of
    // adding a second row.
    const QString ref = case_layout::as_document_ref(filed, folder);
    for (const QVariant& v : db->video().get_video_sources()) {
        const QVariantMap row = v.toMap();
        if (row.value(QStringLiteral("transcript_path")).toString() == ref) {
            const QString id = row.value(QStringLiteral("source_id")).toString();
            models.insert(id, model);
            return id;
        }
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The display name drops only the last suffix: "smith.vol1.txt" becomes "smith.vol1". The
    // model is cached after the row is added, so a failed insert leaves no entry behind.
    db->video().add_video_source(id, QFileInfo(filed).completeBaseName(), QString(), ref, load_ref);
    models.insert(id, model);
    logger.info(QStringLiteral("transcript %1 filed as a source").arg(redact_path(filed)));
    return id;
}

std::shared_ptr<const qh::transcript::TranscriptModel> TranscriptSources::model_for_source(const QString& source_id)
{
    forget_other_case();
    // A cached model is returned without looking at the row or the file again.
    if (const auto it = models.constFind(source_id); it != models.constEnd())
        return *it;
    if (!db || !db->has_project())
        return nullptr;
    const std::optional<QVariantMap> row = db->video().get_video_source(source_id);
    if (!row)
        return nullptr;
    const QString ref = row->value(QStringLiteral("transcript_path")).toString();
    if (ref.isEmpty())
        return nullptr;
    // An unreadable file answers null like an unknown source. The failure is not cached, so the
    // next call tries the file again.
    try {
        auto model = read_model(case_layout::from_document_ref(ref, db->get_project_dir()));
        models.insert(source_id, model);
        return model;
    } catch (const TranscriptError& e) {
        logger.warning(QStringLiteral("transcript of a source not read: %1").arg(e.code()));
        return nullptr;
    }
}

// Built afresh from the stored points on each call, so points added later are seen by the next
// caller. A source without points answers null, not an empty index.
std::shared_ptr<const qh::transcript::SyncIndex> TranscriptSources::sync_index_for_source(const QString& source_id)
{
    if (!db || !db->has_project())
        return nullptr;
    QList<qh::transcript::SyncPoint> points;
    for (const QVariant& v : db->video().get_sync_points(source_id)) {
        const QVariantMap p = v.toMap();
        points.append({p.value(QStringLiteral("page")).toInt(), p.value(QStringLiteral("line")).toInt(),
                       p.value(QStringLiteral("global_ms")).toLongLong()});
    }
    if (points.isEmpty())
        return nullptr;
    return std::make_shared<qh::transcript::SyncIndex>(points);
}
