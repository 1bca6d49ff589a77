/*
 * Turns search hits into plain QVariant values and merges two hit lists into one record per page,
 * leaving out rectangles that nearly coincide.
 */
#include "core/engines/pdf/search_hits.h"

#include <QVariantMap>
#include <array>
#include <cmath>
#include <map>

namespace search_hits {

QVariantList to_variant(const QList<SearchHit>& hits)
{
    QVariantList out;
    for (const SearchHit& hit : hits) {
        QVariantList rects;
        for (const QRectF& r : hit.rects)
            rects.append(QVariant(QVariantList{r.left(), r.top(), r.right(), r.bottom()}));
        out.append(QVariantMap{{QStringLiteral("page"), hit.page}, {QStringLiteral("rects"), rects}});
    }
    return out;
}

QList<SearchHit> merge(const QList<SearchHit>& document_hits, const QList<SearchHit>& ocr_hits)
{
    // Without OCR hits the document's list goes back as it is, neither regrouped nor checked for
    // duplicates.
    if (ocr_hits.isEmpty())
        return document_hits;
    using Key = std::array<double, 4>;
    // Per page, the kept rectangles and their rounded corners; the map's key order gives the
    // ascending pages.
    std::map<int, std::pair<QList<QRectF>, QList<Key>>> by_page;
    auto take = [&](const QList<SearchHit>& hits) {
        for (const SearchHit& hit : hits) {
            auto& [kept, keys] = by_page[hit.page];
            for (const QRectF& r : hit.rects) {
                // Left edges 9.6 and 10.4 both round to 10 and match, while 10.4 and 10.6 differ.
                const Key key{std::nearbyint(r.left()), std::nearbyint(r.top()), std::nearbyint(r.right()),
                              std::nearbyint(r.bottom())};
                if (keys.contains(key))
                    continue;
                keys.append(key);
                kept.append(r);
            }
        }
    };
    // The first one taken wins, so a document rectangle is kept over its OCR twin.
    take(document_hits);
    take(ocr_hits);
    QList<SearchHit> out;
    for (const auto& [page, entry] : by_page) {
        if (!entry.first.isEmpty())
            out.append({page, entry.first});
    }
    return out;
}

} // namespace search_hits
