#include "core/runtime/startup_reporter.h"

#include <QCoreApplication>

void StartupReporter::attach()
{
    m_pump = true;
    m_cancelled = false; // a cancel left over from an earlier run must not abort this one
}

void StartupReporter::detach() { m_pump = false; }

void StartupReporter::cancel() { m_cancelled = true; }

void StartupReporter::report(double percent, const QString& message)
{
    emit progress(static_cast<int>(percent), message);
    tick();
}

void StartupReporter::tick()
{
    if (!m_pump)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (m_cancelled)
        throw StartupCancelled();
}

StartupReporter& startup_reporter()
{
    // Never destroyed: no Qt code runs during static destruction.
    static auto* reporter = new StartupReporter;
    return *reporter;
}

void report_startup(double percent, const QString& message) { startup_reporter().report(percent, message); }

void startup_tick() { startup_reporter().tick(); }
