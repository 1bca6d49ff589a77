/*
 * Compares two byte sources from the cheapest test to the dearest and stops at the first
 * difference. same_range does the reading for each step and treats a failed or short read as a
 * difference.
 */
#include "core/engines/intake/content_match.h"

namespace intake {

namespace {

bool same_range(ByteSource& a, ByteSource& b, qint64 offset, qint64 length)
{
    const std::optional<QByteArray> left = a.read(offset, length);
    if (!left || left->size() != length)
        return false;
    const std::optional<QByteArray> right = b.read(offset, length);
    if (!right || right->size() != length)
        return false;
    return *left == *right;
}

} // namespace

bool contents_match(ByteSource& a, ByteSource& b)
{
    const std::optional<qint64> size_a = a.size();
    const std::optional<qint64> size_b = b.size();
    if (!size_a || !size_b || *size_a != *size_b || *size_a < 0)
        return false;
    const qint64 size = *size_a;
    // Above this size the two end samples cannot overlap and the tail offset stays positive.
    if (size <= 2 * SAMPLE_BYTES)
        return same_range(a, b, 0, size);
    if (!same_range(a, b, 0, SAMPLE_BYTES) || !same_range(a, b, size - SAMPLE_BYTES, SAMPLE_BYTES))
        return false;
    for (qint64 offset = 0; offset < size; offset += COMPARE_CHUNK) {
        // The last chunk is cut to what remains: 2500000 bytes are read as 1048576 twice, then
        // 402848.
        if (!same_range(a, b, offset, qMin(COMPARE_CHUNK, size - offset)))
            return false;
    }
    return true;
}

} // namespace intake
