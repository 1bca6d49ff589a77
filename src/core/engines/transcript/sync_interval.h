#pragma once

#include "core/engines/transcript/line_key.h"

#include <QtGlobal>

#include <optional>

namespace qh::transcript {

// The stretch from the anchor governing a queried line to the next anchor.
struct SyncInterval
{
    LineKey start_key;
    qint64 start_ms = 0;
    std::optional<LineKey> end_key;
    std::optional<qint64> end_ms;
    bool exact = false;

    // Absent, never negative, when the next anchor is not later in time.
    std::optional<qint64> width_ms() const
    {
        if (end_ms && *end_ms - start_ms > 0)
            return *end_ms - start_ms;
        return std::nullopt;
    }
};

// A line's time with its provenance: the one form for anything shown,
// written or decided on.
struct SyncedMs
{
    qint64 ms = 0;
    bool exact = false;
    LineKey anchor;
    std::optional<qint64> gap_ms;
};

} // namespace qh::transcript
