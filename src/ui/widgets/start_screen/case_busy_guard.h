#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace start_screen {

// One counter for everything that must not let the open case change: an
// import run, a case export, drops being filed, a case switch in progress.
// Every path that can switch cases (start screen, title bar case menu) asks
// is_busy() first. Busy while the count is above zero, so one holder's end
// never releases another's.
class CaseBusyGuard : public QObject
{
    Q_OBJECT
public:
    explicit CaseBusyGuard(QObject* parent = nullptr);

    void acquire();
    // A release without a matching acquire is ignored (logged).
    void release();
    // For holders that report a flag: counts once per source while true;
    // repeating a state changes nothing.
    void set_source_busy(const QString& source, bool busy);

    bool is_busy() const { return m_count > 0; }
    int count() const { return m_count; }

    // Holds the guard for a scope. A guard deleted meanwhile is not touched.
    class Hold
    {
    public:
        explicit Hold(CaseBusyGuard* guard);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<CaseBusyGuard> m_guard;
    };

signals:
    // Only on the transitions idle -> busy and busy -> idle.
    void busy_changed(bool busy);

private:
    int m_count = 0;
    QHash<QString, bool> m_sources;
};

} // namespace start_screen
