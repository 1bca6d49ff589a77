#include "core/presentation_service/tile_band_pace.h"

#include <algorithm>
#include <cmath>

int TileBandPace::next_rows(double budget_ms) const
{
    if (m_weight <= 0)
        return std::max(1, m_first_rows);
    const int grown = m_rows + m_rows / 2 + 1;
    // The fitted line: a band's own part and what a row adds to it.
    const double spread = m_weight * m_rows_sq - m_rows_sum * m_rows_sum;
    if (spread <= 1e-9 * m_weight * m_rows_sq)
        return grown; // one size of band so far: nothing to tell the parts apart
    const double per_row = (m_weight * m_rows_ms - m_rows_sum * m_ms_sum) / spread;
    if (per_row <= 0)
        return grown;
    const double own = std::max(0.0, (m_ms_sum - per_row * m_rows_sum) / m_weight);
    const double fits = std::max(budget_ms - own, own) / per_row;
    return std::max(1, int(std::min(double(grown), std::floor(fits))));
}

void TileBandPace::measured(int rows, double ms)
{
    rows = std::max(1, rows);
    ms = std::max(0.0, ms);
    m_rows = rows;
    const double r = rows;
    m_weight = m_weight / 2 + 1;
    m_rows_sum = m_rows_sum / 2 + r;
    m_ms_sum = m_ms_sum / 2 + ms;
    m_rows_sq = m_rows_sq / 2 + r * r;
    m_rows_ms = m_rows_ms / 2 + r * ms;
}
