/*
 * Writes exhibit rows before a copy (pending) and after it (landed), and removes pending rows
 * whose copy failed. The entry points go through with_case, which picks the connection, opens one
 * transaction and runs write_planned or write_imported in it. Those two catch errors file by file,
 * so one bad document does not roll back the rest. Both passes find a row by the planned
 * destination, which must therefore stay the same between them. Storage failures end in a debug
 * line and an empty or shorter result, not in an exception for the caller.
 */
#include "core/services/intake/intake_records.h"

#include "core/case/case_layout.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/project_database.h"
#include "core/storage/project_schema.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace intake_records {

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.intake.intake_records"));

bool is_document(const QString& path) { return file_format_registry::kind_for(path) == FormatKind::DOCUMENT; }

// The destination relative to the case folder with platform separators, or
// absent when it lies outside the case.
std::optional<QString> case_relative(const QString& path, const QString& case_folder)
{
    // An empty folder is refused first, since QDir with an empty path means the current directory.
    if (case_folder.isEmpty() || !case_layout::is_inside_case(path, case_folder))
        return std::nullopt;
    const QString relative = QDir(case_folder).relativeFilePath(path);
    // On Windows, relativeFilePath returns an absolute path when the two lie on different drives,
    // hence the last test. With the case at /c, /c/x/a.pdf gives x/a.pdf, while /d/a.pdf gives no
    // value.
    if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return std::nullopt;
    return QDir::toNativeSeparators(relative);
}

