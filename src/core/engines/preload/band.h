#pragma once

// Attention bands of preloading: an ordering of reasons, a lower value runs
// sooner. The values order work; they are not ids.
enum class Band : int {
    FOCUSED = 0, // the user is looking at it (active slide, selection, a drop, the playhead)
    HOT = 1, // a document the user keeps returning to
    VISIBLE = 2, // a row on screen in the resource tree
    BULK = 3, // everything else in the case
};

constexpr int band_value(Band band) { return static_cast<int>(band); }
// True when a runs before b.
constexpr bool band_better(Band a, Band b) { return band_value(a) < band_value(b); }
