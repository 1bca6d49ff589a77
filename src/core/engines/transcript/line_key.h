#pragma once

#include <QHashFunctions>

#include <compare>

namespace qh::transcript {

// A transcript position: page first, then line. The join key between a
// transcript, its sync points and every citation.
struct LineKey
{
    int page = 0;
    int line = 0;

    friend constexpr auto operator<=>(const LineKey&, const LineKey&) = default;
};

inline size_t qHash(const LineKey& key, size_t seed = 0) noexcept { return ::qHashMulti(seed, key.page, key.line); }

} // namespace qh::transcript
