#pragma once

#include "core/engines/ocr/word.h"

#include <QVariant>

#include <optional>

namespace ocr {

inline constexpr double MIN_SIDE_POINTS = 0.5;
inline constexpr double EDGE_TOLERANCE_POINTS = 4.0;

// A clean copy of an engine's word (text trimmed, corners ordered and
// finite, box at least MIN_SIDE_POINTS a side, inside the page when its size
// is known, confidence within 0..1), or none when it must be dropped. A page
// size of 0 means unknown: the page test is skipped.
std::optional<Word> sanitize_word(const Word& word, double page_width = 0.0, double page_height = 0.0);
// The clean words in input order; those below `min_confidence` dropped.
Words sanitize_words(const Words& words, double page_width = 0.0, double page_height = 0.0,
                     double min_confidence = 0.0);
// The same over a list of anything: entries that are not a Word are skipped.
Words sanitize_words(const QVariantList& items, double page_width = 0.0, double page_height = 0.0,
                     double min_confidence = 0.0);

} // namespace ocr
