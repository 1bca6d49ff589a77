/*
 * Classifies files by extension alone, from one hard-coded table. A path is reduced to its
 * lower-case suffix, the suffix is looked up in an index built once from the table, and the row
 * found supplies the kind, bucket and label that the other queries answer with. The list-building
 * queries skip the index and walk the table in row order, so that order shows in their results.
 * Table and index are built on first use and not changed afterwards.
 */
#include "core/case/file_format_registry.h"

#include "core/runtime/translation.h"

#include <QHash>

namespace file_format_registry {

namespace {

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromLatin1(item);
    return out;
}

// Maps each extension to its row number in FORMATS(), so a lookup needs no walk through the table.
// An extension listed in two rows would resolve to the later one, because insert() replaces the
// earlier value; keep extensions unique across rows.
const QHash<QString, int>& by_ext()
{
    // Held through a pointer that is never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static const QHash<QString, int>* index = [] {
        auto* map = new QHash<QString, int>;
        const QList<FileFormat>& rows = FORMATS();
        for (int i = 0; i < rows.size(); ++i) {
            for (const QString& ext : rows.at(i).extensions)
                map->insert(ext, i);
        }
        return map;
    }();
    return *index;
}

// A template because callers pass both an initializer_list and a QList. An empty set matches
// nothing.
template <typename Kinds>
bool contains_kind(const Kinds& kinds, FormatKind kind)
{
    for (const FormatKind k : kinds) {
        if (k == kind)
            return true;
    }
    return false;
}

} // namespace

const QList<FileFormat>& FORMATS()
{
    // Values are matched to the fields of FileFormat by position, so a new row must keep their
    // order. Extensions must be lower case with their dot, the form ext() produces, or lookups
    // miss them.
    static const QList<FileFormat>* rows = new QList<FileFormat>{
        {FormatKind::DOCUMENT,
         list({".pdf"}),
         CaseBucket::Exhibits,
         QStringLiteral("PDF Document"),
         true,
         true,
         QStringLiteral("PDF"),
         {}},
        {FormatKind::IMAGE,
         list({".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".webp", ".gif"}),
         CaseBucket::Images,
         QStringLiteral("Image"),
         true,
         true,
         QStringLiteral("Image"),
         {}},
        {FormatKind::VIDEO,
         list({".mp4", ".avi", ".mov", ".mkv", ".wmv", ".m4v", ".mpg", ".mpeg", ".m2v", ".mts", ".m2ts", ".webm"}),
         CaseBucket::Videos,
         QStringLiteral("Video"),
         true,
         true,
         QStringLiteral("Video"),
         {}},
        {FormatKind::AUDIO,
         list({".mp3", ".wav", ".m4a", ".aac", ".flac", ".ogg"}),
         CaseBucket::Videos,
         QStringLiteral("Audio"),
         true,
         false,
         QStringLiteral("Audio"),
         {}},
        {FormatKind::TRANSCRIPT,
         list({".txt", ".rtf", ".ptf", ".ptx", ".trn", ".xmptf", ".srt", ".vtt", ".csv"}),
         CaseBucket::Transcripts,
         QStringLiteral("Transcript"),
         true,
         true,
         QStringLiteral("Transcript"),
         {}},
        {FormatKind::TRANSCRIPT,
         list({".sbf"}),
         CaseBucket::Transcripts,
         QStringLiteral("Sync load file"),
         true,
         true,
         {},
         QStringLiteral("page:line <-> timecode sidecar; pairs with an ASCII transcript")},
        {FormatKind::PROJECT,
         list({".qhproj"}),
         CaseBucket::Scrap,
         QStringLiteral("QuillHarbor Case"),
         true,
         true,
         {},
         QStringLiteral("Never auto-sorted — opening one switches the active case.")},
    };
    return *rows;
}

QString ext(const QString& path)
{
    QString text = path;
    // The fragment goes first, since it would otherwise end up in the suffix:
    // "C:/x/Brief.PDF#page=4" becomes "C:/x/Brief.PDF" and then ".pdf".
    const int fragment = text.indexOf(QLatin1String("#page="));
    if (fragment >= 0)
        text.truncate(fragment);
    // Both separators count on every platform. With neither present the result is -1, and slash +
    // 1 then takes the whole text as the name.
    int slash = qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    const QString name = text.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1) and a leading dot (0). Only the last dot matters, so "a.tar.gz" gives
    // ".gz".
    if (dot <= 0)
        return QString();
    return name.mid(dot).toLower();
}

std::optional<FileFormat> format_for(const QString& path)
{
    const QString suffix = ext(path);
    if (suffix.isEmpty())
        return std::nullopt;
    const auto it = by_ext().constFind(suffix);
    if (it == by_ext().constEnd())
        return std::nullopt;
    return FORMATS().at(it.value());
}

std::optional<FormatKind> kind_for(const QString& path)
{
    const std::optional<FileFormat> format = format_for(path);
    return format ? std::optional<FormatKind>(format->kind) : std::nullopt;
}

bool is_supported(const QString& path) { return format_for(path).has_value(); }

bool is_kind(const QString& path, std::initializer_list<FormatKind> kinds)
{
    const std::optional<FormatKind> kind = kind_for(path);
    return kind && contains_kind(kinds, *kind);
}

// Scrap is also the bucket of the project row, so it doesn't prove a path unsupported;
// is_supported() tells the two apart.
CaseBucket bucket_for(const QString& path)
{
    const std::optional<FileFormat> format = format_for(path);
    return format ? format->bucket : CaseBucket::Scrap;
}

// A kind with several rows contributes all of them: TRANSCRIPT yields ".txt" through ".csv" and
// then ".sbf".
QStringList extensions_for(std::initializer_list<FormatKind> kinds)
{
    QStringList out;
    for (const FileFormat& row : FORMATS()) {
        if (contains_kind(kinds, row.kind))
            out << row.extensions;
    }
    return out;
}

QStringList placeable_extensions_for(std::initializer_list<FormatKind> kinds)
{
    QStringList out;
    for (const FileFormat& row : FORMATS()) {
        if (row.has_object_type() && contains_kind(kinds, row.kind))
            out << row.extensions;
    }
    return out;
}

// Goes by kind alone, so rows that share a kind share a label.
QString display_label(const FileFormat& format)
{
    switch (format.kind) {
    case FormatKind::DOCUMENT:
        return qh::tr("PDF Document");
    case FormatKind::IMAGE:
        return qh::tr("Image");
    case FormatKind::VIDEO:
        return qh::tr("Video");
    case FormatKind::AUDIO:
        return qh::tr("Audio");
    case FormatKind::TRANSCRIPT:
        return qh::tr("Transcript");
    case FormatKind::PROJECT:
        return qh::tr("QuillHarbor Case");
    }
    // Reached only by a kind that has no case above.
    return format.label;
}

QList<QPair<QString, QStringList>> dialog_filters(const std::optional<QList<FormatKind>>& kinds)
{
    QList<QPair<QString, QStringList>> out;
    for (const FileFormat& row : FORMATS()) {
        if (!row.can_import)
            continue;
        // No list at all lets every row through, while a list that is present but empty lets none
        // through.
        if (kinds && !contains_kind(*kinds, row.kind))
            continue;
        out.append({display_label(row), row.extensions});
    }
    return out;
}

} // namespace file_format_registry
