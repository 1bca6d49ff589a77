/*
 * Counts holders and signals only when the count leaves or reaches zero. Direct calls, named
 * sources and scoped holds all end in acquire() and release(), so they share one count.
 */
#include "ui/widgets/start_screen/case_busy_guard.h"

#include "core/diagnostics/logger.h"

namespace start_screen {

namespace {
Logger& logger = get_logger(QStringLiteral("ui.widgets.start_screen.case_busy_guard"));
}

CaseBusyGuard::CaseBusyGuard(QObject* parent) : QObject(parent) {}

void CaseBusyGuard::acquire()
{
    if (++m_count == 1)
        emit busy_changed(true);
}

void CaseBusyGuard::release()
{
    if (m_count <= 0) {
        logger.warning(QStringLiteral("CaseBusyGuard: release without a holder ignored"));
        return;
    }
    if (--m_count == 0)
        emit busy_changed(false);
}

void CaseBusyGuard::set_source_busy(const QString& source, bool busy)
{
    if (busy == m_sources.contains(source))
        return;
    if (busy) {
        // Recorded before acquire() emits, so a slot repeating the same state returns early.
        m_sources.insert(source, true);
        acquire();
    } else {
        m_sources.remove(source);
        release();
    }
}

CaseBusyGuard::Hold::Hold(CaseBusyGuard* guard) : m_guard(guard)
{
    // A null guard makes the hold do nothing.
    if (m_guard)
        m_guard->acquire();
}

CaseBusyGuard::Hold::~Hold()
{
    if (m_guard)
        m_guard->release();
}

} // namespace start_screen
