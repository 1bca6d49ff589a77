#pragma once

#include "core/engines/intake/byte_source.h"

namespace intake {

// Size of each end sample; a file of at most two samples is compared whole.
inline constexpr qint64 SAMPLE_BYTES = 65536;
// Chunk of the full comparison.
inline constexpr qint64 COMPARE_CHUNK = 1 << 20;

// Whether two sources hold the same bytes. The cheap steps (size, the two end
// samples) only rule a match out; a match needs every byte compared. Any read
// failure is no match: skipping a file the user wanted costs more than one
// extra copy.
bool contents_match(ByteSource& a, ByteSource& b);

} // namespace intake
