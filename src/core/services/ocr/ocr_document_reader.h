#pragma once

#include "core/engines/ocr/text_layer.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

// A PDF opened for text-layer detection, on the OCR worker thread: the
// extracted text of each page and its crop-box size in points.
class OcrDocumentReader : public ocr::PageTextSource
{
public:
    // The page's crop box in points; empty when unknown.
    virtual QSizeF page_size(int index) const = 0;
};

using OcrReaderFactory = std::function<std::unique_ptr<OcrDocumentReader>(const QString& path)>;

// Poppler's reader; null for a file that cannot be opened or is locked by a
// password. Safe on any thread (each call opens its own document).
std::unique_ptr<OcrDocumentReader> open_poppler_reader(const QString& path);
