/*
 * Makes paths comparable as text: relative ones are resolved against the working directory, and
 * "/a/../b.pdf" becomes "/b.pdf".
 */
#include "core/services/pdf/document_key.h"

#include <QDir>
#include <QFileInfo>

namespace document_key {

QString key_for(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    key = QDir::toNativeSeparators(key).toLower();
#endif
    return key;
}

} // namespace document_key
