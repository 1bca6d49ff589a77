/*
 * Decides whether the last session should be reopened and, if so, replays it through the callbacks
 * in RestoreActions: project first, then slide, then projector.
 */
#include "core/runtime/restore_planner.h"

#include <QPointer>
#include <QScreen>

#include <utility>

namespace restore_planner {

std::optional<RestorePlan> plan_restore(const std::optional<SessionState>& state)
{
    // A plan needs an unclean end and a non-empty project path; a slide or projector alone is not
    // restored.
    if (!state || state->clean_shutdown || !state->project_path || state->project_path->isEmpty())
        return std::nullopt;
    return RestorePlan{*state->project_path, state->active_slide_id, state->projector_active, state->projector_screen};
}

QScreen* resolve_screen(const std::optional<QString>& name, const QList<QScreen*>& screens)
{
    if (!name || name->isEmpty() || screens.isEmpty())
        return nullptr;
    for (QScreen* screen : screens)
        if (screen && screen->name() == *name)
            return screen;
    return nullptr;
}

void execute_restore(const std::optional<RestorePlan>& plan, const RestoreActions& a)
{
    if (!plan)
        return;
    // Resolved now, while the list is current; a monitor unplugged while
    // the case opens leaves the choice of screen to the projector.
    const QPointer<QScreen> screen = resolve_screen(plan->projector_screen, a.screens);
    // Plan and actions are captured by copy because open_project may call this after
    // execute_restore has returned.
    auto rest = [plan = *plan, a, screen] {
        if (plan.active_slide_id && a.activate_slide)
            a.activate_slide(*plan.active_slide_id);
        // The screen may be null here, if none matched or it has since gone.
        if (plan.launch_projector && a.show_projector)
            a.show_projector(screen.data());
    };
    if (a.open_project)
        a.open_project(plan->project_path, std::move(rest));
    else
        rest();
}

} // namespace restore_planner
