/*
 * Computes the bounding box of several words, for a list of words or an array of pointers to them.
 * Both overloads grow a box from the first word and refuse empty input.
 */
#include "core/engines/ocr/word.h"

#include <algorithm>
#include <stdexcept>

namespace ocr {

QRectF union_rect(const Words& words)
{
    if (words.isEmpty())
        throw std::invalid_argument("union_rect() needs at least one word");
    // Starting from the first word, not from zeros, keeps the page origin out of the box.
    double x0 = words.first().x0, y0 = words.first().y0, x1 = words.first().x1, y1 = words.first().y1;
    for (const Word& w : words) {
        x0 = std::min(x0, w.x0);
        y0 = std::min(y0, w.y0);
        x1 = std::max(x1, w.x1);
        y1 = std::max(y1, w.y1);
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QRectF union_rect(const Word* const* words, int count)
{
    // Must precede words[0]; the first count pointers are all dereferenced, so none may be null.
    if (count <= 0)
        throw std::invalid_argument("union_rect() needs at least one word");
    double x0 = words[0]->x0, y0 = words[0]->y0, x1 = words[0]->x1, y1 = words[0]->y1;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, words[i]->x0);
        y0 = std::min(y0, words[i]->y0);
        x1 = std::max(x1, words[i]->x1);
        y1 = std::max(y1, words[i]->y1);
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

} // namespace ocr
