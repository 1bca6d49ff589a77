/*
 * Turns file paths into names relative to a project folder by comparing their text; the disk is
 * not touched. catalog_key and document_reference both ask relative_inside, which splits the two
 * paths into a root and cleaned segments and then builds the steps from one to the other. When it
 * answers none, both fall back to the path as given, and only the key has its slashes and case
 * changed then.
 */
#include "core/canvas/identity/catalog_key.h"

#include <QStringList>

namespace {

bool platform_is_windows()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

struct SplitPath
{
    QString root;
    QStringList segments;
};

SplitPath split_path(const QString& path, bool windows)
{
    QString p = path;
    if (windows)
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    SplitPath out;
    if (windows && p.size() >= 2 && p.at(1) == QLatin1Char(':')) {
        out.root = p.left(2);
        p = p.mid(2);
    } else if (p.startsWith(QLatin1Char('/'))) {
        out.root = QStringLiteral("/");
    }
    for (const QString& segment : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // A ".." cancels the segment before it, so "/a/b/../c" leaves a and c. With nothing to
            // cancel it is dropped under a root but kept in a rootless path, where it still means
            // something.
            if (!out.segments.isEmpty() && out.segments.last() != QLatin1String(".."))
                out.segments.removeLast();
            else if (out.root.isEmpty())
                out.segments.append(segment);
            continue;
        }
        out.segments.append(segment);
    }
    return out;
}

} // namespace

std::optional<QString> relative_inside(const QString& path, const QString& base, bool windows)
{
    // An empty base would split into no root and no segments, and a plain relative path would then
    // count as inside it.
    if (base.isEmpty())
        return std::nullopt;
    const Qt::CaseSensitivity cs = windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const SplitPath target = split_path(path, windows);
    const SplitPath root = split_path(base, windows);
    if (target.root.compare(root.root, cs) != 0)
        return std::nullopt;
    qsizetype common = 0;
    while (common < target.segments.size() && common < root.segments.size() &&
           target.segments.at(common).compare(root.segments.at(common), cs) == 0)
        ++common;
    QStringList parts;
    for (qsizetype i = common; i < root.segments.size(); ++i)
        parts.append(QStringLiteral(".."));
    for (qsizetype i = common; i < target.segments.size(); ++i)
        parts.append(target.segments.at(i));
    const QString relative = parts.join(QLatin1Char('/'));
    // The base itself gives an empty result, and "/case/b" against "/case/a" gives "../b"; neither
    // lies inside.
    if (relative.isEmpty() || parts.first() == QLatin1String(".."))
        return std::nullopt;
    return relative;
}

QString catalog_key(const QString& absolute_path, const QString& project_dir, std::optional<bool> windows)
{
    const bool win = windows.value_or(platform_is_windows());
    QString key;
    if (const auto relative = relative_inside(absolute_path, project_dir, win))
        key = *relative;
    else
        key = absolute_path;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return win ? key.toLower() : key;
}

QString document_reference(const QString& path, const QString& project_dir, std::optional<bool> windows)
{
    const bool win = windows.value_or(platform_is_windows());
    if (const auto relative = relative_inside(path, project_dir, win)) {
        QString ref = *relative;
        ref.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return ref;
    }
    return path;
}
