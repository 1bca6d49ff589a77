/*
 * Cleans a drag's URLs into paths by string work alone: the disk is not consulted, so a returned
 * path may name nothing, and null mime data yields an empty list.
 */
#include "ui/panels/start_screen/drop_paths.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace start_screen {

QStringList local_paths(const QMimeData* mime)
{
    QStringList out;
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        out.append(QDir::toNativeSeparators(QDir::cleanPath(path)));
    }
    return out;
}

} // namespace start_screen
