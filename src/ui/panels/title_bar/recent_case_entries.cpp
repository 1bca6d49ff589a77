/*
 * Turns stored project rows into menu entries in their given order, keeping the first row of each
 * path.
 */
#include "ui/panels/title_bar/recent_case_entries.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QVariantMap>

namespace {

QString normalised(const QString& path)
{
    // The key is for comparison only: /a/x/../b and /a/b both give /a/b, while the entry keeps the
    // path as stored.
    QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    return key;
}

} // namespace

QList<RecentCaseEntry> recent_case_entries::from_rows(const QVariantList& rows, int limit)
{
    QList<RecentCaseEntry> entries;
    QSet<QString> seen;
    for (const QVariant& row : rows) {
        // Tested before a row is read, so a limit of 0 yields nothing.
        if (entries.size() >= limit)
            break;
        const QString path = row.toMap().value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            continue;
        const QString key = normalised(path);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries.append({QFileInfo(path).fileName(), path});
    }
    return entries;
}
