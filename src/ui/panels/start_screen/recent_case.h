#pragma once

#include <QList>
#include <QString>

namespace start_screen {

// One case offered by the start screen's lists.
struct RecentCase
{
    QString name; // the project file name without its extension
    QString path; // the project file
    bool operator==(const RecentCase&) const = default;
};

using RecentCases = QList<RecentCase>;

} // namespace start_screen
