#pragma once

#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_result.h"

#include <QStringList>

class DatabaseManager;

// The exhibit rows of an import, written on the GUI thread (SQLite
// connections belong to it). `db` null means the process-wide manager.
namespace intake_records {

// One "pending" row per planned document that will rest inside the case and
// has no row yet; returns how many were written (0 without an open case).
int record_planned_documents(const intake::IntakePlan& plan, DatabaseManager* db = nullptr);

// Records every written document and flips its pending row to landed;
// returns the destinations recorded, for the document preloader.
QStringList record_imported_documents(const intake::IntakeResult& result, DatabaseManager* db = nullptr);

// The manager the records use when none is given; null when there is none.
DatabaseManager* resolve_database(DatabaseManager* db);

} // namespace intake_records
