/*
 * Holds one notice as plain values; by default an information notice, stamped when it is created.
 */
#pragma once

#include "core/snackbar_events/snackbar_event_type.h"

#include <QDateTime>
#include <QString>

// One posted notice.
struct SnackbarEvent
{
    QString name;
    SnackbarEventType event_type = SnackbarEventType::INFORMATION;
    QDateTime timestamp = QDateTime::currentDateTime();
    int progress = 0;
    int index = -1;
};
