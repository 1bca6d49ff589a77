/*
 * Reads page:line citations by pulling the numbers out of the text and ignoring everything between
 * them, then writes them in one of three styles. Both parsers share numbers_in and decide by how
 * many numbers it found; used then narrows each number that is needed to int. Because letters and
 * punctuation only separate, the output of each style parses back.
 */
#include "core/engines/designation/page_line.h"

#include "core/engines/designation/designation_error.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace qh::designation::page_line {

namespace {

QString quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// Every maximal run of digits as one number; other characters separate.
// Runs beyond the int range saturate and are refused only when used.
QList<qint64> numbers_in(const QString& text)
{
    // One past the int range marks a number as too large. Capping at each digit also keeps value *
    // 10 within 64 bits however long the run is.
    constexpr qint64 too_large = qint64(std::numeric_limits<int>::max()) + 1;
    QList<qint64> out;
    qint64 value = 0;
    bool in_run = false;
    for (const QChar c : text) {
        const int d = c.digitValue();
        // isDigit leaves out characters such as superscript two, which have a digit value but are
        // not decimal digits.
        if (c.isDigit() && d >= 0) {
            if (!in_run) {
                in_run = true;
                value = 0;
            }
            value = std::min(value * 10 + d, too_large);
        } else if (in_run) {
            in_run = false;
            out.append(value);
        }
    }
    // A run that reaches the end of the text has no separator to close it, as the 1 in "35:1".
    if (in_run)
        out.append(value);
    return out;
}

int used(const QList<qint64>& n, int i, const QString& text)
{
    if (n[i] > std::numeric_limits<int>::max())
        throw PageLineError(QStringLiteral("number_too_large"),
                            QStringLiteral("page:line number too large: ") + quoted(text));
    return int(n[i]);
}

} // namespace

Pos parse_pos(const QString& text)
{
    const QList<qint64> n = numbers_in(text);
    // Further numbers are ignored: "35:1-36:2" gives 35:1.
    if (n.size() < 2)
        throw PageLineError(QStringLiteral("not_a_position"),
                            QStringLiteral("not a page:line position: ") + quoted(text));
    return {used(n, 0, text), used(n, 1, text)};
}

Range parse_range(const QString& text)
{
    // Tested first because null text holds no numbers and would otherwise be reported as
    // unparsable, which is what empty but non-null text gets.
    if (text.isNull())
        throw PageLineError(QStringLiteral("empty_range"), QStringLiteral("empty range"));
    const QList<qint64> n = numbers_in(text);
    // Looked up on demand, so an oversized fifth number, which no branch reads, does not cause an
    // error.
    const auto at = [&](int i) { return used(n, i, text); };
    Range r;
    if (n.size() == 2) {
        r = {{at(0), at(1)}, {at(0), at(1)}};
    } else if (n.size() == 3) {
        r = {{at(0), at(1)}, {at(0), at(2)}};
    } else if (n.size() >= 4) {
        // A minus sign is just a separator, so no negative number can result.
        r = {{at(0), at(1)}, {at(2), at(3)}};
    } else {
        throw PageLineError(QStringLiteral("unparsable_range"),
                            QStringLiteral("cannot parse page:line range: ") + quoted(text));
    }
    // Pos compares page first, then line: "36:2-35:1" is refused, while "35:9-36:2" is in order.
    if (r.end < r.start)
        throw PageLineError(QStringLiteral("reversed_range"), QStringLiteral("reversed range: ") + quoted(text));
    return r;
}

QString format_pos(const Pos& pos) { return QStringLiteral("%1:%2").arg(pos.page).arg(pos.line); }

QString format_range(const Range& r, const QString& style)
{
    if (style == QLatin1String("compact"))
        return format_pos(r.start) + QLatin1Char('-') + format_pos(r.end);
    if (style == QLatin1String("dash"))
        return format_pos(r.start) + QStringLiteral(" - ") + format_pos(r.end);
    if (style == QLatin1String("verbose"))
        return QStringLiteral("P. %1 L: %2 - P. %3 L: %4")
            .arg(r.start.page)
            .arg(r.start.line)
            .arg(r.end.page)
            .arg(r.end.line);
    throw std::invalid_argument((QStringLiteral("unknown style: ") + quoted(style)).toStdString());
}

} // namespace qh::designation::page_line
