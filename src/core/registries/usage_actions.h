#pragma once

#include <QSet>
#include <QString>

// The recordable usage actions made from the catalogues: "panel:" + panel
// id, "tool:" + a button's command (else its id), "menu:" + menu command id.
namespace usage_actions {

// The ten context-menu command ids (unordered).
const QSet<QString>& MENU_COMMANDS();

const QSet<QString>& allowlist();
bool is_recordable(const QString& action);
// "menu:" + command when the command is a menu command, else empty.
QString menu_action(const QString& command);
// Calls the usage tracker's `record` on context when there is one and the
// action is allowlisted; answers whether it was recorded.
bool record(const QString& action);

} // namespace usage_actions
