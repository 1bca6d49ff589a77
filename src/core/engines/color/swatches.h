#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace qh::color {

// The swatches a user picks ink from, in grid order (2 rows of 6).
inline constexpr int SWATCH_COLUMNS = 6;
inline constexpr std::array<const char*, 12> SWATCH_COLOR_TEXTS = {"#FFFFFF", "#FFC0CB", "#800080", "#FF8C00",
                                                                   "#333333", "#000000", "#2F4F4F", "#00AD43",
                                                                   "#00FFFF", "#0099FF", "#FF66FF", "#0000FF"};
inline constexpr std::array<const char*, 6> HIGHLIGHT_SWATCH_COLOR_TEXTS = {"#FFFF00", "#7CFC00", "#00FFFF",
                                                                            "#FF69B4", "#FFA500", "#E6E6FA"};

const QStringList& SWATCH_COLORS();
const QStringList& HIGHLIGHT_SWATCH_COLORS();

struct GridCell
{
    int row = 0;
    int column = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// Consecutive rows of `columns` entries; a trailing partial row is kept.
// Throws std::invalid_argument for columns below 1.
QList<QStringList> rows(const QStringList& colors = SWATCH_COLORS(), int columns = SWATCH_COLUMNS);
// Throws std::invalid_argument for columns below 1 or a negative index.
GridCell position(int index, int columns = SWATCH_COLUMNS);

} // namespace qh::color
