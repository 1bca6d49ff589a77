/*
 * Keeps the user's export choices as preferences in the database: one destination, plus a folder
 * name and an on/off mark for each export class. load reads them, filling gaps with defaults, and
 * as_options turns them into the options for one export. from_options goes the other way, so that
 * the choices of an export can be handed to save. A null database argument means the application's
 * own, and database errors derived from std::exception are logged and not passed on.
 */
#include "core/case/export_defaults.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QDir>

#include <exception>

using case_export::ExportClass;
using case_export::ExportDefaults;

namespace {

Logger& logger = get_logger(QStringLiteral("core.case.export_defaults"));

DatabaseManager* resolve(DatabaseManager* db) { return db ? db : context().database_manager.data(); }

QString error_text(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// The class's text is part of the stored key, so changing it or the prefix makes load miss values
// saved earlier and fall back to defaults.
QString folder_key(ExportClass cls)
{
    return QString::fromLatin1(export_defaults::KEY_FOLDER_PREFIX) + case_export::to_string(cls);
}

QString enabled_key(ExportClass cls)
{
    return QString::fromLatin1(export_defaults::KEY_ENABLED_PREFIX) + case_export::to_string(cls);
}

} // namespace

namespace case_export {

ExportOptions ExportDefaults::as_options(const QString& chosen) const
{
    ExportOptions options;
    // The folder chosen for this export wins, then the saved one, then the default. An empty saved
    // destination is therefore valid and is resolved only here, at the time of use.
    options.destination_root = !chosen.isEmpty()
        ? chosen
        : (!destination.isEmpty() ? destination : export_defaults::default_destination());
    options.folders = folders;
    options.enabled = enabled;
    return options;
}

} // namespace case_export

namespace export_defaults {

// Worked out anew on each call, so it follows a change of the base folder. That folder comes from
// the application's database, even when load or save was given another.
QString default_destination()
{
    return QDir(case_layout::base_cases_dir()).filePath(QString::fromLatin1(CASE_EXPORTS_DIRNAME));
}

ExportDefaults load(DatabaseManager* db)
{
    DatabaseManager* manager = resolve(db);
    if (!manager)
        return {};
    ExportDefaults out;
    try {
        out.destination = manager->get_preference(QString::fromLatin1(KEY_DESTINATION)).value_or(QString());
        for (const ExportClass cls : case_export::all_export_classes()) {
            // A class without a stored folder keeps what a fresh ExportDefaults holds for it.
            if (const std::optional<QString> folder = manager->get_preference(folder_key(cls)))
                out.folders.insert(cls, *folder);
            // Only a missing mark falls back to DEFAULT_ENABLED; a stored "1" means on and any
            // other stored value means off.
            const std::optional<QString> ticked = manager->get_preference(enabled_key(cls));
            const bool on = ticked ? *ticked == QLatin1String("1") : case_export::DEFAULT_ENABLED().contains(cls);
            if (on)
                out.enabled.insert(cls);
            else
                out.enabled.remove(cls);
        }
    } catch (const std::exception& e) {
        // The values read so far are dropped, so the caller gets either a full read or plain
        // defaults, not a mixture.
        logger.debug(QStringLiteral("export_defaults: read failed — %1").arg(error_text(e)));
        return {};
    }
    return out;
}

bool save(const ExportDefaults& defaults, DatabaseManager* db)
{
    DatabaseManager* manager = resolve(db);
    if (!manager)
        return false;
    try {
        // Writes go one by one, so a false result can mean that earlier keys were already handed
        // to the manager.
        manager->set_preference(QString::fromLatin1(KEY_DESTINATION), defaults.destination);
        for (const ExportClass cls : case_export::all_export_classes()) {
            // A class absent from the map is saved with its default folder name, which from then
            // on counts as a stored choice.
            const auto folder = defaults.folders.constFind(cls);
            manager->set_preference(folder_key(cls),
                                    folder != defaults.folders.constEnd() ? *folder
                                                                          : case_export::DEFAULT_FOLDERS().value(cls));
            manager->set_preference(enabled_key(cls), defaults.enabled.contains(cls) ? QStringLiteral("1") : QString());
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("export_defaults: could not save — %1").arg(error_text(e)));
        return false;
    }
    return true;
}

ExportDefaults from_options(const case_export::ExportOptions& options)
{
    ExportDefaults out;
    // A destination of spaces alone becomes empty, which as_options later replaces with the
    // default destination.
    out.destination = options.destination_root.trimmed();
    out.folders = options.folders;
    out.enabled = options.enabled;
    return out;
}

} // namespace export_defaults
