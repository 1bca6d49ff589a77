/*
 * Builds the swatch lists once and lays colours out in a grid, counted row by row from the left.
 */
#include "core/engines/color/swatches.h"

#include <stdexcept>
#include <string>

namespace qh::color {

namespace {

template <std::size_t N>
QStringList to_list(const std::array<const char*, N>& texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromLatin1(text);
    return list;
}

void require_columns(int columns)
{
    // Guards a loop step and a divisor: zero columns would keep rows looping forever and make
    // position divide by zero.
    if (columns < 1)
        throw std::invalid_argument("columns must be at least 1, got " + std::to_string(columns));
}

} // namespace

const QStringList& SWATCH_COLORS()
{
    // Built on the first call; later calls return the same list.
    static const QStringList colors = to_list(SWATCH_COLOR_TEXTS);
    return colors;
}

const QStringList& HIGHLIGHT_SWATCH_COLORS()
{
    static const QStringList colors = to_list(HIGHLIGHT_SWATCH_COLOR_TEXTS);
    return colors;
}

QList<QStringList> rows(const QStringList& colors, int columns)
{
    require_columns(columns);
    QList<QStringList> result;
    for (qsizetype at = 0; at < colors.size(); at += columns)
        result << colors.mid(at, columns);
    return result;
}

GridCell position(int index, int columns)
{
    require_columns(columns);
    if (index < 0)
        throw std::invalid_argument("index must not be negative, got " + std::to_string(index));
    // Index 8 in 6 columns is row 1, column 2.
    return {index / columns, index % columns};
}

} // namespace qh::color
