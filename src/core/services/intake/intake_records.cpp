#include "core/services/intake/intake_records.h"

#include "core/case/case_layout.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace intake_records {

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.intake.intake_records"));

bool is_document(const QString& path)
{
    return file_format_registry::kind_for(path) == FormatKind::DOCUMENT;
}

// The destination relative to the case folder with platform separators, or
// absent when it lies outside the case.
std::optional<QString> case_relative(const QString& path, const QString& case_folder)
{
    if (case_folder.isEmpty() || !case_layout::is_inside_case(path, case_folder))
        return std::nullopt;
    const QString relative = QDir(case_folder).relativeFilePath(path);
    if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return std::nullopt;
    return QDir::toNativeSeparators(relative);
}

bool directly_in_exhibits(const QString& path, const QString& case_folder)
{
    const QString bucket = case_layout::bucket_dir(case_folder, CaseBucket::Exhibits);
    const QString parent = QFileInfo(path).absolutePath();
    const QString a = QFileInfo(parent).canonicalFilePath();
    const QString b = QFileInfo(bucket).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

QString kind_of(const std::exception& e)
{
    if (const auto* storage = dynamic_cast<const StorageError*>(&e))
        return storage->code();
    return QStringLiteral("error");
}

} // namespace

DatabaseManager* resolve_database(DatabaseManager* db)
{
    if (db)
        return db;
    if (DatabaseManager* published = context().database_manager.data())
        return published;
    try {
        return DatabaseManager::get_instance();
    } catch (...) {
        return nullptr;
    }
}

int record_planned_documents(const intake::IntakePlan& plan, DatabaseManager* db)
{
    DatabaseManager* manager = resolve_database(db);
    if (!manager || !manager->has_project())
        return 0;
    const QString case_folder = manager->get_project_dir();
    int count = 0;
    for (const intake::PlannedFile& file : plan.files) {
        if (file.dest.isEmpty() || !is_document(file.dest))
            continue;
        try {
            if (manager->exhibits().get_exhibit_id_for_path(file.dest))
                continue;
            const std::optional<QString> relative = case_relative(file.dest, case_folder);
            if (!relative)
                continue; // linked: nothing is copied, nothing awaited
            const QString id = manager->exhibits().add_exhibit(*relative, QFileInfo(file.dest).fileName(), QString(), 0,
                                                               std::nullopt, std::nullopt,
                                                               QStringLiteral("pending"));
            if (!id.isEmpty())
                ++count;
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("Import: could not pre-record %1 (%2)").arg(redact_path(file.dest), kind_of(e)));
        }
    }
    return count;
}

QStringList record_imported_documents(const intake::IntakeResult& result, DatabaseManager* db)
{
    DatabaseManager* manager = resolve_database(db);
    if (!manager || !manager->has_project())
        return {};
    const QString case_folder = manager->get_project_dir();
    QStringList recorded;
    for (const intake::PlannedFile& file : result.written) {
        if (file.dest.isEmpty() || !is_document(file.dest))
            continue;
        try {
            const std::optional<QString> relative = case_relative(file.dest, case_folder);
            if (relative && directly_in_exhibits(file.dest, case_folder)) {
                manager->exhibits().import_exhibit(file.dest);
                manager->exhibits().mark_document_landed(*relative);
            } else if (relative) {
                // Filed elsewhere in the case (scrap mode, already in the case):
                // the catalogue's import would put a second copy into Exhibits.
                if (manager->exhibits().get_exhibit_id_for_path(file.dest)) {
                    manager->exhibits().mark_document_landed(*relative);
                } else {
                    const ExhibitStore::DocumentInfo info = ExhibitStore::read_pdf_structure(file.dest);
                    manager->exhibits().add_exhibit(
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
    return recorded;
}

} // namespace intake_records
