#include "core/canvas/shared_paint.h"

#include <vector>

namespace {

// A few dozen distinct pens and fills cover the objects of a case; past that
// a pen is handed back as it came.
constexpr std::size_t MAX_SHARED = 64;

template <typename Value>
Value shared(std::vector<Value>& kept, const Value& value)
{
    for (const Value& k : kept)
        if (k == value)
            return k;
    if (kept.size() < MAX_SHARED)
        kept.push_back(value);
    return value;
}

} // namespace

QPen shared_pen(const QPen& pen)
{
    // Only plain colours: a pattern or gradient compares by more than its looks.
    if (pen.brush().style() != Qt::SolidPattern)
        return pen;
    thread_local std::vector<QPen> kept;
    return shared(kept, pen);
}

QBrush shared_brush(const QBrush& brush)
{
    if (brush.style() != Qt::SolidPattern)
        return brush;
    thread_local std::vector<QBrush> kept;
    return shared(kept, brush);
}
