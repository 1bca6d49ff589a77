#pragma once

#include "core/case/export_plan.h"

#include <QMap>
#include <QSet>
#include <QString>

class DatabaseManager;

namespace case_export {

// The one stored export profile every new export starts from: a firm's
// folder vocabulary rather than a case's. Built with no arguments it holds
// the planner's shipped values.
struct ExportDefaults
{
    QString destination; // empty when none is stored
    QMap<ExportClass, QString> folders = DEFAULT_FOLDERS(); // as typed, not sanitised
    QSet<ExportClass> enabled = DEFAULT_ENABLED();

    // Options rooted at `destination`, else the stored one, else
    // default_destination(), with the default formats and report kinds.
    ExportOptions as_options(const QString& destination = {}) const;
    bool operator==(const ExportDefaults&) const = default;
};

} // namespace case_export

// Kept in the global preferences (a destination may name a firm, so not in
// the settings store), in English keys that are never translated.
namespace export_defaults {

inline constexpr const char* KEY_DESTINATION = "export_default_destination";
inline constexpr const char* KEY_FOLDER_PREFIX = "export_default_folder_";
inline constexpr const char* KEY_ENABLED_PREFIX = "export_default_enabled_";
inline constexpr const char* CASE_EXPORTS_DIRNAME = "CaseExports";

// Beside the cases, never inside one, so an export never becomes input to
// the next export of a case. Follows a move of the base cases folder.
QString default_destination();

// `db` null means the published database manager. Never fails: any failure
// gives the shipped profile.
case_export::ExportDefaults load(DatabaseManager* db = nullptr);
// Writes every class's keys; false when the database cannot be reached or a
// write failed (keys written before it stay written).
bool save(const case_export::ExportDefaults& defaults, DatabaseManager* db = nullptr);
// The profile that one export's options describe, destination included.
case_export::ExportDefaults from_options(const case_export::ExportOptions& options);

} // namespace export_defaults
