/*
 * Finds the resource root by probing for an installed layout, with QH_DATA_ROOT as the fallback,
 * and joins paths onto it.
 */
#include "core/runtime/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app_paths {

namespace {

// An installed build carries its data in share/quillharbor beside bin/.
QString installed_root()
{
    // applicationDirPath() needs the application object; nothing is cached, so a call made after
    // its creation probes again.
    if (!QCoreApplication::instance())
        return {};
    const QString candidate =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quillharbor"));
    // The folder counts only if it holds ui/styles; /opt/q/bin then gives
    // /opt/q/share/quillharbor.
    return QFileInfo(candidate + QStringLiteral("/ui/styles")).isDir() ? QDir::cleanPath(candidate) : QString();
}

} // namespace

bool is_frozen() { return !installed_root().isEmpty(); }

QString app_root()
{
    const QString installed = installed_root();
    return installed.isEmpty() ? QStringLiteral(QH_DATA_ROOT) : installed;
}

QString resource_path(const QStringList& parts)
{
    QString path = app_root();
    for (const QString& part : parts)
        path = QDir(path).filePath(part);
    return path;
}

} // namespace app_paths
