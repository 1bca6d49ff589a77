/*
 * Turns a folder listing or a PDF's page range into flat entries, and searches them. A file's kind
 * comes from its extension alone, looked up in the kind lists in a fixed order, so the first list
 * holding an extension wins. Pages become entries of their own, whose path is the PDF's path with
 * "#page=" and a number; parse_page_key and file_part take such a key apart again. match_entries
 * accepts entries from either source and keeps their order. The only lasting state is two static
 * lists, built on first use and then only read.
 */
#include "core/engines/resources/case_index.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace case_index {

namespace {

// The name's sort key. An ASCII name folds by lowering its capitals, and
// one without capitals is its own key; others take the full folding.
QString folded_name(const QString& name)
{
    // Remembers the first capital, so the lowering loop can skip the part before it. A non-ASCII
    // character anywhere hands the whole name to Qt's folding instead.
    qsizetype first_upper = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80)
            return name.toCaseFolded();
        if (first_upper < 0 && c >= u'A' && c <= u'Z')
            first_upper = i;
    }
    if (first_upper < 0)
        return name;
    QString out = name;
    // The non-const data() detaches the shared copy, so the caller's name keeps its capitals.
    QChar* d = out.data();
    for (qsizetype i = first_upper; i < out.size(); ++i)
        if (d[i].unicode() >= u'A' && d[i].unicode() <= u'Z')
            d[i] = QChar(char16_t(d[i].unicode() + (u'a' - u'A')));
    return out;
}

QStringList dotted(std::initializer_list<const char*> exts)
{
    QStringList out;
    for (const char* e : exts)
        out.append(QLatin1String(e));
    return out;
}

QString extension_of(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in front is part of the name, so ".bashrc" has no extension, while "a.tar.gz" has
    // ".gz". The dot in "v1.2/readme" does not count, because the folder was cut off first.
    if (dot <= 0)
        return {};
    return name.mid(dot).toLower();
}

