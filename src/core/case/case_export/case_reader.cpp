/*
 * Reads a project file without opening the original as a database, and builds a snapshot of the
 * case's depositions, documents and counts. read_snapshot() sets the case folder and name, then
 * open_readonly() lends it a connection to a temporary copy for the length of one callback.
 * Inside, read_into() goes from depositions to catalogued exhibits to files found in the bucket
 * folders. A shared set of path keys carries through these stages, so a file claimed earlier is
 * not listed again later. Storage and file system failures leave as CaseReadError with redacted
 * detail.
 */
#include "core/case/case_export/case_reader.h"

#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/designation/designation_report.h"
#include "core/storage/private_files.h"
#include "core/storage/part_file.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>

using case_export::CaseSnapshot;
using case_export::DepositionRow;
using case_export::DocumentRow;
using case_export::ExportClass;

namespace case_reader {

namespace {

// One of these is enough for a file to count as a project; open_readonly() refuses a database that
// has none of them.
const QStringList EXPECTED_TABLES = {QStringLiteral("exhibits"), QStringLiteral("video_sources"),
                                     QStringLiteral("canvas_objects")};

// Paths as the platform compares them.
QString path_key(const QString& path)
{
    QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    // Lower case makes "C:/Case/A.pdf" and "c:/case/a.PDF" one key on Windows. Keys are for
    // comparing; the snapshot keeps the path with its own case.
    key = key.toLower();
#endif
    return key;
}

// Absent, NULL, empty and other false values (a stored 0) all read as "".
QString text_of(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    if (!value.isValid() || value.isNull())
        return QString();
    // Numbers need their own test because a stored 0 would otherwise become the text "0" and pass
    // for an id or a path. A text value "0" is kept as it is.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() == 0 ? QString() : value.toString();
    default:
        return value.toString();
    }
}

// Rows written on Windows hold backslashes; they must resolve anywhere.
QString resolve_stored(const QString& stored, const QString& case_dir)
{
    const QString path = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without this an empty column would resolve to the case folder itself and look like a stored
    // file.
    if (path.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // With the case in "/cases/Smith", "Exhibits\A\1.pdf" becomes "/cases/Smith/Exhibits/A/1.pdf".
    QString joined = case_dir;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        joined += QLatin1Char('/') + part;
    return QDir::cleanPath(joined);
}

// No value means the folder has no export class of its own, and each caller picks its fallback:
// exhibits for a catalogue row, scrap for a bucket found on disk.
std::optional<ExportClass> class_of_bucket(const QString& folder)
{
    const std::optional<CaseBucket> bucket = case_bucket_from_folder(folder);
    if (!bucket)
        return std::nullopt;
    switch (*bucket) {
    case CaseBucket::Exhibits:
        return ExportClass::EXHIBITS;
    case CaseBucket::Images:
        return ExportClass::IMAGES;
    case CaseBucket::Videos:
        return ExportClass::VIDEOS;
    case CaseBucket::Transcripts:
        return ExportClass::TRANSCRIPTS;
    case CaseBucket::Scrap:
        return ExportClass::SCRAP;
    case CaseBucket::Clips:
    case CaseBucket::Reports:
    case CaseBucket::Exports:
        break;
    }
    return std::nullopt;
}

// The catalogue row's class: its first folder as a bucket, else exhibits.
ExportClass class_of_stored(const QString& stored)
{
    // "Images\p1.png" gives the first section "Images" and so the images class; a first section
    // that is no bucket name falls back to exhibits.
    const QString path = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return class_of_bucket(path.section(QLatin1Char('/'), 0, 0)).value_or(ExportClass::EXHIBITS);
}

QVariantList rows_of(const SqliteConnection& db, const char* sql) { return db.prepare(sql).all_rows(); }

int count_of(const SqliteConnection& db, const QString& table, const char* sql)
{
    // A project without the table counts as having no such rows instead of failing the whole read.
    if (!db.table_exists(table))
        return 0;
    return db.prepare(sql).scalar().toInt();
}

// An intake copy still under way: hidden part files hold partial bytes.
bool is_part_file(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(part_file::SUFFIX));
}

// Adds files on disk that no database row has claimed. It holds references to the snapshot and the
// key set, so both must outlive it, and the set must already hold the database's paths when the
// walk starts.
class BucketWalk
{
public:
    BucketWalk(CaseSnapshot& snapshot, QSet<QString>& known) : m_snapshot(snapshot), m_known(known) {}

