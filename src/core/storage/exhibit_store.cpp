/*
 * Keeps the exhibits table of the open case in step with the documents in its Exhibits folder.
 * Path lookups go through one comparable key: case_relative_key turns a caller's path into a
 * case-relative one, normalised_rel gives it its comparable spelling, and the rows are scanned for
 * a stored path with the same key. Importing puts the file in the folder, looks for an existing
 * row, reads the page structure and only then inserts a row as landed. Rows in the pending state
 * are left out of the default listing until mark_document_landed changes them. The store holds no
 * cache, so each call reads the database again, and methods that need the database return an empty
 * result when require_project fails.
 */
#include "core/storage/exhibit_store.h"

#include "core/storage/case_bucket.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/pdf/pdf_header.h"
#include "core/runtime/qt_pdf_module_api.h"
#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/project_schema.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/unique_dest_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

static Logger& logger = get_logger(QStringLiteral("core.storage.exhibit_store"));

ExhibitStore::ExhibitStore(CaseConnection& db) : m_db(db), m_reader(&ExhibitStore::read_pdf_structure) {}

// Builds the comparison key for a path; it is for matching, not for opening files, since on
// Windows it is lower-cased. Off Windows, "Exhibits\A.pdf" and "Exhibits//A.pdf" both give
// "Exhibits/A.pdf".
QString ExhibitStore::normalised_rel(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral(".");
#ifndef Q_OS_WIN
    // Most stored paths are already clean: skip the lexical pass for them.
    bool clean = !path.startsWith(QLatin1Char('.')) && !path.endsWith(QLatin1Char('/'));
    // A dot after a separator may start a "." or ".." segment or just a hidden file name; all of
    // them take the slower cleanPath route, which costs time but not correctness.
    for (qsizetype i = 1; clean && i < path.size(); ++i) {
        const QChar prev = path.at(i - 1);
        const QChar ch = path.at(i);
        if ((prev == QLatin1Char('/') || prev == QLatin1Char('\\')) &&
            (ch == QLatin1Char('/') || ch == QLatin1Char('.')))
            clean = false;
    }
    if (clean) {
        QString text = path;
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Checked again after the replacement, because doubled or trailing backslashes show up as
        // slashes only now.
        if (!text.contains(QLatin1String("//")) && !text.contains(QLatin1String("/.")) &&
            !text.endsWith(QLatin1Char('/')))
            return text;
    }
#endif
    QString text = QDir::cleanPath(path);
    if (text.isEmpty())
        text = QStringLiteral(".");
#ifdef Q_OS_WIN
    // Folds case on Windows only, so "Exhibits\A.PDF" becomes "exhibits/a.pdf"; elsewhere names
    // that differ in case keep different keys.
    text = QDir::toNativeSeparators(text).toLower();
#endif
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

// Gives the answer of normalised_rel(stored) == key without building a QString for clean text. The
// caller must pass a `key` that normalised_rel produced and `key_utf8` as the UTF-8 of that same
// key. The clean test must stay at least as strict as the one in normalised_rel, or the two
// lookups by path could disagree.
bool ExhibitStore::stored_matches(QByteArrayView stored, const QString& key, const QByteArray& key_utf8)
{
#ifndef Q_OS_WIN
    // Clean text compares byte for byte, a backslash standing for "/".
    bool clean = !stored.isEmpty() && stored.front() != '.' && stored.back() != '/' && stored.back() != '\\';
    for (qsizetype i = 1; clean && i < stored.size(); ++i) {
        const char prev = stored[i - 1];
        const char ch = stored[i];
        if ((prev == '/' || prev == '\\') && (ch == '/' || ch == '\\' || ch == '.'))
            clean = false;
    }
    if (clean) {
        // Swapping a backslash for "/" keeps the byte count, so different lengths settle it.
        // Comparing single bytes is sound because UTF-8 never uses ASCII values inside a
        // multi-byte character.
        if (stored.size() != key_utf8.size())
            return false;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const char c = stored[i] == '\\' ? '/' : stored[i];
            if (c != key_utf8[i])
                return false;
        }
        return true;
    }
#else
    Q_UNUSED(key_utf8);
#endif
    return normalised_rel(QString::fromUtf8(stored.data(), stored.size())) == key;
}

// Relative input is taken as relative to the case folder already and needs no open project.
// Absolute input gives none when no project is open or the path lies outside the project folder.
std::optional<QString> ExhibitStore::case_relative_key(const QString& path) const
{
    if (QDir::isRelativePath(path))
        return normalised_rel(path);
    if (!m_db.has_project())
        return std::nullopt;
    const QString relative = QDir(m_db.get_project_dir()).relativeFilePath(QDir::cleanPath(path));
    // relativeFilePath stays absolute when the path is on another Windows drive. Testing for ".."
    // and "../" rather than a bare ".." prefix keeps a name such as "..notes.pdf" inside the case.
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return std::nullopt;
    return normalised_rel(relative);
}

