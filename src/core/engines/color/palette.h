#pragma once

#include <QString>

#include <array>

namespace qh::color {

// The Okabe-Ito colour-blind-safe qualitative palette, assigned by code so
// that N groups get N distinguishable colours.
inline constexpr std::array<const char*, 8> OKABE_ITO = {"#E69F00", "#56B4E9", "#009E73", "#F0E442",
                                                         "#0072B2", "#D55E00", "#CC79A7", "#999999"};

// The entry at index modulo 8, never negative: -1 is the last entry.
QString cycling(int index);

} // namespace qh::color