    // A folder's files in order of name, then its sub-folders. Linked
    // folders are not entered: a link can lead anywhere, or in a circle.
    void walk(const QString& folder, ExportClass cls)
    {
        const QDir dir(folder);
        if (!dir.isReadable())
            return;
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& file : files) {
            // QDir::System also lists broken links and special files such as pipes, which isFile()
            // drops.
            if (!file.isFile() || is_part_file(file.fileName()))
                continue;
            const QString path = QDir::cleanPath(file.absoluteFilePath());
            const QString key = path_key(path);
            if (m_known.contains(key))
                continue;
            m_known.insert(key);
            // The empty id and false flag mark a file with no catalogue row: it has no exhibit id
            // and no pending import.
            m_snapshot.documents.append({path, cls, QString(), false});
        }
        const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                        QDir::Name);
        for (const QFileInfo& sub : folders) {
            if (sub.isSymLink() || sub.fileName() == QLatin1String(case_layout::CACHE_DIRNAME) ||
                sub.fileName() == case_bucket_folder(CaseBucket::Exports))
                continue;
            // Sub-folders keep the class of the bucket they lie in, whatever their own names are.
            walk(sub.absoluteFilePath(), cls);
        }
    }

private:
    CaseSnapshot& m_snapshot;
    QSet<QString>& m_known;
};

// The order of the three stages decides who owns a file: a video named by a deposition is not
// repeated as an exhibit, and an exhibit row keeps its id and import state because the disk walk
// comes last. `out.case_dir` must be set beforehand, since stored paths are resolved against it.
void read_into(const SqliteConnection& db, CaseSnapshot& out)
{
    QSet<QString> known; // claimed by a deposition, or seen
    if (db.table_exists(QStringLiteral("video_sources"))) {
        db.table_columns(QStringLiteral("video_sources")); // a damaged schema fails here, not as an empty case
        for (const QVariant& value : rows_of(db, "SELECT * FROM video_sources ORDER BY rowid")) {
            const QVariantMap row = value.toMap();
            DepositionRow depo;
            depo.source_id = text_of(row, "source_id");
            // A row without an id is left out, and its files stay unclaimed for the later stages.
            if (depo.source_id.isEmpty())
                continue;
            depo.display_name = text_of(row, "display_name");
            depo.witness_name = text_of(row, "witness_name");
            depo.video_path = resolve_stored(text_of(row, "video_path"), out.case_dir);
            depo.transcript_path = resolve_stored(text_of(row, "transcript_path"), out.case_dir);
            depo.sbf_path = resolve_stored(text_of(row, "sbf_path"), out.case_dir);
            // A source named after its file is the deposition of that file's
            // name, not of its extension ("Smith.mp4" is Smith's).
            for (const QString& path : {depo.video_path, depo.transcript_path, depo.sbf_path})
                if (!path.isEmpty() && depo.display_name == QFileInfo(path).fileName())
                    depo.display_name = QFileInfo(path).completeBaseName();
            out.depositions.append(depo);
        }
        // One deposition, not one row: a transcript placed on its own keeps
        // the row it was given when it is later linked to a video, and its
        // files are that video's deposition's.
        QSet<QString> linked_to_video;
        // The linked transcripts are gathered in a pass of their own, so the result does not
        // depend on row order. If row 1 has just "t.txt" and row 2 has "v.mp4" with "t.txt", row 1
        // is dropped and row 2 stays.
        for (const DepositionRow& depo : std::as_const(out.depositions))
            if (!depo.video_path.isEmpty() && !depo.transcript_path.isEmpty())
                linked_to_video.insert(path_key(depo.transcript_path));
        out.depositions.removeIf([&](const DepositionRow& depo) {
            return depo.video_path.isEmpty() && !depo.transcript_path.isEmpty() &&
                linked_to_video.contains(path_key(depo.transcript_path));
        });
        for (const DepositionRow& depo : std::as_const(out.depositions))
            for (const QString& path : {depo.video_path, depo.transcript_path, depo.sbf_path})
                if (!path.isEmpty())
                    known.insert(path_key(path));
    }
    if (db.table_exists(QStringLiteral("exhibits"))) {
        db.table_columns(QStringLiteral("exhibits"));
        for (const QVariant& value : rows_of(db, "SELECT * FROM exhibits ORDER BY rowid")) {
            const QVariantMap row = value.toMap();
            const QString stored = text_of(row, "relative_path");
            const QString path = resolve_stored(stored, out.case_dir);
            // Skips rows without a path, files a deposition has claimed and repeated rows; of two
            // rows for one file, the one with the lower rowid is kept.
            if (path.isEmpty() || known.contains(path_key(path)))
                continue;
            known.insert(path_key(path));
            out.documents.append({path, class_of_stored(stored), text_of(row, "exhibit_id"),
                                  text_of(row, "import_state") == QLatin1String("pending")});
        }
    }
    BucketWalk walk(out, known);
    for (const CaseBucket bucket : case_subdirs()) {
        // Must come before the class is chosen: exports have no class, so the fallback below would
        // turn earlier output into scrap documents.
        if (bucket == CaseBucket::Exports)
            continue;
        // Clips and reports are carried as scrap rather than silently dropped.
        const ExportClass cls = class_of_bucket(case_bucket_folder(bucket)).value_or(ExportClass::SCRAP);
        const QString folder = case_layout::bucket_dir(out.case_dir, bucket);
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            walk.walk(folder, cls);
    }
    out.designation_count = count_of(db, QStringLiteral("designations"), "SELECT COUNT(*) FROM designations");
    // A cold read has no video service, so no excerpt report.
    if (out.designation_count > 0)
        out.report_kinds = qh::designation::report::available_kinds(false);
    out.slide_count = count_of(db, QStringLiteral("slides"), "SELECT COUNT(*) FROM slides");
}

} // namespace