// Zero pages and no size stand for every failure: not a regular file, no PDF header, no PDF
// module, or a document that will not open.
ExhibitStore::DocumentInfo ExhibitStore::read_pdf_structure(const QString& path)
{
    DocumentInfo info;
    const QFileInfo fi(path);
    if (!fi.isFile())
        return info;
    // The viewer's rule (PdfDocument::open): a file it opens is counted
    // with its pages, and one it refuses counts none.
    if (!pdf_header::file_has_header(path))
        return info;
    const QtPdfModuleApi* api = qt_pdf_module();
    QtPdfDocument* doc = api ? api->open(path, nullptr) : nullptr;
    if (!doc)
        return info;
    // A negative count from the module is stored as 0, which also skips the size query for page 0.
    info.page_count = std::max(0, api->page_count(doc));
    if (info.page_count > 0) {
        const QSizeF size = api->page_point_size(doc, 0);
        if (size.isValid() && !size.isEmpty())
            info.first_page_pt = size;
    }
    // Every path after a successful open must reach this close, so an early return added above
    // would leak the document.
    api->close(doc);
    return info;
}

QVariantList ExhibitStore::get_case_exhibits(bool include_pending) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    if (include_pending)
        return conn.prepare("SELECT * FROM exhibits ORDER BY alias, rowid").all_rows();
    // The NULL test is needed because in SQL NULL<>'pending' is not true, and rows without a state
    // would otherwise vanish from the list.
    return conn
        .prepare("SELECT * FROM exhibits WHERE import_state IS NULL OR import_state<>'pending'"
                 " ORDER BY alias, rowid")
        .all_rows();
}

QVariantList ExhibitStore::get_pending_documents() const
{
    if (!m_db.require_project())
        return {};
    return m_db.project_conn()
        ->prepare("SELECT * FROM exhibits WHERE import_state='pending' ORDER BY rowid")
        .all_rows();
}

// Returns true only if at least one row changed; a path whose rows have already landed gives
// false.
bool ExhibitStore::mark_document_landed(const QString& relative_path)
{
    if (!m_db.require_project() || relative_path.isEmpty())
        return false;
    const std::optional<QString> key = case_relative_key(relative_path);
    if (!key)
        return false;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    // Ids are collected first and the inner scope ends the SELECT, so the table is not updated
    // while it is being read. Matching happens here because SQL cannot apply normalised_rel.
    QStringList ids;
    {
        auto st = conn.prepare(
            "SELECT exhibit_id, relative_path FROM exhibits WHERE import_state='pending' ORDER BY rowid");
        while (st.step()) {
            if (normalised_rel(st.column(1).toString()) == *key)
                ids.append(st.column(0).toString());
        }
    }
    auto update = conn.prepare(
        "UPDATE exhibits SET import_state='landed' WHERE exhibit_id=? AND import_state='pending'");
    int changed = 0;
    for (const QString& id : ids) {
        update.bind(1, id);
        update.run();
        changed += update.changes();
        // SQLite refuses new bindings on a statement that has run until it is reset.
        update.reset();
    }
    tx.commit();
    return changed > 0;
}

// When several rows share a key, the one with the lowest rowid wins, as in
// get_exhibit_id_for_path. Pending rows match too.
std::optional<QVariantMap> ExhibitStore::get_exhibit_for_path(const QString& path) const
{
    if (!m_db.require_project() || path.isEmpty())
        return std::nullopt;
    const std::optional<QString> key = case_relative_key(path);
    if (!key)
        return std::nullopt;
    auto st = m_db.project_conn()->prepare("SELECT * FROM exhibits ORDER BY rowid");
    while (st.step()) {
        const QVariantMap row = st.row();
        if (normalised_rel(row.value(QStringLiteral("relative_path")).toString()) == *key)
            return row;
    }
    return std::nullopt;
}

std::optional<QString> ExhibitStore::get_exhibit_id_for_path(const QString& path) const
{
    if (!m_db.require_project() || path.isEmpty())
        return std::nullopt;
    const std::optional<QString> key = case_relative_key(path);
    if (!key)
        return std::nullopt;
    // Encoded once before the scan, so clean rows are compared as raw bytes without a conversion
    // each.
    const QByteArray key_utf8 = key->toUtf8();
    auto st = m_db.project_conn()->prepare("SELECT exhibit_id, relative_path FROM exhibits ORDER BY rowid");
    while (st.step()) {
        if (stored_matches(st.column_text(1), *key, key_utf8))
            return st.column(0).toString();
    }
    return std::nullopt;
}

