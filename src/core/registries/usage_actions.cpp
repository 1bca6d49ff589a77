#include "core/registries/usage_actions.h"

#include "core/registries/usage_recorder.h"

#include "core/registries/button_spec.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"

#include <QMetaObject>

namespace usage_actions {

const QSet<QString>& MENU_COMMANDS()
{
    static const auto* ids = new QSet<QString>{
        QStringLiteral("print.open"),           QStringLiteral("object.delete"),
        QStringLiteral("object.duplicate"),     QStringLiteral("snapshot.region"),
        QStringLiteral("snapshot.window"),      QStringLiteral("snapshot.fullscreen"),
        QStringLiteral("zorder.bring_front"),   QStringLiteral("zorder.bring_forward"),
        QStringLiteral("zorder.send_backward"), QStringLiteral("zorder.send_back"),
    };
    return *ids;
}

const QSet<QString>& allowlist()
{
    static const auto* ids = [] {
        auto* set = new QSet<QString>();
        for (const PanelSpec& panel : PANEL_SPECS())
            set->insert(QStringLiteral("panel:") + panel.id);
        for (const ButtonSpec& button : BUTTON_SPECS())
            set->insert(QStringLiteral("tool:") + button.command.value_or(button.id));
        for (const QString& command : MENU_COMMANDS())
            set->insert(QStringLiteral("menu:") + command);
        return set;
    }();
    return *ids;
}

bool is_recordable(const QString& action) { return allowlist().contains(action); }

QString menu_action(const QString& command)
{
    return MENU_COMMANDS().contains(command) ? QStringLiteral("menu:") + command : QString();
}

bool record(const QString& action)
{
    auto* tracker = qobject_cast<UsageRecorder*>(context().usage_tracker.data());
    if (!tracker || !is_recordable(action))
        return false;
    tracker->record(action);
    return true;
}

} // namespace usage_actions
