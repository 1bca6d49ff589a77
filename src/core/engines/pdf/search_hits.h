#pragma once

#include <QList>
#include <QRectF>
#include <QVariantList>

// Text-search hits: one record per page with matches, pages ascending; each
// rectangle in PDF points, top-left origin, y downwards.
struct SearchHit
{
    int page = 0; // from 0
    QList<QRectF> rects;

    bool operator==(const SearchHit& other) const = default;
};

namespace search_hits {

// [{page, rects: [[x0, y0, x1, y1], ...]}, ...]
QVariantList to_variant(const QList<SearchHit>& hits);

// Document hits first, then OCR hits, grouped by page; a rectangle whose four
// corners round (halves to even) to those of one already kept on its page is
// dropped. Pages come out ascending.
QList<SearchHit> merge(const QList<SearchHit>& document_hits, const QList<SearchHit>& ocr_hits);

} // namespace search_hits
