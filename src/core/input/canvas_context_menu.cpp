/*
 * Builds the canvas context menu from registered providers and supplies the provider of the
 * stacking-order entries. A click goes through build_entries, which joins the providers' lists,
 * and then to a factory that shows them. A chosen entry is counted and run from a zero timer,
 * after the menu's own handling has returned. Building is not free of side effects, since
 * ZOrderMenuProvider may change the selection, and entries must therefore stay valid beyond the
 * call that made them.
 */
#include "core/input/canvas_context_menu.h"
#include "core/managers/z_order_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/registries/usage_actions.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/stage/global_stage_canvas.h"

#include <QCursor>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <exception>

static Logger& logger = get_logger("core.input.canvas_context_menu");

QList<MenuEntry> CanvasContextMenu::build_entries(const ClickContext& click) const
{
    QList<MenuEntry> entries;
    for (const MenuProvider& provider : m_providers) {
        try {
            // The list grows only after a provider has returned, so one that throws halfway
            // contributes no entries at all.
            if (provider)
                entries += provider(click);
        } catch (const std::exception& e) {
            // Provider errors may quote document names: the detail is a debug line.
            logger.warning(
                QStringLiteral("context-menu provider failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
            logger.debug(QStringLiteral("context-menu provider failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            logger.warning(QStringLiteral("context-menu provider failed"));
        }
    }
    return entries;
}

void CanvasContextMenu::show(const ClickContext& click) { show(click, default_menu_factory); }

QObject* CanvasContextMenu::show(const ClickContext& click, const MenuFactory& factory)
{
    const QList<MenuEntry> entries = build_entries(click);
    // No entries means no factory call, so an empty popup never appears.
    if (entries.isEmpty())
        return nullptr;
    return factory ? factory(click, entries) : default_menu_factory(click, entries);
}

void CanvasContextMenu::record_menu_choice(const MenuEntry& entry)
{
    if (entry.command.isEmpty())
        return;
    // A command for which menu_action gives an empty name is not counted, but its entry still
    // runs.
    const QString action = usage_actions::menu_action(entry.command);
    if (!action.isEmpty())
        usage_actions::record(action);
}

QObject* CanvasContextMenu::default_menu_factory(const ClickContext& click, const QList<MenuEntry>& entries)
{
    // A popup, not a nested event loop: the router's release handler returns
    // at once, and the chosen entry runs on the next turn, once the popup is
    // gone, so a dialog it opens is not stacked on the menu.
    auto* menu = new QMenu(click.view ? click.view->viewport() : nullptr);
    // The menu deletes itself on closing, so the returned pointer is good only while it is open; a
    // caller that keeps it needs a QPointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("canvas_context_menu"));
    QString section;
    QHash<QString, QMenu*> submenus;
    for (const MenuEntry& entry : entries) {
        QMenu* host = menu;
        if (!entry.submenu.isEmpty()) {
            // Entries with the same submenu title share one submenu, even when others stand
            // between them. The separator and section are settled when the submenu is created; a
            // later entry joining it leaves both alone.
            host = submenus.value(entry.submenu);
            if (!host) {
                if (!menu->isEmpty() && entry.section != section)
                    menu->addSeparator();
                section = entry.section;
                host = menu->addMenu(entry.submenu);
                submenus.insert(entry.submenu, host);
            }
        } else {
            if (!menu->isEmpty() && entry.section != section)
                menu->addSeparator();
            section = entry.section;
        }
        QAction* action = host->addAction(entry.label);
        action->setEnabled(entry.enabled);
        if (!entry.enabled && !entry.reason.isEmpty()) {
            action->setToolTip(entry.reason);
            action->setStatusTip(entry.reason);
            // QMenu hides its actions' tool tips by default, so the reason would not show on hover
            // without this.
            host->setToolTipsVisible(true);
        }
        // The entry is captured by value because the list it comes from may be gone by the time
        // the user chooses.
        QObject::connect(action, &QAction::triggered, menu, [entry] {
            // The timer has no context object on purpose of lifetime: tied to the menu, it would
            // be cancelled when the menu deletes itself.
            QTimer::singleShot(0, [entry] {
                try {
                    // Counted first, so an entry whose action then throws is still counted.
                    record_menu_choice(entry);
                    if (entry.action)
                        entry.action();
                } catch (const std::exception& e) {
                    logger.warning(QStringLiteral("a context menu entry failed: %1")
                                       .arg(redact_text(QString::fromUtf8(e.what()))));
                }
            });
        });
    }
    menu->popup(QCursor::pos());
    return menu;
}

MatrixSlideObjects* ZOrderMenuProvider::registry() const { return m_matrix ? m_matrix : context().matrix.data(); }

QList<MenuEntry> ZOrderMenuProvider::operator()(const ClickContext& click) const
{
    MatrixSlideObjects* matrix = registry();
    if (!matrix)
        return {};
    const QStringList stack = matrix->get_z_stack();
    // Only objects in the z stack can be reordered. One such object, clicked or selected, is
    // enough for the entries to appear.
    const bool hit_reorderable = !click.hit_object_id.isEmpty() && stack.contains(click.hit_object_id);
    bool selection_reorderable = false;
    for (const QString& id : click.selection_ids)
        selection_reorderable = selection_reorderable || stack.contains(id);
    if (!hit_reorderable && !selection_reorderable)
        return {};
    // Must come before the can_move checks below, which ask the matrix for the live selection;
    // click.selection_ids still holds the earlier one.
    if (hit_reorderable && !click.selection_ids.contains(click.hit_object_id))
        matrix->select(click.hit_object_id, true);

    // The actions run on a later turn, when the matrix may already be destroyed; they then do
    // nothing. The raw pointer in `selected` is used only before this method returns.
    QPointer<MatrixSlideObjects> guard(matrix);
    const auto selected = [matrix](const QString& id) { return matrix->is_selected(id); };
    const bool can_raise = z_order::can_move(stack, selected, true);
    const bool can_lower = z_order::can_move(stack, selected, false);
    auto entry = [&](const char* label, void (MatrixSlideObjects::*op)(), const char* command) {
        MenuEntry e;
        // The direction is read from the command id. A new raising command has to be added here,
        // or it would be enabled and explained as a lowering one.
        const bool raises = qstrcmp(command, "zorder.bring_front") == 0 ||
            qstrcmp(command, "zorder.bring_forward") == 0;
        e.enabled = raises ? can_raise : can_lower;
        e.reason = raises ? qh::tr("Nothing on this slide stands in front of the selection")
                          : qh::tr("Nothing on this slide stands behind the selection");
        // In the user's language, as the Edit menu's entries are; the
        // command id is what usage counts.
        e.label = qh::tr(label);
        e.section = QStringLiteral("arrange");
        e.command = QString::fromUtf8(command);
        e.action = [guard, op] {
            if (guard)
                (guard.data()->*op)();
        };
        return e;
    };
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and yields it unchanged; the
    // lookup happens in entry().
    return {entry(QT_TRANSLATE_NOOP("QuillHarbor", "Bring to Front"), &MatrixSlideObjects::bring_selection_to_front,
                  "zorder.bring_front"),
            entry(QT_TRANSLATE_NOOP("QuillHarbor", "Bring Forward"), &MatrixSlideObjects::move_selection_forward,
                  "zorder.bring_forward"),
            entry(QT_TRANSLATE_NOOP("QuillHarbor", "Send Backward"), &MatrixSlideObjects::move_selection_backward,
                  "zorder.send_backward"),
            entry(QT_TRANSLATE_NOOP("QuillHarbor", "Send to Back"), &MatrixSlideObjects::send_selection_to_back,
                  "zorder.send_back")};
}
