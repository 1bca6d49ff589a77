#pragma once

// Opens a case through the window as Open Case does, over turns of the event
// loop, and waits for that switch to settle.

#include "app/app_main_window.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <optional>

namespace window_cases {

// Whether the case opened; false too when the switch had not settled
// within `timeout_ms` or was replaced by a later one.
inline bool open_case(AppMainWindow& window, const QString& project, int timeout_ms = 30000)
{
    std::optional<bool> opened;
    const QMetaObject::Connection settled = QObject::connect(&window, &AppMainWindow::case_switch_settled, &window,
                                                             [&](const QString& path, bool ok) {
                                                                 if (path == project)
                                                                     opened = ok;
                                                             });
    window.switch_case(project);
    (void)QTest::qWaitFor([&] { return opened.has_value(); }, timeout_ms);
    QObject::disconnect(settled);
    return opened.value_or(false);
}

} // namespace window_cases
