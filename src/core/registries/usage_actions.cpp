/*
 * Builds one set of permitted "kind:name" ids on first use, from the panel, mode and button
 * catalogues and the menu command table, and checks usage actions against it. The set is never
 * rebuilt, so a name that joins a catalogue after the first lookup stays unrecordable. Both
 * recording functions filter by it before they call the tracker held by the context.
 */
#include "core/registries/usage_actions.h"

#include "core/diagnostics/usage_recorder.h"

#include "core/registries/button_spec.h"
#include "core/registries/panel_spec.h"
#include "core/modes/app_mode.h"
#include "core/runtime/app_context.h"

#include <QMetaObject>
#include <QRegularExpression>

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
        // The first character must be a letter or digit, so an empty name or ".open" is left out.
        static const QRegularExpression looks_static(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 _.\\-]*$"));
        auto* set = new QSet<QString>();
        auto add = [&](const char* kind, const QString& name) {
            if (looks_static.match(name).hasMatch())
                set->insert(QLatin1String(kind) + u':' + name);
        };
        for (const PanelSpec& panel : PANEL_SPECS())
            add("panel", panel.id);
        for (const QString& mode : AppMode::values())
            add("mode", AppMode::app_mode_name(mode));
        // A button with a command is listed under that command, so buttons sharing "object.delete"
        // share the one id "tool:object.delete".
        for (const ButtonSpec& button : BUTTON_SPECS())
            add("tool", button.command.value_or(button.id));
        for (const QString& command : MENU_COMMANDS())
            add("menu", command);
        return set;
    }();
    return *ids;
}

bool is_recordable(const QString& action) { return allowlist().contains(action); }

QString normalize(const QString& kind, const QString& name)
{
    const QString id = kind + u':' + name;
    return is_recordable(id) ? id : QString();
}

QString menu_action(const QString& command)
{
    return MENU_COMMANDS().contains(command) ? QStringLiteral("menu:") + command : QString();
}

bool record(const QString& action)
{
    // The cast gives null for an empty slot and for an object of another class alike, so one test
    // covers both.
    auto* tracker = qobject_cast<UsageRecorder*>(context().usage_tracker.data());
    if (!tracker || !is_recordable(action))
        return false;
    tracker->record(action);
    return true;
}

int record_all(const QStringList& actions)
{
    auto* tracker = qobject_cast<UsageRecorder*>(context().usage_tracker.data());
    if (!tracker)
        return 0;
    // Order and repeats are kept: "menu:print.open" given twice beside one unknown id counts as 2.
    QStringList allowed;
    for (const QString& action : actions)
        if (is_recordable(action))
            allowed << action;
    if (!allowed.isEmpty())
        tracker->record_all(allowed);
    return int(allowed.size());
}

} // namespace usage_actions
