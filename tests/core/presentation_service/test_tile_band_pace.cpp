#include "core/presentation_service/tile_band_pace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A tile of 1080 rows drawn band by band on a machine where a band costs
// `own_ms` however few its rows and `per_row_ms` more a row.
struct Drawn
{
    int bands = 0;
    double longest_ms = 0;
};

Drawn draw(double own_ms, double per_row_ms, double budget_ms)
{
    TileBandPace pace(128);
    Drawn out;
    for (int row = 0; row < 1080 && out.bands < 5000; ++out.bands) {
        const int rows = std::min(pace.next_rows(budget_ms), 1080 - row);
        EXPECT_GE(rows, 1);
        const double ms = own_ms + per_row_ms * rows;
        out.longest_ms = std::max(out.longest_ms, ms);
        pace.measured(rows, ms);
        row += rows;
    }
    return out;
}

} // namespace

TEST(TileBandPace, ABandsOwnCostOverTheBudgetTakesMoreRowsNotFewer)
{
    struct Case
    {
        const char* what;
        double own_ms, per_row_ms;
        int most_bands;
        double longest_ms; // no band takes longer
    };
    const Case cases[] = {
        {"a quiet machine", 3, 0.02, 8, 10},
        // A band takes about twice its own part at most.
        {"a busy machine", 30, 0.2, 12, 75},
        {"a band's own part just over the budget", 11, 0.05, 12, 27.5},
    };
    for (const Case& c : cases) {
        const Drawn d = draw(c.own_ms, c.per_row_ms, 10);
        EXPECT_LE(d.bands, c.most_bands) << c.what;
        EXPECT_LE(d.longest_ms, c.longest_ms) << c.what;
    }
}

TEST(TileBandPace, TheFirstBandIsTheRowsAskedAndNoBandIsEmpty)
{
    TileBandPace pace(128);
    EXPECT_EQ(pace.next_rows(10), 128);
    pace.measured(128, 0);
    EXPECT_GE(pace.next_rows(10), 1);
    pace.measured(1, 500); // one row that took far over any budget
    EXPECT_GE(pace.next_rows(0), 1);
}
