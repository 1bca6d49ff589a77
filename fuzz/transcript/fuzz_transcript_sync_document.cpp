// The XML sync document alone (the ZIP layer would hide most mutations):
// parse or refuse, and what parses must build a timeline and an index.
#include "core/engines/transcript/load_file_reader.h"
#include "core/engines/transcript/segment_timeline.h"
#include "core/engines/transcript/sync_index.h"

#include <cstdlib>

using namespace qh::transcript;

// Builds a timeline from the segments that were read and an index from the sync points, then
// aborts when a lookup contradicts the data it was built from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const LoadFile load = parse_sync_document(bytes, QStringLiteral("fuzz.sbf"));
        // Stays empty when the timeline refuses the segments; the index is then built without a
        // total.
        std::optional<qint64> total;
        try {
            const SegmentTimeline timeline(load.segments);
            total = timeline.total_ms();
            for (const VideoSegment& s : timeline.segments()) {
                // A segment's midpoint, 1250 for a start of 1000 and a duration of 500, must map
                // to a local time of zero or more.
                const auto [ordinal, local] = timeline.global_to_local(s.start_ms + s.duration_ms / 2);
                (void)timeline.segment(ordinal);
                if (local < 0)
                    std::abort();
            }
        } catch (const SegmentTimelineError&) {
        }
        const SyncIndex index(load.sync_points, total);
        for (const SyncPoint& p : load.sync_points) {
            // A range from a point's line to itself must exist and not run backwards.
            const auto range = index.designation_ms(p.page, p.line, p.page, p.line);
            if (!range || range->first > range->second || !index.line_at(p.global_ms))
                std::abort();
        }
    } catch (const LoadFileError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
