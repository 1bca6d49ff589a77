#pragma once

// How many rows of a large slide's tile the next band draws, from what the
// bands drawn so far took. A band costs a part that does not grow with its
// rows (the tile copied and put back around it, the page's background, the
// objects reaching over its edges) and a part per row. Sized by their
// quotient alone, a band whose own part already overran the budget (a busy
// machine) shrank to one row, and the tile took hundreds of bands each
// costing about what a hundred rows did.
class TileBandPace
{
public:
    // `first_rows`: the first band's rows, before any band is measured.
    explicit TileBandPace(int first_rows) : m_first_rows(first_rows) {}

    // The rows of the next band for `budget_ms` of this turn (at least one):
    // what fits in the budget after a band's own part; where that part
    // alone takes the budget, as many rows as cost that part again, so a
    // band takes at most about twice the least a band takes. Grown by half
    // at most: the rows of a page's empty margin cost next to nothing, the
    // next rows may hold thousands of objects.
    int next_rows(double budget_ms) const;
    // The band drawn: `rows` rows in `ms`.
    void measured(int rows, double ms);

private:
    int m_first_rows = 1;
    int m_rows = 0; // in the last band
    // The bands' times against their rows, a line fitted by least squares,
    // each band weighing half the one after it: a slow band (another
    // process) does not swing it, and rows of another density soon count.
    double m_weight = 0, m_rows_sum = 0, m_ms_sum = 0, m_rows_sq = 0, m_rows_ms = 0;
};
