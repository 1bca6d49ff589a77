#include "core/input/canvas_context_menu.h"

#include "core/diagnostics/logger.h"
#include "core/stage/global_stage_canvas.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <exception>

static Logger& logger = get_logger("core.input.canvas_context_menu");

QList<MenuEntry> CanvasContextMenu::entries_for(const ClickContext& click) const
{
    QList<MenuEntry> entries;
    for (const MenuProvider& provider : providers) {
        try {
            entries += provider(click);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("a context menu provider failed: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    return entries;
}

void CanvasContextMenu::show(const ClickContext& click)
{
    const QList<MenuEntry> entries = entries_for(click);
    if (entries.isEmpty())
        return;
    // A popup, not a nested event loop: the router's release handler returns
    // at once, and the chosen entry runs on the next turn, once the popup is
    // gone, so a dialog it opens is not stacked on the menu.
    auto* menu = new QMenu(click.view ? click.view->viewport() : nullptr);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("canvas_context_menu"));
    QString section;
    for (const MenuEntry& entry : entries) {
        if (!menu->isEmpty() && entry.section != section)
            menu->addSeparator();
        section = entry.section;
        QAction* action = menu->addAction(entry.label);
        action->setEnabled(entry.enabled);
        const std::function<void()> run = entry.action;
        connect(action, &QAction::triggered, this, [run] {
            QTimer::singleShot(0, [run] {
                try {
                    if (run)
                        run();
                } catch (const std::exception& e) {
                    logger.warning(QStringLiteral("a context menu entry failed: %1").arg(QString::fromUtf8(e.what())));
                }
            });
        });
    }
    menu->popup(QCursor::pos());
}
