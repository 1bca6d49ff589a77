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
    std::function<void(const QString&)> open_project;
    std::function<void(const QString&)> activate_slide;
    std::function<void(QScreen*)> show_projector;
};
void execute_restore(const std::optional<RestorePlan>& plan, const RestoreActions& actions);

} // namespace restore_planner
