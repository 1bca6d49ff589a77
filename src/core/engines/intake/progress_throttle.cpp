#include "core/engines/intake/progress_throttle.h"

namespace intake {

bool ProgressThrottle::should_emit_copy(qint64 done, qint64 total, double now_s)
{
    if (done == 1 || done == total || !_emitted || now_s - _last_s >= EMIT_INTERVAL_S) {
        _last_s = now_s;
        _emitted = true;
        return true;
    }
    return false;
}

bool ProgressThrottle::should_emit_scan(double now_s)
{
    if (!_emitted || now_s - _last_s >= EMIT_INTERVAL_S) {
        _last_s = now_s;
        _emitted = true;
        return true;
    }
    return false;
}

} // namespace intake
