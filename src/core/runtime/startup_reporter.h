#pragma once

#include <QObject>
#include <QString>

#include <exception>

// Raised out of a report or tick after the user closed the splash.
class StartupCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "start-up cancelled"; }
};

// The one channel through which window construction announces milestones.
// The splash attaches itself; without a splash a report is one emission.
class StartupReporter : public QObject
{
    Q_OBJECT
public:
    void attach();
    void detach();
    void cancel();
    bool cancelled() const { return m_cancelled; }
    bool attached() const { return m_pump; }

    void report(double percent, const QString& message = {});
    void tick();

signals:
    void progress(int percent, const QString& message);

private:
    bool m_pump = false;
    bool m_cancelled = false;
};

StartupReporter& startup_reporter();
void report_startup(double percent, const QString& message = {});
void startup_tick();
