/*
 * Turns search hits grouped by page into one list, then finds the starting match, the next one and
 * the rectangles to draw. A match is named by its index in that list, and -1 stands for none.
 */
#include "core/focus/search_matches.h"

namespace search_matches {

QList<Match> flatten(const QList<SearchHit>& hits)
{
    QList<Match> out;
    for (const SearchHit& hit : hits)
        for (const QRectF& r : hit.rects)
            out.append({hit.page, r});
    return out;
}

int first_on_page(const QList<Match>& matches, int page)
{
    if (matches.isEmpty())
        return -1;
    for (int i = 0; i < matches.size(); ++i)
        if (matches[i].page == page)
            return i;
    return 0;
}

int step(int index, int count, int delta)
{
    if (count <= 0)
        return -1;
    // The remainder keeps the sign in C++: index 0 of 5 with delta -1 gives -1, which becomes 4.
    const int next = (index + delta) % count;
    return next < 0 ? next + count : next;
}

PageView on_page(const QList<Match>& matches, int page, int current)
{
    PageView view;
    for (int i = 0; i < matches.size(); ++i) {
        if (matches[i].page != page)
            continue;
        // Read before the append, so the size is the index this rectangle is about to get.
        if (i == current)
            view.current = int(view.rects.size());
        view.rects.append(matches[i].rect);
    }
    return view;
}

} // namespace search_matches
