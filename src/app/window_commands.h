#pragma once

#include "app/window_ids.h"

#include <QString>
#include <QStringList>

#include <optional>

class ModeManager;
struct WindowParts;

// The window's commands that need only its parts: a pick from the tool menu
// and the files an intake nominated for the canvas.
namespace window_commands {

// The tool menu's pick read once, at the menu's edge: a one-off action, or
// none when the name is a tool to arm.
std::optional<ToolAction> tool_action_for(const QString& tool, const QString& subtype);
// The action manager's name for an action.
QString action_key(ToolAction action);

// A tool menu pick: Load and Erase run at once and leave the tools as they
// are; another action runs once the tools are reset for it; a tool is armed
// in its subtype ("default" when none), and the drawing tools are reset only
// when the tool or its subtype changed.
void choose_tool(const WindowParts& parts, ModeManager* modes, const QString& tool, const QString& subtype);

// Imports each file in turn (one that fails is logged and the rest go on),
// then refreshes the resource views once; nothing without an import hook.
void import_intake_files(const WindowParts& parts, const QStringList& paths);
// The resource views read the case again; a failure is logged.
void refresh_resource_views(const WindowParts& parts);

} // namespace window_commands
