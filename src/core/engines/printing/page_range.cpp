/*
 * Converts between the text of a page selection and a list of page numbers. parse_range splits at
 * commas, has read_number check each number and marks the pages in a table of flags; format_range
 * collapses a list into runs of neighbours.
 */
#include "core/engines/printing/page_range.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace qh::printing {

namespace {

// A run of digits too long for 64 bits is past any total, so it saturates.
qint64 read_number(const QString& raw)
{
    const QString text = raw.trimmed();
    bool digits = !text.isEmpty();
    // Only ASCII digits pass. toLongLong alone would also take a sign, as in "+3".
    for (QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        throw std::invalid_argument((u"not a page number: '"_s + text + u"'"_s).toStdString());
    bool ok = false;
    qint64 value = text.toLongLong(&ok);
    if (!ok)
        value = std::numeric_limits<qint64>::max();
    if (value < 1)
        throw std::invalid_argument("page numbers start at 1");
    return value;
}

} // namespace

QList<int> parse_range(const QString& text, int total)
{
    if (total < 0)
        throw std::invalid_argument("total must not be negative");
    QList<int> pages;
    if (text.trimmed().isEmpty()) {
        for (int page = 1; page <= total; ++page)
            pages.append(page);
        return pages;
    }
    // Indexed by page number, with slot 0 unused. Reading the flags in order gives a sorted result
    // without duplicates: "3, 1-3" yields 1, 2, 3.
    std::vector<bool> named(std::size_t(total) + 1, false);
    for (const QString& raw_piece : text.split(u',')) {
        QString piece = raw_piece.trimmed();
        // Stray commas are harmless: "1,,3" names two pages. A lone "," is not blank text, so it
        // names none.
        if (piece.isEmpty())
            continue;
        piece.replace(QChar(0x2013), u'-').replace(QChar(0x2014), u'-');
        // Splits at the first dash only. "1-2-3" leaves "2-3" and "5-" leaves an empty end, and
        // read_number rejects both.
        const qsizetype dash = piece.indexOf(u'-');
        qint64 start = 0;
        qint64 end = 0;
        if (dash >= 0) {
            start = read_number(piece.left(dash));
            end = read_number(piece.mid(dash + 1));
            if (start > end)
                std::swap(start, end);
        } else {
            start = end = read_number(piece);
        }
        // Only pages inside the document are visited, whatever the run says.
        for (qint64 page = start; page <= std::min<qint64>(end, total); ++page)
            named[std::size_t(page)] = true;
    }
    for (int page = 1; page <= total; ++page) {
        if (named[std::size_t(page)])
            pages.append(page);
    }
    return pages;
}

QString format_range(const QList<int>& pages)
{
    QList<int> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList parts;
    for (qsizetype i = 0; i < sorted.size();) {
        // Extends j to the last page of the run that begins at i. From 5, 1, 2, 3, 2 the sorted
        // list is 1, 2, 3, 5: the first run ends at 3 and gives "1-3", the next is "5" alone.
        qsizetype j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        parts.append(i == j ? QString::number(sorted[i])
                            : QString::number(sorted[i]) + u'-' + QString::number(sorted[j]));
        i = j + 1;
    }
    return parts.join(u", "_s);
}

} // namespace qh::printing
