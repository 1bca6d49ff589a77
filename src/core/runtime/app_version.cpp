/*
 * Parses a dotted version into three integers, throwing on the first part that fails.
 */
#include "core/runtime/app_version.h"

#include <QStringList>

VersionTriple parse_version(const QString& text)
{
    const auto fail = [&text]() { return VersionParseError(("not MAJOR.MINOR.PATCH: '" + text + "'").toStdString()); };
    QString s = text.trimmed();
    // Strips repeated prefixes, so "vv1.2.3" passes, while "V1.2.3" fails at toInt.
    while (s.startsWith(QLatin1Char('v')))
        s.remove(0, 1);
    const QStringList parts = s.split(QLatin1Char('.'));
    if (parts.size() != 3)
        throw fail();
    VersionTriple out{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[size_t(i)] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            throw fail();
    }
    return out;
}
