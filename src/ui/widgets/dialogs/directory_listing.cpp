/*
 * Lists folders for the picker and converts file-type filters between their structured and text
 * forms. Extensions are compared in one shape throughout, lower case with the leading dot, which
 * extension_of and parse_filter both produce. filter_text writes the text that parse_filter reads
 * back, with "*" standing for every file in the structured form. The functions share no changing
 * state, so they can be called in any order.
 */
#include "ui/widgets/dialogs/directory_listing.h"

#include "core/case/file_format_registry.h"
#include "core/runtime/translation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace directory_listing {

QString extension_of(const QString& name)
{
    // The last dot counts, so "Clip.MP4" gives ".mp4". A trailing dot gives "." alone, which
    // type_text treats as no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

DirectoryListing list_directory(const QString& folder, const QStringList& extensions)
{
    DirectoryListing out;
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return out;
    const bool all = extensions.contains(QStringLiteral("*"));
    // No symlink resolution for the type: a link to a folder lists as a folder,
    // as the file system shows it.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // Hidden entries are requested above, so dot names have to be dropped here. An entry
        // hidden by a file attribute instead of its name still lists.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // Folders skip the extension test so the user can always go through them. A broken link or
        // a device is neither a folder nor a regular file, and is left out.
        if (entry.isDir())
            out.folders << name;
        else if (entry.isFile() && (all || extensions.contains(extension_of(name))))
            out.files << name;
    }
    // Names that differ only in case compare as equal, so their order among themselves is not
    // fixed.
    const auto by_name = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    std::sort(out.folders.begin(), out.folders.end(), by_name);
    std::sort(out.files.begin(), out.files.end(), by_name);
    return out;
}

QString type_text(const QString& file_name)
{
    const QString ext = extension_of(file_name);
    if (ext.size() < 2)
        return qh::tr("File");
    // The placeholder is filled after translation, so a translation can place it anywhere:
    // "clip.mp4" gives "MP4 file".
    return qh::tr("{ext} file").replace(QStringLiteral("{ext}"), ext.mid(1).toUpper());
}

QString filter_text(const FileFilter& filter)
{
    if (filter.takes_all())
        return filter.label + QStringLiteral(" (*.*)");
    QStringList patterns;
    for (const QString& ext : filter.extensions)
        patterns << QLatin1Char('*') + ext;
    return filter.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList import_filters(FormatKind kind)
{
    QStringList out;
    for (const auto& [label, exts] : file_format_registry::dialog_filters(QList<FormatKind>{kind}))
        out << filter_text(FileFilter{label, exts});
    out << filter_text(FileFilter{qh::tr("All files"), {QStringLiteral("*")}});
    return out;
}

std::optional<FileFilter> parse_filter(const QString& text)
{
    // The last pair of brackets holds the patterns, and earlier ones stay in the label: "Video
    // (HD) (*.mp4)" gives the label "Video (HD)".
    static const QRegularExpression shape(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    FileFilter filter{m.captured(1).trimmed(), {}};
    for (const QString& pattern : m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Both spellings of "everything" become "*", the value takes_all looks for. "*.MP4"
        // becomes ".mp4", and a pattern of another shape is skipped.
        if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
            filter.extensions << QStringLiteral("*");
        else if (pattern.startsWith(QLatin1String("*.")))
            filter.extensions << pattern.mid(1).toLower();
    }
    // Text with brackets but no usable pattern is refused, so a parsed filter has at least one
    // extension.
    if (filter.extensions.isEmpty())
        return std::nullopt;
    filter.extensions.removeDuplicates();
    return filter;
}

} // namespace directory_listing
