/*
 * Checks the plain grid arithmetic: snapping, index and position conversion, counts and cell
 * rectangles, with spacings of zero or less among the inputs.
 */
#include "core/grid_system/grid_utils.h"

#include <gtest/gtest.h>

TEST(GridUtils, SnappingRoundsHalvesToEven)
{
    // 25 / 50 = 0.5 goes to 0, but 75 / 50 = 1.5 goes to 2, giving 100. A spacing of 0 or below
    // returns the value unchanged.
    const struct
    {
        double value, spacing, expected;
    } cases[] = {
        {25, 50, 0},    {75, 50, 100}, {-25, 50, 0}, {74, 50, 50},  {26, 50, 50},
        {125, 50, 100}, {7, 0, 7},     {7, -5, 7},   {12.4, 1, 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(grid_utils::snap_to_grid(c.value, c.spacing), c.expected) << c.value << " / " << c.spacing;
    EXPECT_EQ(grid_utils::snap_point({74, 26}, 50), QPointF(50, 50));
    EXPECT_EQ(grid_utils::snap_point({74, 26}, 0), QPointF(74, 26));
}

TEST(GridUtils, IndicesCellsAndCounts)
{
    EXPECT_EQ(grid_utils::get_grid_pos(24, 50), 0);
    EXPECT_EQ(grid_utils::get_grid_pos(26, 50), 1);
    EXPECT_EQ(grid_utils::get_grid_pos(10, 0), 0);
    EXPECT_DOUBLE_EQ(grid_utils::get_pos_from_index(-3, 50), -150);
    EXPECT_DOUBLE_EQ(grid_utils::validate_spacing(0.2), 1.0);
    EXPECT_EQ(grid_utils::calculate_rows_cols(QRectF(0, 0, 1000, 500), 50), std::make_pair(11, 21));
    EXPECT_EQ(grid_utils::calculate_rows_cols(QRectF(0, 0, 1000, 500), 0), std::make_pair(0, 0));
    // Row 2, column 3 from origin (5, 5): x = 5 + 3 * 10, y = 5 + 2 * 10.
    EXPECT_EQ(grid_utils::get_cell_rect(2, 3, 10, {5, 5}), QRectF(35, 25, 10, 10));
}
