#pragma once

#include <QSet>
#include <QString>

// The recordable usage actions made from the catalogues: "panel:" + panel
// id, "mode:" + a mode's constant name, "tool:" + a button's command (else
// its id), "menu:" + menu command id. Only names that look static (ASCII
// letters, digits, spaces, "_", "." and "-", starting with a letter or
// digit) enter, so nothing a user typed can become an id.
namespace usage_actions {

// The ten context-menu command ids (unordered).
const QSet<QString>& MENU_COMMANDS();

const QSet<QString>& allowlist();
bool is_recordable(const QString& action);
// kind + ":" + name when that id is allowlisted, else empty.
QString normalize(const QString& kind, const QString& name);
// "menu:" + command when the command is a menu command, else empty.
QString menu_action(const QString& command);
// Calls the usage tracker's `record` on context when there is one and the
// action is allowlisted; answers whether it was recorded.
bool record(const QString& action);
// The allowlisted ones of `actions` in one recording (the breadcrumb file
// written once); answers how many were recorded.
int record_all(const QStringList& actions);

} // namespace usage_actions
