/*
 * Turns tool menu picks and intake file lists into calls on the window's hooks. A pick is first
 * read as a one-off action: Load, Erase and the test payload leave before the mode manager is
 * needed, while other picks pass through a possible reset of the drawing tools and then either run
 * an action or set a mode and arm its tool. An intake runs the import hook once per file and ends
 * in the resource view refresh. Hooks are tested before they are called, so an unset one is
 * skipped.
 */
#include "app/window_commands.h"

#include "app/window_parts.h"
#include "app/window_shell.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"

#include <exception>

namespace window_commands {

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("app.app_main_window"));
    return l;
}

} // namespace

std::optional<ToolAction> tool_action_for(const QString& tool, const QString& subtype)
{
    if (tool == QLatin1String("load"))
        return ToolAction::Load;
    if (tool == QLatin1String("erase"))
        return ToolAction::Erase;
    // "select" needs its subtype to be an action; with a subtype other than "all" or "none" the
    // result is empty and the pick can still be read as a mode.
    if (tool == QLatin1String("select") && subtype == QLatin1String("all"))
        return ToolAction::SelectAll;
    if (tool == QLatin1String("select") && subtype == QLatin1String("none"))
        return ToolAction::SelectNone;
    if (tool == QLatin1String("paste"))
        return ToolAction::Paste;
    if (tool == QLatin1String("special_copy"))
        return ToolAction::SpecialCopy;
    if (tool == QLatin1String("export_pdf_annots"))
        return ToolAction::ExportPdfAnnotations;
    if (tool == QLatin1String("copy_test_payload"))
        return ToolAction::CopyTestPayload;
    return std::nullopt;
}

QString action_key(ToolAction action)
{
    switch (action) {
    case ToolAction::Load:
        return QStringLiteral("load");
    case ToolAction::Erase:
        return QStringLiteral("erase");
    // Both selections share one key, so the way back through tool_action_for needs the subtype as
    // well.
    case ToolAction::SelectAll:
    case ToolAction::SelectNone:
        return QStringLiteral("select");
    case ToolAction::Paste:
        return QStringLiteral("paste");
    case ToolAction::SpecialCopy:
        return QStringLiteral("special_copy");
    case ToolAction::ExportPdfAnnotations:
        return QStringLiteral("export_pdf_annots");
    case ToolAction::CopyTestPayload:
        return QStringLiteral("copy_test_payload");
    }
    return {};
}

void choose_tool(const WindowParts& parts, ModeManager* modes, const QString& tool, const QString& subtype)
{
    const std::optional<ToolAction> action = tool_action_for(tool, subtype);
    // An empty optional equals no enumerator, so the name of a tool to arm passes this test and
    // the next.
    if (action == ToolAction::Load || action == ToolAction::Erase) {
        // Without the hook, Load still works through the shell, while Erase does nothing.
        if (parts.run_action)
            parts.run_action(*action, subtype);
        else if (action == ToolAction::Load && parts.shell)
            parts.shell->load_document();
        return;
    }
    if (action == ToolAction::CopyTestPayload) {
        if (parts.run_action)
            parts.run_action(*action, subtype);
        return;
    }
    // The menu's entry keys are a mode's text or an action's; read once here.
    const std::optional<ApplicationMode> mode = AppMode::from_string(tool);
    // From here on a mode manager is required, even for a pick that is an action.
    if (!modes || (!mode && !action))
        return;
    const QString wanted_subtype = subtype.isEmpty() ? QStringLiteral("default") : subtype;
    // A missing subtype counts as "default" on both sides, so picking the armed tool again without
    // one does not reset the drawing tools.
    if (mode != modes->current_mode() || wanted_subtype != modes->current_subtype().value_or(QStringLiteral("default")))
        if (parts.reset_drawing_tools)
            parts.reset_drawing_tools();
    // An action wins over a mode of the same name; without the action hook, such a name is armed
    // as a mode.
    if (action && parts.run_action) {
        parts.run_action(*action, subtype);
        return;
    }
    if (!mode)
        return;
    modes->set_mode(*mode, wanted_subtype);
    if (parts.arm_tool)
        parts.arm_tool(*mode, wanted_subtype);
}

void import_intake_files(const WindowParts& parts, const QStringList& paths)
{
    if (!parts.import_file)
        return;
    for (const QString& path : paths) {
        try {
            parts.import_file(path);
        } catch (const std::exception& e) {
            log().warning(QStringLiteral("App: intake load failed for one file — %1")
                              .arg(redact_text(QString::fromUtf8(e.what()))));
        } catch (...) {
            log().warning(QStringLiteral("App: intake load failed for one file — unknown error"));
        }
    }
    // Runs even when each import failed or the list was empty.
    refresh_resource_views(parts);
}

void refresh_resource_views(const WindowParts& parts)
{
    // The resource manager arrives with its own panel; until then the hook is empty.
    if (!parts.refresh_resource_views)
        return;
    try {
        parts.refresh_resource_views();
    } catch (const std::exception& e) {
        log().warning(
            QStringLiteral("App: resource manager refresh failed — %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

} // namespace window_commands
