#pragma once

#include <QObject>
#include <QString>

// What the usage tracker in context().usage_tracker does for the buttons and
// menus: count one allowed action.
class UsageRecorder
{
public:
    virtual ~UsageRecorder() = default;
    virtual void record(const QString& action) = 0;
};

#define QH_USAGE_RECORDER_IID "org.quillharbor.UsageRecorder"
Q_DECLARE_INTERFACE(UsageRecorder, QH_USAGE_RECORDER_IID)
