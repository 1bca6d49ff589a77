/*
 * Builds a snapshot's file name from its capture time and asks the caller's test whether a
 * candidate is in use.
 */
#include "core/engines/snapshot/naming.h"

namespace qh::snapshot {

QString stamp(const QDateTime& when)
{
    // QDateTime's own pattern for TIMESTAMP_FORMAT.
    return when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

QString snapshot_filename(const QDateTime& when, const TakenTest& taken, const QString& extension)
{
    const QString ext = extension.isEmpty() ? QString::fromLatin1(EXTENSION) : extension;
    const QString base = QLatin1String(SNAPSHOT_STEM) + QLatin1Char('_') + stamp(when);
    const QString plain = base + ext;
    if (!taken || !taken(plain))
        return plain;
    // Counting starts at 2 because the plain name stands for the first:
    // Snapshot_2026-08-19_141233.png, then the same with _2.
    for (int n = 2; n <= MAX_SUFFIX; ++n) {
        const QString name = base + QLatin1Char('_') + QString::number(n) + ext;
        if (!taken(name))
            return name;
    }
    // Past _999 the milliseconds become the suffix: 45 gives 45000, padded to _045000.
    const int micros = int(when.time().msec()) * 1000;
    return base + QLatin1Char('_') + QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0')) + ext;
}

} // namespace qh::snapshot
