#pragma once

#include "core/engines/transcript/line_key.h"

#include <QtGlobal>

namespace qh::transcript {

// Where a transcript line starts being spoken on the source's global clock.
struct SyncPoint
{
    int page = 0;
    int line = 0;
    qint64 global_ms = 0;

    LineKey key() const { return LineKey{page, line}; }
    friend bool operator==(const SyncPoint&, const SyncPoint&) = default;
};

} // namespace qh::transcript
