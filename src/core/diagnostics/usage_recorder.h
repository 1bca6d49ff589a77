#pragma once

#include <QObject>
#include <QString>

#include <QStringList>

// What the usage tracker in context().usage_tracker does for the buttons and
// menus: count one allowed action, or several in their order at once.
class UsageRecorder
{
public:
    virtual ~UsageRecorder() = default;
    virtual void record(const QString& action) = 0;
    virtual void record_all(const QStringList& actions)
    {
        for (const QString& action : actions)
            record(action);
    }
};

#define QH_USAGE_RECORDER_IID "org.quillharbor.UsageRecorder"
Q_DECLARE_INTERFACE(UsageRecorder, QH_USAGE_RECORDER_IID)
