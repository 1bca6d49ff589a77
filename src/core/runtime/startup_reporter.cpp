#include "core/runtime/startup_reporter.h"

#include <QCoreApplication>

void StartupReporter::attach()
{
    _pump = true;
    _cancelled = false; // a cancel left over from an earlier run must not abort this one
}

void StartupReporter::detach() { _pump = false; }

void StartupReporter::cancel() { _cancelled = true; }

void StartupReporter::report(double percent, const QString& message)
{
    emit progress(static_cast<int>(percent), message);
    tick();
}

void StartupReporter::tick()
{
    if (!_pump)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (_cancelled)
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
