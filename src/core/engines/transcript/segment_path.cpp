/*
 * Turns a file name from a load file into a path under the video folder, or throws
 * SegmentPathError with a code for the reason. The first overload works on text alone. The second
 * calls it and then compares real locations through the caller's function, which catches links
 * that the text cannot show.
 */
#include "core/engines/transcript/segment_path.h"

#include <QDir>
#include <QStringList>

namespace qh::transcript {

namespace {

[[noreturn]] void refuse(const char* code, const QString& filename, const char* why)
{
    // Both values go into one arg() call, so a `%2` inside the file name is not taken for the
    // second placeholder.
    throw SegmentPathError(
        QString::fromLatin1(code),
        QStringLiteral("segment file name '%1' is not allowed: %2").arg(filename, QLatin1String(why)));
}

} // namespace

QString resolve_segment_path(const QString& video_folder, const QString& filename)
{
    if (filename.trimmed().isEmpty())
        refuse("segment_path_empty", filename, "it is empty");
    for (QChar c : filename)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            refuse("segment_path_control", filename, "it holds a control character");
    QString name = filename;
    // This must come before the checks below, which look only for `/`: `..\x` would otherwise pass
    // as a single component.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        refuse("segment_path_absolute", filename, "it is an absolute path");
    // A colon starts a drive ("C:"), a protocol ("file:", "http:") or an
    // alternate data stream; none belongs in a plain segment name.
    if (name.contains(QLatin1Char(':')))
        refuse("segment_path_prefix", filename, "it names a drive or a protocol");
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Whole components are compared, so a name such as `a..b.mpg` is allowed.
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            refuse("segment_path_parent", filename, "it climbs out of the video folder");

    const QString relative = QDir::cleanPath(parts.join(QLatin1Char('/')));
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")))
        refuse("segment_path_outside", filename, "it does not name a file inside the video folder");
    if (video_folder.isEmpty())
        return relative;
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(video_folder));
    const QString resolved = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    // The prefix needs its closing slash: without it `/v/case2/a.mpg` would count as inside
    // `/v/case`. A root folder already ends in one and must not get a second.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!resolved.startsWith(prefix) || resolved.size() == prefix.size())
        refuse("segment_path_outside", filename, "it does not name a file inside the video folder");
    return resolved;
}

QString resolve_segment_path(const QString& video_folder, const QString& filename, const CanonicalPath& canonical)
{
    const QString resolved = resolve_segment_path(video_folder, filename);
    if (!canonical || video_folder.isEmpty())
        return resolved;
    const QString folder = canonical(QDir::cleanPath(QDir::fromNativeSeparators(video_folder)));
    if (folder.isEmpty())
        return resolved; // no folder on disk: nothing can lead out of it
    // The name itself, else its deepest existing folder, in real terms.
    QString probe = resolved;
    QString real = canonical(probe);
    // Climbs one component at a time until something exists: with `/v/sub/a.mpg` and `/v/sub` both
    // missing, `/v` is the location tested.
    while (real.isEmpty()) {
        const int slash = probe.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        probe.truncate(slash);
        real = canonical(probe);
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Equality with the folder is accepted because the climb can end at the folder itself when
    // nothing below it exists yet.
    if (real.isEmpty() || !(real.startsWith(prefix) || real == folder))
        refuse("segment_path_outside", filename, "a link leads out of the video folder");
    // The caller gets the path as computed from the text, not the real location used for the
    // comparison.
    return resolved;
}

} // namespace qh::transcript
