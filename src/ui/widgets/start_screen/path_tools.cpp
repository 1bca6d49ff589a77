/*
 * Turns file paths into keys for comparing and into short text for display. dedupe_paths compares
 * by key but returns the caller's own spelling, so a key never reaches the list it gives back.
 */
#include "ui/widgets/start_screen/path_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace start_screen {

QString normalised_key(const QString& path)
{
    QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    key = key.replace(QLatin1Char('\\'), QLatin1Char('/')).toCaseFolded();
#endif
    return key;
}

QStringList dedupe_paths(const QStringList& paths)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& p : paths) {
        const QString key = normalised_key(p);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(p);
    }
    return out;
}

QString home_relative(const QString& path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::cleanPath(path);
    if (clean == home)
        return QStringLiteral("~");
    // A sibling such as /home/alice is not inside /home/al.
    if (clean.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + clean.mid(home.size());
    return path;
}

QString shorten_path(const QString& path, int max_len)
{
    // The limit is tested on the "~" form and is inclusive, so a long path under home may still be
    // shown whole.
    const QString shown = home_relative(path);
    if (shown.size() <= max_len)
        return shown;
    const QFileInfo info(path);
    return QStringLiteral(".../") + info.dir().dirName() + QLatin1Char('/') + info.fileName();
}

} // namespace start_screen
