#pragma once

// Coordinates beyond this are another program's mistake (or an overflow) and
// are neither applied nor stored.
inline constexpr double COORD_SANITY_LIMIT = 50000.0;
