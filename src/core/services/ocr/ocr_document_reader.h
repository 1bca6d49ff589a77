#pragma once

#include "core/engines/ocr/text_layer.h"
#include "core/engines/pdf/document_text_index.h"

#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// A PDF opened for text-layer detection, on the OCR worker thread: the
// extracted text of each page and its shown size in points.
class OcrDocumentReader : public ocr::PageTextSource
{
public:
    // The page's size in points as it is shown (crop box, turned by its
    // /Rotate); empty when unknown.
    virtual QSizeF page_size(int index) const = 0;
    // The page's words with their boxes in the shown page's points (top-left
    // origin); none when the page cannot be read.
    virtual std::optional<text_index::PageWords> page_words(int) const { return std::nullopt; }
};

using OcrReaderFactory = std::function<std::unique_ptr<OcrDocumentReader>(const QString& path)>;

// Poppler's reader; null for a file that cannot be opened or is locked by a
// password. Safe on any thread (each call opens its own document).
std::unique_ptr<OcrDocumentReader> open_poppler_reader(const QString& path);

// Stops reading past this many characters: the rest is left to a page-by-page search.
inline constexpr qint64 MAX_TEXT_INDEX_CHARS = 20'000'000;

// Every page's words of a PDF read through `reader` into one index; null
// when the file does not open, or when `stop` is set before the end.
std::shared_ptr<DocumentTextIndex> read_text_index(const OcrReaderFactory& reader, const QString& path,
                                                   const std::atomic<bool>& stop);