// Inserts without looking for an existing row of the same path, so callers check first as
// import_exhibit does. The path is stored as given, not as its key.
QString ExhibitStore::add_exhibit(const QString& relative_path, const QString& alias, const QString& bates_prefix,
                                  int page_count, std::optional<double> page_w_pt, std::optional<double> page_h_pt,
                                  const QString& import_state)
{
    if (!m_db.require_project())
        return QString();
    const QString id = ProjectSchema::new_hex_id();
    m_db.project_conn()
        ->prepare("INSERT INTO exhibits (exhibit_id, relative_path, alias, bates_prefix, page_count, page_w_pt,"
                  " page_h_pt, import_state) VALUES (?,?,?,?,?,?,?,?)")
        .bind_all({id, relative_path, alias, bates_prefix, page_count, page_w_pt ? QVariant(*page_w_pt) : QVariant(),
                   page_h_pt ? QVariant(*page_h_pt) : QVariant(), import_state})
        .run();
    return id;
}

QString ExhibitStore::import_exhibit(const QString& source_path, const QString& alias, const QString& bates_prefix)
{
    if (!m_db.require_project())
        return QString();
    const QString bucket = QDir(m_db.get_project_dir()).filePath(case_bucket_folder(CaseBucket::Exhibits));
    QDir().mkpath(bucket);
    const QString source = QFileInfo(source_path).absoluteFilePath();
    const QString same_name = QDir(bucket).filePath(QFileInfo(source).fileName());
    QString destination;
    // A file already in the bucket is registered where it lies instead of being copied beside
    // itself.
    if (QDir::cleanPath(source) == QDir::cleanPath(same_name))
        destination = same_name;
    else
        destination = copy_file_exclusive(bucket, source);
    const QString relative = case_bucket_folder(CaseBucket::Exhibits) + QDir::separator() +
        QFileInfo(destination).fileName();
    // A row for this path is left untouched, so `alias` and `bates_prefix` have no effect and a
    // pending row stays pending.
    if (get_exhibit_id_for_path(relative))
        return destination;
    const DocumentInfo info = m_reader ? m_reader(destination) : DocumentInfo{};
    // completeBaseName drops only the last suffix: "Smith.v2.pdf" is shown as "Smith.v2".
    const QString shown = alias.isEmpty() ? QFileInfo(destination).completeBaseName() : alias;
    add_exhibit(relative, shown, bates_prefix, info.page_count,
                info.first_page_pt ? std::optional<double>(info.first_page_pt->width()) : std::nullopt,
                info.first_page_pt ? std::optional<double>(info.first_page_pt->height()) : std::nullopt,
                QString::fromLatin1(ProjectSchema::IMPORT_STATE_LANDED));
    logger.info(QStringLiteral("Imported exhibit %1 (%2 pages)").arg(redact_path(destination)).arg(info.page_count));
    return destination;
}

// Deletes the row only. A PDF still in the Exhibits folder is then reported by sync_assets as
// added.
void ExhibitStore::remove_exhibit(const QString& exhibit_id)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()->prepare("DELETE FROM exhibits WHERE exhibit_id=?").bind(1, exhibit_id).run();
    m_db.notify_write();
}

// Compares the keys of the PDFs directly inside the Exhibits folder, subfolders excluded, with the
// keys of the rows. With no case open both lists are present but empty.
QVariantMap ExhibitStore::sync_assets() const
{
    QVariantMap out{{QStringLiteral("added"), QStringList()}, {QStringLiteral("missing"), QStringList()}};
    if (!m_db.require_project())
        return out;
    const QString folder = case_bucket_folder(CaseBucket::Exhibits);
    const QDir bucket(QDir(m_db.get_project_dir()).filePath(folder));
    QHash<QString, QString> on_disk;
    for (const QFileInfo& fi : bucket.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!fi.fileName().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            continue;
        const QString rel = folder + QDir::separator() + fi.fileName();
        on_disk.insert(normalised_rel(rel), rel);
    }
    QSet<QString> known;
    QStringList missing;
    auto st = m_db.project_conn()->prepare("SELECT relative_path, import_state FROM exhibits ORDER BY rowid");
    while (st.step()) {
        const QString stored = st.column(0).toString();
        const QString key = normalised_rel(stored);
        // Pending rows count as known, so their files are not reported as added, yet they are not
        // called missing while the file is absent.
        known.insert(key);
        const bool pending = st.column(1).toString() == QLatin1String(ProjectSchema::IMPORT_STATE_PENDING);
        if (!pending && !on_disk.contains(key))
            missing.append(stored);
    }
    QStringList added;
    for (auto it = on_disk.constBegin(); it != on_disk.constEnd(); ++it) {
        if (!known.contains(it.key()))
            added.append(it.value());
    }
    // QHash iterates in no fixed order, so sorting keeps the result stable between calls.
    added.sort();
    missing.sort();
    out[QStringLiteral("added")] = added;
    out[QStringLiteral("missing")] = missing;
    return out;
}