// what() gives the detail when there is one and the reason otherwise, while the reason is also
// kept apart as its own member.
CaseReadError::CaseReadError(const QString& reason, const QString& detail)
    : std::runtime_error((detail.isEmpty() ? reason : detail).toStdString()), m_reason(reason), m_detail(detail)
{
}

// The connection is valid just while `body` runs, so `body` must copy out what it needs. An
// exception from `body` also ends the read; storage and file system errors are turned into
// FAIL_UNREADABLE.
void open_readonly(const QString& project_file, const std::function<void(const SqliteConnection& db)>& body)
{
    if (project_file.isEmpty() || !QFileInfo(project_file).isFile())
        throw CaseReadError(QString::fromLatin1(FAIL_NOT_FOUND),
                            QStringLiteral("no project file at ") + redact_path(project_file));
    // Made owner-only and removed with everything in it on every way out.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QString::fromLatin1(TEMP_PREFIX) + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        throw CaseReadError(QString::fromLatin1(FAIL_UNREADABLE), redact_text(folder.errorString()));
    // Declared after the temporary folder so that it is destroyed first: Windows will not delete a
    // file that is still open. The explicit close() calls serve the same order.
    SqliteConnection db;
    try {
        const QString copy = folder.filePath(QFileInfo(project_file).fileName());
        QString error;
        if (!private_files::copy_database(project_file, copy, &error))
            throw CaseReadError(QString::fromLatin1(FAIL_UNREADABLE), redact_text(error));
        db.open(copy, SqliteConnection::Mode::ReadOnly);
        bool any = false;
        for (const QString& table : EXPECTED_TABLES)
            any = any || db.table_exists(table);
        if (!any)
            throw CaseReadError(QString::fromLatin1(FAIL_NOT_A_PROJECT),
                                redact_path(project_file) + QStringLiteral(" has none of the expected tables"));
        body(db);
    } catch (const CaseReadError&) {
        // Caught on its own so that a reason already chosen, such as FAIL_NOT_A_PROJECT, passes
        // through unchanged.
        db.close();
        throw;
    } catch (const StorageError& e) {
        db.close();
        throw CaseReadError(QString::fromLatin1(FAIL_UNREADABLE), redact_text(e.message()));
    } catch (const std::filesystem::filesystem_error& e) {
        db.close();
        throw CaseReadError(QString::fromLatin1(FAIL_UNREADABLE), redact_text(QString::fromLocal8Bit(e.what())));
    }
    db.close();
}

CaseSnapshot read_snapshot(const QString& project_file)
{
    CaseSnapshot out;
    open_readonly(project_file, [&](const SqliteConnection& db) {
        const QFileInfo info(project_file);
        // Taken from the original project file, not from the temporary copy behind `db`, because
        // stored relative paths and bucket folders belong to the real case folder.
        out.case_dir = QDir::cleanPath(info.absolutePath());
        out.case_name = case_layout::case_name_from_qhproj(project_file);
        read_into(db, out);
    });
    return out;
}

} // namespace case_reader