bool all_digits(const QString& text)
{
    // all_of is true for an empty range, so an empty text is turned away first.
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString without_leading_zeros(const QString& digits)
{
    qsizetype i = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty text.
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

} // namespace

const QStringList& KINDS()
{
    static const QStringList kinds{QLatin1String(KIND_PDF), QLatin1String(KIND_IMAGE), QLatin1String(KIND_VIDEO),
                                   QLatin1String(KIND_AUDIO), QLatin1String(KIND_TRANSCRIPT)};
    return kinds;
}

const KindLists& default_kind_lists()
{
    static const KindLists lists{
        dotted({".pdf"}),
        dotted({".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".webp", ".gif"}),
        dotted({".mp4", ".avi", ".mov", ".mkv", ".wmv", ".m4v", ".mpg", ".mpeg", ".m2v", ".mts", ".m2ts", ".webm"}),
        dotted({".mp3", ".wav", ".m4a", ".aac", ".flac", ".ogg"}),
        dotted({".txt", ".rtf", ".ptf", ".ptx", ".trn", ".xmptf", ".srt", ".vtt", ".csv", ".sbf"}),
    };
    return lists;
}

QString kind_for(const QString& path, bool is_dir, const KindLists& lists)
{
    if (is_dir)
        return QLatin1String(KIND_FOLDER);
    const QString ext = extension_of(path);
    if (ext.isEmpty())
        return QLatin1String(KIND_OTHER);
    const std::pair<const QStringList*, const char*> order[] = {{&lists.pdf, KIND_PDF},
                                                                {&lists.image, KIND_IMAGE},
                                                                {&lists.video, KIND_VIDEO},
                                                                {&lists.audio, KIND_AUDIO},
                                                                {&lists.transcript, KIND_TRANSCRIPT}};
    for (const auto& [list, key] : order)
        if (list->contains(ext))
            return QLatin1String(key);
    return QLatin1String(KIND_OTHER);
}

QList<FileEntry> entries_from_listing(const QString& folder, const QList<ListedName>& names, const KindLists& lists)
{
    // Each name is folded once, not at every comparison of the sort, and
    // the sort moves places, not strings.
    QList<QString> folded;
    folded.reserve(names.size());
    for (const ListedName& n : names)
        folded.append(folded_name(n.name));
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Names differing only in case keep the order they were listed in.
    std::sort(order.begin(), order.end(), [&folded](qsizetype a, qsizetype b) {
        const int c = QString::compare(folded.at(a), folded.at(b), Qt::CaseSensitive);
        // std::sort does not keep equal elements in place, so the listing position breaks the tie.
        return c != 0 ? c < 0 : a < b;
    });
    // Extension -> kind, built once per listing from the lists in their order.
    QHash<QString, const char*> kinds;
    const std::pair<const QStringList*, const char*> lists_in_order[] = {{&lists.pdf, KIND_PDF},
                                                                         {&lists.image, KIND_IMAGE},
                                                                         {&lists.video, KIND_VIDEO},
                                                                         {&lists.audio, KIND_AUDIO},
                                                                         {&lists.transcript, KIND_TRANSCRIPT}};
    // The first list to name an extension keeps it, as in kind_for; inserting without the test
    // would let the last one win.
    for (const auto& [list, key] : lists_in_order)
        for (const QString& ext : *list)
            if (!kinds.contains(ext))
                kinds.insert(ext, key);
    const QString folder_kind = QLatin1String(KIND_FOLDER);
    const QString other_kind = QLatin1String(KIND_OTHER);
    // Keyed by the pointer, not by the characters, which works because the keys are the very KIND_
    // pointers of the table above. One text per kind is made and then shared by the entries
    // through Qt's implicit sharing.
    QHash<const char*, QString> kind_text;
    QString ext; // reused: one buffer for every name's extension
    QList<FileEntry> out;
    out.reserve(order.size());
    // A folder that already ends in a slash, such as "/", gets no second one.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Folders first, then files, each in name order.
    for (int pass = 0; pass < 2; ++pass)
        for (const qsizetype index : std::as_const(order)) {
            const ListedName& n = names.at(index);
            // Pass 0 takes the folders, pass 1 everything else.
            if (n.is_dir != (pass == 0))
                continue;
            // The case's derived-file cache; a user's "cache" stays.
            if (n.name == QLatin1String("Cache"))
                continue;
            FileEntry e;
            e.path = base + n.name;
            e.name = n.name;
            e.is_dir = n.is_dir;
            e.is_file = n.is_file;
            e.is_link = n.is_link;
            if (n.is_dir) {
                e.kind = folder_kind;
            } else {
                // The same rule as extension_of, without a string per name.
                const qsizetype slash = std::max(n.name.lastIndexOf(QLatin1Char('/')),
                                                 n.name.lastIndexOf(QLatin1Char('\\')));
                const qsizetype dot = n.name.lastIndexOf(QLatin1Char('.'));
                ext.resize(0);
                // At least one character must stand between the last slash and the dot. Without a
                // slash, slash is -1, so ".txt" with its dot at 0 has no extension, and "a.txt"
                // with its dot at 1 has one.
                if (dot > slash + 1) {
                    // Written in place: the buffer keeps its room from name to name.
                    ext.resize(n.name.size() - dot);
                    QChar* lowered = ext.data();
                    for (qsizetype i = dot; i < n.name.size(); ++i)
                        *lowered++ = n.name.at(i).toLower();
                }
                // value() gives a null pointer for an extension in none of the lists, which makes
                // the entry "other".
                const char* key = ext.isEmpty() ? nullptr : kinds.value(ext);
                if (!key) {
                    e.kind = other_kind;
                } else {
                    QString& text = kind_text[key];
                    if (text.isEmpty())
                        text = QLatin1String(key);
                    e.kind = text;
                }
            }
            out.append(std::move(e));
        }
    return out;
}

QList<FileEntry> entries_for_pdf(const QString& pdf_path, int page_count, const PageText& bates,
                                 const PageText& exhibit)
{
    return entries_for_pages(pdf_path, 1, page_count, bates, exhibit);
}

QList<FileEntry> entries_for_pages(const QString& pdf_path, int first, int last, const PageText& bates,
                                   const PageText& exhibit)
{
    QList<FileEntry> out;
    out.reserve(std::max(0, last - first + 1));
    // Counting starts at 1 even when first is smaller; a last below the start gives an empty list.
    for (int n = std::max(1, first); n <= last; ++n) {
        FileEntry e;
        e.path = page_key(pdf_path, n);
        e.name = QLatin1String("Page ") + QString::number(n);
        e.kind = QLatin1String(KIND_PDF);
        e.page = n;
        // Calling an empty std::function throws, so both lookups are tested first; without one,
        // its field stays unset.
        if (bates)
            e.bates = bates(n);
        if (exhibit)
            e.exhibit_no = exhibit(n);
        out.append(std::move(e));
    }
    return out;
}

QList<FileEntry> match_entries(const QList<FileEntry>& entries, const QString& query, const QStringList& kinds)
{
    const QString q = query.trimmed().toLower();
    // With neither text nor kinds there is nothing to filter by, and the list comes back as it is.
    if (q.isEmpty() && kinds.isEmpty())
        return entries;
    // One pass, no lower-cased copies per entry: the search runs at every
    // pause in typing over every listed file and page.
    const bool digits = all_digits(q);
    const QString q_number = digits ? without_leading_zeros(q) : QString();
    const auto number = [&](const std::optional<QString>& value) {
        if (!value || value->isEmpty())
            return false;
        if (value->contains(q, Qt::CaseInsensitive))
            return true;
        // Padding is ignored between two digit-only texts: the query "0042" finds the value "42",
        // although "42" does not contain it. Comparing texts instead of converted numbers sets no
        // limit on their length. A value with other characters has only the contains test above.
        return digits && all_digits(*value) && without_leading_zeros(*value) == q_number;
    };
    QList<FileEntry> out;
    for (const FileEntry& e : entries) {
        // Folders pass the kind filter, but a query still has to match them like any other entry.
        if (!kinds.isEmpty() && !e.is_dir && !kinds.contains(e.kind))
            continue;
        if (q.isEmpty() || e.name.contains(q, Qt::CaseInsensitive) || number(e.bates) || number(e.exhibit_no))
            out.append(e);
    }
    return out;
}

QString page_key(const QString& pdf_path, int page)
{
    return pdf_path + QLatin1String("#page=") + QString::number(page);
}

std::optional<PageRef> parse_page_key(const QString& key)
{
    const qsizetype at = key.indexOf(QLatin1String("#page="));
    // Position 0 is refused together with "not found", because a key needs a path before the
    // suffix.
    if (at <= 0)
        return std::nullopt;
    // 6 is the length of "#page=".
    const QString number = key.mid(at + 6);
    // Nine digits fit an int, so the conversion below cannot overflow. "007" gives page 7; "0"
    // passes here and is refused by the range test.
    if (!all_digits(number) || number.size() > 9)
        return std::nullopt;
    const int page = number.toInt();
    if (page < 1)
        return std::nullopt;
    return PageRef{key.left(at), page};
}

QString file_part(const QString& key)
{
    // Unlike parse_page_key, this cuts whatever follows the suffix: "a.pdf#page=x" gives "a.pdf".
    const qsizetype at = key.indexOf(QLatin1String("#page="));
    return at < 0 ? key : key.left(at);
}

} // namespace case_index
