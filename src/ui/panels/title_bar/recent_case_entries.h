#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One entry of the case menu's recent list.
struct RecentCaseEntry
{
    QString label; // file name with extension
    QString path; // as stored
    bool operator==(const RecentCaseEntry&) const = default;
};

namespace recent_case_entries {

inline constexpr int MAX_ENTRIES = 10;

// Rows of get_recent_projects (newest first, maps with "path") to menu
// entries: rows without a path and rows whose normalised path was listed
// already are skipped; at most `limit` entries.
QList<RecentCaseEntry> from_rows(const QVariantList& rows, int limit = MAX_ENTRIES);

} // namespace recent_case_entries
