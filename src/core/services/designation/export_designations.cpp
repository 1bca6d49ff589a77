/*
 * Builds the function that renders one export entry. The entry's class and name are checked first,
 * so an unsupported one costs no copying; then the case file is copied into a temporary folder,
 * opened there by a second ProjectDatabase, and a DesignationService writes the artefact to the
 * destination. No state carries over from one call to the next. The returned function holds the
 * path and title by value but `sources` as a bare pointer, so a non-null `sources` must outlive
 * it.
 */
#include "core/services/designation/export_designations.h"

#include "core/engines/designation/designation_report.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/private_files.h"
#include "core/storage/project_database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace export_designations {

namespace {

Logger& logger = get_logger("core.services.designation.export_designations");

QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// The project file and its journal companions, copied and made read-only.
bool copy_case(const QString& project_file, const QString& folder, QString* copy)
{
    if (!QFileInfo(project_file).isFile())
        return false;
    const QString target = folder + QStringLiteral("/case.qhproj");
    if (!private_files::copy_database(project_file, target))
        return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    *copy = target;
    return true;
}

} // namespace

RenderFn renderer_for_case(const QString& project_file, DepositionSources* sources, const QString& title)
{
    return [project_file, sources, title](const Entry& entry, const QString& destination) -> bool {
        const bool lists = entry.artefact_class == QLatin1String("designations");
        const bool reports = entry.artefact_class == QLatin1String("reports");
        if (!lists && !reports)
            return false;
        // A name without a dot gives -1 and one such as ".csv" gives 0; both are refused, because
        // one half of the name would be missing.
        const int dot = entry.name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0)
            return false;
        // A report takes its kind from the stem, a list from the extension: "court.html" gives
        // "court", "designations.csv" gives "csv".
        const QString kind = reports ? entry.name.left(dot) : entry.name.mid(dot + 1);
        if (reports && !qh::designation::report::available_kinds(sources != nullptr).contains(kind))
            return false;

        // QTemporaryDir makes its folder 0700 and removes it on every way out.
        QTemporaryDir folder;
        QString copy;
        if (!folder.isValid() || !copy_case(project_file, folder.path(), &copy)) {
            logger.warning(QStringLiteral("export: could not reopen the case to render a %1 artifact - %2")
                               .arg(entry.artefact_class, redact_path(project_file)));
            return false;
        }
        try {
            // Declared after `folder`, so the database and the service are destroyed before the
            // folder is removed, also when an exception unwinds this block.
            ProjectDatabase view(folder.filePath(QStringLiteral("state")));
            view.open_project(copy);
            DesignationService service;
            service.initialize({&view, sources});
            const bool made = lists ? service.export_list(destination, kind).has_value()
                                    : service.export_report(destination, kind, {}, title).has_value();
            view.close_all();
            return made;
        } catch (const std::exception& e) {
            logger.warning(
                QStringLiteral("export: could not render a %1 artifact - %2").arg(entry.artefact_class, what_of(e)));
            return false;
        }
    };
}

} // namespace export_designations
