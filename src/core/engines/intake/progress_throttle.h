#pragma once

#include <QtGlobal>

namespace intake {

// Decides which progress reports cross to the GUI thread: at most one per
// interval, with a copy's first and last report always sent so the display
// never stays below the real count. Times come from the caller (seconds on a
// monotonic clock).
class ProgressThrottle
{
public:
    static constexpr double EMIT_INTERVAL_S = 0.1;

    // Copy progress: done 1 and done == total always pass.
    bool should_emit_copy(qint64 done, qint64 total, double now_s);
    // Scan progress: only the interval; the first report passes.
    bool should_emit_scan(double now_s);

private:
    double m_last_s = 0.0;
    bool m_emitted = false;
};

} // namespace intake
