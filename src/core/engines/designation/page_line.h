#pragma once

#include <QString>

#include <compare>

// Page:line citations: lenient parsing of whatever was typed, and the three
// written styles.
namespace qh::designation {

struct Pos
{
    int page = 0;
    int line = 0;
    auto operator<=>(const Pos&) const = default;
};

struct Range
{
    Pos start;
    Pos end;
    bool operator==(const Range&) const = default;
};

namespace page_line {

// The first two numbers of the text; throws PageLineError.
Pos parse_pos(const QString& text);

// Two numbers: one line; three: a page and two lines on it (OnCue "35:1-3");
// four or more: two positions. A null QString is an absent value ("empty
// range"); a reversed range is refused, never swapped. Throws PageLineError.
Range parse_range(const QString& text);

QString format_pos(const Pos& pos);

// "compact" (35:1-36:2), "dash" (35:1 - 36:2) or "verbose"
// (P. 35 L: 1 - P. 36 L: 2). Another style throws std::invalid_argument.
QString format_range(const Range& range, const QString& style = QStringLiteral("compact"));

} // namespace page_line
} // namespace qh::designation
