#pragma once

#include "core/runtime/session_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QScreen;

struct RestorePlan
{
    QString project_path;
    std::optional<QString> active_slide_id;
    bool launch_projector = false;
    std::optional<QString> projector_screen;
};

// Turns an unclean session record into a plan and carries it out through the
// operations it is handed. Present but switched off at start-up.
namespace restore_planner {

std::optional<RestorePlan> plan_restore(const std::optional<SessionState>& state);
QScreen* resolve_screen(const std::optional<QString>& name, const QList<QScreen*>& screens);

struct RestoreActions
{
    QList<QScreen*> screens;
    // Opens the case and calls `then` once the open has ended, opened or
    // not: at once, or on a later turn of the event loop.
    std::function<void(const QString& path, std::function<void()> then)> open_project;
    std::function<void(const QString&)> activate_slide;
    std::function<void(QScreen*)> show_projector;
};
// The slide and the projector follow the open's end, in that order.
void execute_restore(const std::optional<RestorePlan>& plan, const RestoreActions& actions);

} // namespace restore_planner
