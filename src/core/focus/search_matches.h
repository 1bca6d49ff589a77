#pragma once

#include "core/engines/pdf/search_hits.h"

#include <QList>
#include <QRectF>

// The matches of a document search as one flat sequence, in hit order: a
// page with three rectangles gives three matches.
namespace search_matches {

struct Match
{
    int page = 0; // from 0
    QRectF rect; // (x0, y0) to (x1, y1) in points, top-left origin

    bool operator==(const Match& other) const = default;
};

QList<Match> flatten(const QList<SearchHit>& hits);
// The first match on `page`, else 0; -1 without matches.
int first_on_page(const QList<Match>& matches, int page);
// One step forward (+1) or back (-1), wrapping at both ends; -1 without matches.
int step(int index, int count, int delta);
// The matches of `page` in order, and the place of `current` among them (-1
// when the current match lies on another page).
struct PageView
{
    QList<QRectF> rects;
    int current = -1;
};
PageView on_page(const QList<Match>& matches, int page, int current);

} // namespace search_matches
