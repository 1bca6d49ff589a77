/*
 * Decides whether a document needs recognition by sampling pages and counting their visible
 * characters. document_needs_ocr picks indices with sample_indices, asks page_has_text_layer about
 * each and takes a majority vote. No state is kept between calls.
 */
#include "core/engines/ocr/text_layer.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ocr {

QList<int> sample_indices(int page_count, int sample_size)
{
    if (page_count <= 0)
        return {};
    if (sample_size <= 0)
        return {0};
    QList<int> out;
    if (page_count <= sample_size) {
        for (int i = 0; i < page_count; ++i)
            out.append(i);
        return out;
    }
    // A fractional step spreads the sample: 20 pages and 8 samples give 2.5, so pages 0, 2, 5, 7,
    // 10, 12, 15 and 17.
    const double step = double(page_count) / sample_size;
    for (int i = 0; i < sample_size; ++i) {
        const int index = std::min(page_count - 1, int(std::floor(i * step)));
        if (!out.contains(index))
            out.append(index);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int page_text_length(const PageTextSource& pages, int index)
{
    std::optional<QString> text;
    try {
        text = pages.page_text(index);
    } catch (const std::exception&) {
        return 0; // unreadable text routes the document towards recognition
    }
    if (!text)
        return 0;
    int count = 0;
    for (const QChar c : *text)
        if (!c.isSpace())
            ++count;
    return count;
}

bool page_has_text_layer(const PageTextSource& pages, int index, int min_chars)
{
    return page_text_length(pages, index) >= min_chars;
}

bool document_needs_ocr(const PageTextSource& pages, int sample_size, int min_chars)
{
    const QList<int> sample = sample_indices(pages.page_count(), sample_size);
    // A document without pages has nothing to recognise.
    if (sample.isEmpty())
        return false;
    int with_text = 0;
    for (const int index : sample)
        if (page_has_text_layer(pages, index, min_chars))
            ++with_text;
    // Doubling avoids integer division: 3 of 7 gives 6 < 7 and needs recognition, while 4 of 8 is
    // exactly half and does not.
    return with_text * 2 < int(sample.size());
}

} // namespace ocr
