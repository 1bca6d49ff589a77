#include "ui/widgets/start_screen/case_busy_guard.h"

#include "core/diagnostics/logger.h"

namespace start_screen {

namespace {
Logger& logger = get_logger(QStringLiteral("ui.widgets.start_screen.case_busy_guard"));
}

CaseBusyGuard::CaseBusyGuard(QObject* parent) : QObject(parent) {}

void CaseBusyGuard::acquire()
{
    if (++_count == 1)
        emit busy_changed(true);
}

void CaseBusyGuard::release()
{
    if (_count <= 0) {
        logger.warning(QStringLiteral("CaseBusyGuard: release without a holder ignored"));
        return;
    }
    if (--_count == 0)
        emit busy_changed(false);
}

void CaseBusyGuard::set_source_busy(const QString& source, bool busy)
{
    if (busy == _sources.contains(source))
        return;
    if (busy) {
        _sources.insert(source, true);
        acquire();
    } else {
        _sources.remove(source);
        release();
    }
}

CaseBusyGuard::Hold::Hold(CaseBusyGuard* guard) : _guard(guard)
{
    if (_guard)
        _guard->acquire();
}

CaseBusyGuard::Hold::~Hold()
{
    if (_guard)
        _guard->release();
}

} // namespace start_screen
