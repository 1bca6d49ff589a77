/*
 * Records the heights of a window's top and bottom panels and asks for them again one event-loop
 * turn later. snapshot() filters through guarded_panels() and keeps guarded pointers, and
 * restore_later() checks each panel again, because docks can be hidden, floated or destroyed in
 * between.
 */
#include "ui/palettes/panel_split_guard.h"

#include "ui/palettes/tool_palette_dock.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

namespace panel_split_guard {

QList<QDockWidget*> guarded_panels(QMainWindow* window)
{
    QList<QDockWidget*> out;
    if (!window)
        return out;
    for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
        // findChildren also looks inside nested main windows; the parent test drops their docks,
        // which this window does not lay out.
        if (qobject_cast<ToolPaletteDock*>(dock) || dock->parent() != window || dock->isHidden() || dock->isFloating())
            continue;
        const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
        // Left and right docks span the central height: not part of the split.
        if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
            out.append(dock);
    }
    return out;
}

std::optional<Snapshot> snapshot(const QWidget* widget)
{
    if (!widget)
        return std::nullopt;
    auto* window = qobject_cast<QMainWindow*>(widget->window());
    if (!window)
        return std::nullopt;
    Snapshot taken;
    taken.window = window;
    for (QDockWidget* dock : guarded_panels(window))
        taken.panels.append({dock, dock->height()});
    if (taken.panels.isEmpty())
        return std::nullopt;
    return taken;
}

void restore_later(std::optional<Snapshot> snapshot)
{
    if (!snapshot || !snapshot->window)
        return;
    // The outer window applies its recompute at the next layout activation.
    QTimer::singleShot(0, snapshot->window.data(), [s = std::move(*snapshot)] {
        QMainWindow* window = s.window;
        if (!window)
            return;
        QList<QDockWidget*> docks;
        QList<int> heights;
        for (const auto& [dock, height] : s.panels)
            if (dock && dock->isVisible() && !dock->isFloating() &&
                window->dockWidgetArea(dock) != Qt::NoDockWidgetArea) {
                // Both lists grow together, since resizeDocks pairs them by index. With heights
                // 180 and 120 recorded and the second panel now hidden, only 180 is asked for.
                docks.append(dock);
                heights.append(height);
            }
        if (!docks.isEmpty())
            window->resizeDocks(docks, heights, Qt::Vertical);
    });
}

} // namespace panel_split_guard