// Compares the file's immediate parent with the bucket after resolving links, so a document in a
// subfolder of the bucket does not count. canonicalFilePath is empty for a folder that does not
// exist; the emptiness test keeps two missing folders from comparing equal.
bool directly_in_exhibits(const QString& path, const QString& case_folder)
{
    const QString bucket = case_layout::bucket_dir(case_folder, CaseBucket::Exhibits);
    const QString parent = QFileInfo(path).absolutePath();
    const QString a = QFileInfo(parent).canonicalFilePath();
    const QString b = QFileInfo(bucket).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

// Gives the log a storage error's code, or the plain word "error", so the exception's message text
// stays out of it.
QString kind_of(const std::exception& e)
{
    if (const auto* storage = dynamic_cast<const StorageError*>(&e))
        return storage->code();
    return QStringLiteral("error");
}

// Resolves links and relative parts so that two spellings of one existing file compare equal. A
// file that does not exist has no canonical path and falls back to its cleaned absolute one.
QString file_key(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

// Runs `work` on the case's database inside one transaction. The open case
// is written through its own connection (a second one would wait on it);
// any other case through a connection opened for this call.
template <typename Result, typename Work>
Result with_case(const QString& project_path, DatabaseManager* db, Work work)
{
    // Without a manager or a project path the caller gets an empty Result, which reads as 0 rows
    // or an empty list.
    DatabaseManager* manager = db;
    if (!manager || project_path.isEmpty())
        return Result{};
    // Filled inside the transaction but returned only after it has ended without throwing; on an
    // exception the catch returns a fresh Result, so rows that were not committed are not
    // reported.
    Result out{};
    try {
        if (is_open_case(project_path, manager)) {
            ProjectDatabase& core = manager->core();
            core.run_in_transaction([&] { out = work(core); });
            return out;
        }
        // Checked before open_project, so a wrong path ends here with an empty result.
        if (!QFileInfo(project_path).isFile())
            return Result{};
        ProjectDatabase own(manager->core().global_dir());
        own.open_project(project_path);
        own.run_in_transaction([&] { out = work(own); });
        own.close_all();
    } catch (const std::exception& e) {
        // The bytes are on disk either way; the rows are the catalogue's loss.
        logger.debug(QStringLiteral("Import: could not open the catalogue of %1 (%2)")
                         .arg(redact_path(project_path), kind_of(e)));
        return Result{};
    }
    return out;
}

// Returns the number of rows added, not of documents planned. With three documents, one already in
// the catalogue and one linked from outside the case, the result is 1.
int write_planned(ProjectDatabase& db, const intake::IntakePlan& plan)
{
    const QString case_folder = db.get_project_dir();
    int count = 0;
    for (const intake::PlannedFile& file : plan.files) {
        if (file.dest.isEmpty() || !is_document(file.dest))
            continue;
        try {
            // Filing the same destination again adds no second row and leaves the existing one as
            // it is.
            if (db.exhibits().get_exhibit_id_for_path(file.dest))
                continue;
            const std::optional<QString> relative = case_relative(file.dest, case_folder);
            if (!relative)
                continue; // linked: nothing is copied, nothing awaited
            // The page count is 0 and the page size absent because the file is not there to be
            // read yet.
            const QString id = db.exhibits().add_exhibit(*relative, QFileInfo(file.dest).fileName(), QString(), 0,
                                                         std::nullopt, std::nullopt, QStringLiteral("pending"));
            if (!id.isEmpty())
                ++count;
        } catch (const std::exception& e) {
            logger.debug(
                QStringLiteral("Import: could not pre-record %1 (%2)").arg(redact_path(file.dest), kind_of(e)));
        }
    }
    return count;
}

// A document whose copy failed will never land: its pending row goes, so the
// case claims no document it does not hold.
void drop_failed_pending(ProjectDatabase& db, const intake::IntakeResult& result)
{
    // Failures carry just the source path, so the plan is searched for the entry that tells the
    // destination.
    for (const auto& failed : result.failed) {
        for (const intake::PlannedFile& file : result.plan.files) {
            if (file.source != failed.first)
                continue;
            try {
                const std::optional<QVariantMap> row = file.dest.isEmpty()
                    ? std::nullopt
                    : db.exhibits().get_exhibit_for_path(file.dest);
                // The state is tested because the destination may belong to a document that landed
                // earlier; that row must survive a failed copy.
                if (row &&
                    row->value(QStringLiteral("import_state")).toString() ==
                        QLatin1String(ProjectSchema::IMPORT_STATE_PENDING))
                    db.exhibits().remove_exhibit(row->value(QStringLiteral("exhibit_id")).toString());
            } catch (const std::exception& e) {
                logger.debug(QStringLiteral("Import: could not drop the row of %1 (%2)")
                                 .arg(redact_path(file.dest), kind_of(e)));
            }
            break;
        }
    }
}

// Takes one of three ways per document: import and mark it when it lies directly in Exhibits, mark
// it when a row exists elsewhere in the case, or add a complete row. A document whose recording
// throws is left out of the returned list, though its file stays on disk.
QStringList write_imported(ProjectDatabase& db, const intake::IntakeResult& result)
{
    const QString case_folder = db.get_project_dir();
    QStringList recorded;
    for (const intake::PlannedFile& file : result.written) {
        if (file.dest.isEmpty() || !is_document(file.dest))
            continue;
        try {
            const std::optional<QString> relative = case_relative(file.dest, case_folder);
            if (relative && directly_in_exhibits(file.dest, case_folder)) {
                db.exhibits().import_exhibit(file.dest);
                db.exhibits().mark_document_landed(*relative);
            } else if (relative) {
                // Filed elsewhere in the case (scrap mode, already in the case):
                // the catalogue's import would put a second copy into Exhibits.
                if (db.exhibits().get_exhibit_id_for_path(file.dest)) {
                    db.exhibits().mark_document_landed(*relative);
                } else {
                    // Reached when no pending row was written beforehand, so page count and first
                    // page size are read from the file now. completeBaseName drops just the last
                    // suffix: "a.b.pdf" becomes "a.b".
                    const ExhibitStore::DocumentInfo info = ExhibitStore::read_pdf_structure(file.dest);
                    db.exhibits().add_exhibit(
                        *relative, QFileInfo(file.dest).completeBaseName(), QString(), info.page_count,
                        info.first_page_pt ? std::optional<double>(info.first_page_pt->width()) : std::nullopt,
                        info.first_page_pt ? std::optional<double>(info.first_page_pt->height()) : std::nullopt);
                }
            }
            // A linked document keeps no row: the catalogue matches only files in the case.
            recorded << file.dest;
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("Import: could not record %1 (%2)").arg(redact_path(file.dest), kind_of(e)));
        }
    }
    // Comes after the loop, when the documents that did arrive have been marked as landed and no
    // longer match the pending test.
    drop_failed_pending(db, result);
    return recorded;
}

QString open_project_path(DatabaseManager* db)
{
    DatabaseManager* manager = db;
    return manager && manager->has_project() ? manager->project_path() : QString();
}

} // namespace

// Compares resolved files rather than strings, so a project path given through a link still
// selects the open connection.
bool is_open_case(const QString& project_path, DatabaseManager* db)
{
    DatabaseManager* manager = db;
    if (!manager || !manager->has_project() || project_path.isEmpty())
        return false;
    return file_key(manager->project_path()) == file_key(project_path);
}

int record_planned_into(const QString& project_path, const intake::IntakePlan& plan, DatabaseManager* db)
{
    return with_case<int>(project_path, db, [&](ProjectDatabase& case_db) { return write_planned(case_db, plan); });
}

QStringList record_imported_into(const QString& project_path, const intake::IntakeResult& result, DatabaseManager* db)
{
    return with_case<QStringList>(project_path, db,
                                  [&](ProjectDatabase& case_db) { return write_imported(case_db, result); });
}

int record_planned_documents(const intake::IntakePlan& plan, DatabaseManager* db)
{
    // With no project open the path is empty, and with_case turns that into 0.
    return record_planned_into(open_project_path(db), plan, db);
}

QStringList record_imported_documents(const intake::IntakeResult& result, DatabaseManager* db)
{
    return record_imported_into(open_project_path(db), result, db);
}

} // namespace intake_records
