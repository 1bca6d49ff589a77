/*
 * Turns a group index into a palette colour as hex text, wrapping past either end.
 */
#include "core/engines/color/palette.h"

namespace qh::color {

QString cycling(int index)
{
    const int size = static_cast<int>(OKABE_ITO.size());
    // For -3 the remainder is -3, and adding 8 gives entry 5.
    const int at = ((index % size) + size) % size;
    return QString::fromLatin1(OKABE_ITO[static_cast<std::size_t>(at)]);
}

} // namespace qh::color
