#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ocr {

inline constexpr int MIN_TEXT_CHARS = 16;
inline constexpr int DEFAULT_SAMPLE = 8;

// The pages of an opened PDF as detection reads them: extracted text per
// page. A page whose text cannot be had answers none (or throws).
class PageTextSource
{
public:
    virtual ~PageTextSource() = default;
    virtual int page_count() const = 0;
    virtual std::optional<QString> page_text(int index) const = 0;
};

// Sorted page indices to inspect, spread over the whole document.
QList<int> sample_indices(int page_count, int sample_size = DEFAULT_SAMPLE);
// Non-white-space characters of a page's text; 0 when it cannot be read.
int page_text_length(const PageTextSource& pages, int index);
bool page_has_text_layer(const PageTextSource& pages, int index, int min_chars = MIN_TEXT_CHARS);
// True when fewer than half of the sampled pages carry a text layer.
bool document_needs_ocr(const PageTextSource& pages, int sample_size = DEFAULT_SAMPLE, int min_chars = MIN_TEXT_CHARS);

} // namespace ocr
