/*
 * Collects the file references stored in a case database and reports those with no file on disk.
 * The search opens its own reader on the project file and runs one query after another, handing
 * each reference to a Walk, which resolves it against the case folder, drops repeats and records
 * what is missing. Because the Walk is shared by the queries, a file named in several tables is
 * reported once, under the kind that named it first. A separate function turns the result into one
 * sentence for the user.
 */
#include "core/case/missing_files.h"

#include "core/case/case_layout.h"
#include "core/kinds/object_kind.h"
#include "core/models/metadata_sections.h"
#include "core/runtime/translation.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>

namespace missing_files {
namespace {

class Walk
{
public:
    // The stop flag is borrowed, so it must outlive the walk. A null flag means the walk can't be
    // stopped.
    Walk(QString folder, const std::atomic_bool* stop) : m_folder(std::move(folder)), m_stop(stop) {}

    bool stopped() const { return m_stop && m_stop->load(); }

    // A stored reference: relative to the case folder, or absolute.
    void check(Kind kind, const QString& ref)
    {
        if (ref.trimmed().isEmpty())
            return;
        // Cleaned before it is compared, so that "docs/../a.pdf" and "a.pdf" count as the same
        // file.
        const QString path = QDir::cleanPath(QDir::fromNativeSeparators(case_layout::from_document_ref(ref, m_folder)));
        if (m_seen.contains(path))
            return;
        // Remembered whether or not the file exists, so each path is looked up on disk once here.
        m_seen.insert(path);
        // A folder at that path doesn't count as the file and is reported as missing.
        if (QFileInfo(path).isFile())
            return;
        const QString relative = case_layout::as_document_ref(path, m_folder);
        m_found.append({kind, QDir::toNativeSeparators(relative)});
    }

    // Any of `refs` on disk counts: a picture falls back from its edited
    // version to its native one, and from that to its first path.
    void check_any(Kind kind, const QStringList& refs)
    {
        // Blank references are dropped first, so that last() below is the last path really given.
        QStringList given;
        for (const QString& ref : refs)
            if (!ref.trimmed().isEmpty())
                given.append(ref);
        if (given.isEmpty())
            return;
        for (const QString& ref : std::as_const(given))
            if (QFileInfo(case_layout::from_document_ref(ref, m_folder)).isFile()) {
                // One hit marks every alternative as seen. A later check() of one of them then
                // stays silent even if that particular file is gone, since the picture can still
                // be shown from another.
                for (const QString& seen : std::as_const(given))
                    m_seen.insert(
                        QDir::cleanPath(QDir::fromNativeSeparators(case_layout::from_document_ref(seen, m_folder))));
                return;
            }
        // With none on disk a single entry is reported, not one per version: for "e.png", "n.png"
        // and "f.png" that is "f.png".
        check(kind, given.last());
    }

