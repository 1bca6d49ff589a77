#pragma once

#include "core/engines/intake/intake_mode.h"

#include <QString>

class DatabaseManager;

// Whether an import into the open case copies (AUTO_SORT) or links
// (LINK_ONLY) by default. The open case's "future_autocopy" row governs:
// "1" copies, any other value links; without a row (or when it cannot be
// read) the application's copy default decides. `folder` only names the
// target: the row is always the open case's. `db` null: the context's
// manager. Never throws.
intake::IntakeMode resolve_import_mode(const QString& folder, DatabaseManager* db = nullptr);
