/*
 * Rate-limits progress reports against the time of the last one let through, which copy and scan
 * reports share.
 */
#include "core/engines/intake/progress_throttle.h"

namespace intake {

bool ProgressThrottle::should_emit_copy(qint64 done, qint64 total, double now_s)
{
    if (done == 1 || done == total || !m_emitted || now_s - m_last_s >= EMIT_INTERVAL_S) {
        // Only a passed report moves the clock, so refused ones cannot postpone the next.
        m_last_s = now_s;
        m_emitted = true;
        return true;
    }
    return false;
}

bool ProgressThrottle::should_emit_scan(double now_s)
{
    if (!m_emitted || now_s - m_last_s >= EMIT_INTERVAL_S) {
        m_last_s = now_s;
        m_emitted = true;
        return true;
    }
    return false;
}

} // namespace intake
