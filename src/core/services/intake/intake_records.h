#pragma once

#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_result.h"

#include <QString>
#include <QStringList>

class DatabaseManager;

// The exhibit rows of a filing, written on the GUI thread (SQLite
// connections belong to it). Every page that files into a case records
// through here, handed the database manager; without one nothing is
// recorded. One filing's rows are committed in one transaction.
namespace intake_records {

// Into the case whose project file is `project_path`: through `db`'s
// connection when that case is the one open there, else through a
// connection of its own on the file, closed before returning (the start
// screen files a case before it opens it).

// One "pending" row per planned document that will rest inside the case and
// has no row yet; returns how many were written.
int record_planned_into(const QString& project_path, const intake::IntakePlan& plan, DatabaseManager* db);
// Records every written document and flips its pending row to landed;
// returns the destinations recorded, for the document preloader.
QStringList record_imported_into(const QString& project_path, const intake::IntakeResult& result, DatabaseManager* db);

// The same for the case open in `db` (0 / empty without one).
int record_planned_documents(const intake::IntakePlan& plan, DatabaseManager* db);
QStringList record_imported_documents(const intake::IntakeResult& result, DatabaseManager* db);

// Whether `project_path` is the case open in `db` (false without one).
bool is_open_case(const QString& project_path, DatabaseManager* db);

} // namespace intake_records
