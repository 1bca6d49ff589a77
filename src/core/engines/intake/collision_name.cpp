/*
 * Builds a numbered variant of a path by cutting off the folder at the last slash of either kind,
 * then the extension.
 */
#include "core/engines/intake/collision_name.h"

namespace intake {

QString collision_name(const QString& path, int n)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Without a slash the index is -1, so the folder is empty and the name is the whole path.
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    return folder + stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + ext;
}

} // namespace intake