    QList<MissingFile> found() const { return m_found; }

private:
    QString m_folder;
    const std::atomic_bool* m_stop;
    QSet<QString> m_seen;
    QList<MissingFile> m_found;
};

// Rows of `sql`, each handed over as its columns; a table or column that an
// older case lacks reads as no rows.
void each_row(const SqliteConnection& conn, const char* sql, const Walk& walk,
              const std::function<void(const SqliteStatement&)>& take)
{
    // An error midway keeps the rows already taken and ends only this query; the caller goes on
    // with the next one. The stop flag is tested before each step, so once it is set the remaining
    // queries read no rows either.
    try {
        SqliteStatement st = conn.prepare(sql);
        while (!walk.stopped() && st.step())
            take(st);
    } catch (const StorageError&) {
    }
}

// A missing section, or one that isn't an object, gives an empty object. Reading a path from it
// then gives an empty string, which check() ignores.
QJsonObject section_of(const QJsonObject& metadata, MetadataSection section)
{
    return metadata.value(metadata_sections::key(section)).toObject();
}

QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

} // namespace

QList<MissingFile> find(const QString& project_path, const std::atomic_bool* stop)
{
    const QString folder = QFileInfo(project_path).absolutePath();
    Walk walk(folder, stop);
    // A reader of a case left with its journal makes the journal's index
    // beside it; it goes again when nobody had one before (declared ahead
    // of the connection, so it runs after the connection has closed).
    struct IndexSweep
    {
        // Must stay declared above `had`, whose initializer reads it. The existence test has to
        // happen before the connection below is opened.
        QString shm;
        bool had = QFileInfo::exists(shm);
        ~IndexSweep()
        {
            if (!had)
                QFile::remove(shm);
        }
    } sweep{project_path + QStringLiteral("-shm")};
    SqliteConnection conn;
    try {
        conn.open_reader(project_path);
    } catch (const StorageError&) {
        // A case that can't be opened looks the same to the caller as one with nothing missing.
        return {};
    }
    each_row(conn, "SELECT pdf_path FROM slides WHERE pdf_path <> '' ORDER BY slide_order, rowid", walk,
             [&](const SqliteStatement& st) { walk.check(Kind::Document, st.column(0).toString()); });
    // A pending exhibit is still being copied in.
    each_row(conn,
             "SELECT relative_path FROM exhibits WHERE import_state IS NULL OR import_state = 'landed' ORDER BY rowid",
             walk, [&](const SqliteStatement& st) { walk.check(Kind::Exhibit, st.column(0).toString()); });
    each_row(conn,
             "SELECT object_type, metadata_json FROM canvas_objects WHERE object_type IN ('PDF', 'Image', 'Video',"
             " 'Transcript') ORDER BY rowid",
             walk, [&](const SqliteStatement& st) {
                 using K = kinds::ObjectKind;
                 const std::optional<K> kind = kinds::kind_from_stored(st.column(0).toString());
                 // Malformed JSON parses to an empty object, so such a row adds nothing instead of
                 // ending the walk.
                 const QJsonObject metadata = QJsonDocument::fromJson(st.column(1).toString().toUtf8()).object();
                 if (kind == K::Pdf) {
                     walk.check(Kind::Document, text(section_of(metadata, MetadataSection::Identity), "file_path"));
                 } else if (kind == K::Image) {
                     const QJsonObject source = section_of(metadata, MetadataSection::Source);
                     QStringList refs;
                     // The edited path is a candidate only while it is the active version;
                     // otherwise a lost edit isn't looked at.
                     if (text(source, "active_version") == QLatin1String("edited"))
                         refs.append(text(source, "edited_path"));
                     refs << text(source, "native_path") << text(source, "file_path");
                     walk.check_any(Kind::Picture, refs);
                 } else if (kind == K::Video) {
                     // The query admits four object types, and three are tested by name, which
                     // leaves transcripts for the last branch.
                     walk.check(Kind::Video, text(section_of(metadata, MetadataSection::Video), "video_path"));
                 } else {
                     walk.check(Kind::Transcript,
                                text(section_of(metadata, MetadataSection::Transcript), "transcript_path"));
                 }
             });
    each_row(conn, "SELECT video_path, transcript_path, sbf_path FROM video_sources ORDER BY rowid", walk,
             [&](const SqliteStatement& st) {
                 // Any of the three columns may be empty; check() skips those.
                 walk.check(Kind::Video, st.column(0).toString());
                 walk.check(Kind::Transcript, st.column(1).toString());
                 walk.check(Kind::Transcript, st.column(2).toString());
             });
    return walk.found();
}

// With seven files missing and `named` at 5, the count says 7, five paths are listed and " and 2
// more" follows.
QString notice(const QList<MissingFile>& missing, int named)
{
    if (missing.isEmpty())
        return QString();
    QStringList names;
    for (int i = 0; i < missing.size() && i < named; ++i)
        names.append(missing.at(i).shown);
    QString line = qh::trn("%n file(s) of this case are missing: {names}", nullptr, int(missing.size()),
                           {{QStringLiteral("names"), names.join(QStringLiteral(", "))}});
    if (missing.size() > named)
        line += qh::tr(" and {n} more", {{QStringLiteral("n"), int(missing.size()) - named}});
    return line;
}

} // namespace missing_files
