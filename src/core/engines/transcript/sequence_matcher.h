#pragma once

#include <QString>

namespace qh::transcript {

// Ratcliff/Obershelp similarity: twice the matching characters over the
// total length, matches found by the longest common block (earliest in the
// first string, then in the second) and recursion on either side. For a
// second string of 200 characters or more, characters occurring more often
// than length / 100 + 1 times are ignored as junk.
double similarity_ratio(const QString& a, const QString& b);

} // namespace qh::transcript
