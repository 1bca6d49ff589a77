/*
 * Filters and repairs recognised words before use. Both list overloads end in sanitize_word, which
 * either returns a corrected copy or drops the word; the confidence threshold is applied
 * afterwards, to the corrected value.
 */
#include "core/engines/ocr/word_sanitize.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ocr {

std::optional<Word> sanitize_word(const Word& word, double page_width, double page_height)
{
    Word w = word;
    w.text = word.text.trimmed();
    if (w.text.isEmpty())
        return std::nullopt;
    // Comes before the ordering and size tests, since comparisons with NaN are false and would let
    // it through.
    for (const double v : {w.x0, w.y0, w.x1, w.y1})
        if (!std::isfinite(v))
            return std::nullopt;
    if (w.x0 > w.x1)
        std::swap(w.x0, w.x1);
    if (w.y0 > w.y1)
        std::swap(w.y0, w.y1);
    if (w.x1 - w.x0 < MIN_SIDE_POINTS || w.y1 - w.y0 < MIN_SIDE_POINTS)
        return std::nullopt;
    if (page_width > 0 && page_height > 0) {
        const double t = EDGE_TOLERANCE_POINTS;
        // Small overshoots are clipped, larger ones drop the word: on a page 600 wide, x1 = 603
        // becomes 600 but 605 is rejected.
        if (w.x0 < -t || w.y0 < -t || w.x1 > page_width + t || w.y1 > page_height + t)
            return std::nullopt;
        w.x0 = std::max(0.0, w.x0);
        w.x1 = std::min(page_width, w.x1);
        w.y0 = std::max(0.0, w.y0);
        w.y1 = std::min(page_height, w.y1);
        // Clipping can shrink a box: x from -3 to 0.2 was 3.2 wide and is now 0.2, too thin to
        // keep.
        if (w.x1 - w.x0 < MIN_SIDE_POINTS || w.y1 - w.y0 < MIN_SIDE_POINTS)
            return std::nullopt;
    }
    if (!std::isfinite(w.confidence))
        w.confidence = 1.0;
    w.confidence = std::clamp(w.confidence, 0.0, 1.0);
    return w;
}

Words sanitize_words(const Words& words, double page_width, double page_height, double min_confidence)
{
    Words out;
    out.reserve(words.size());
    for (const Word& word : words)
        if (std::optional<Word> clean = sanitize_word(word, page_width, page_height);
            clean && clean->confidence >= min_confidence)
            out.append(*clean);
    return out;
}

Words sanitize_words(const QVariantList& items, double page_width, double page_height, double min_confidence)
{
    Words words;
    // Requires the exact type, because value<Word>() on an unrelated variant would yield a default
    // Word.
    for (const QVariant& item : items)
        if (item.metaType() == QMetaType::fromType<Word>())
            words.append(item.value<Word>());
    return sanitize_words(words, page_width, page_height, min_confidence);
}

} // namespace ocr
