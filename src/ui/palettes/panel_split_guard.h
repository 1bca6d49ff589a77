#pragma once

#include <QList>
#include <QPair>
#include <QPointer>

#include <optional>

class QDockWidget;
class QMainWindow;
class QWidget;

// Keeps the application window's top and bottom panels at their heights
// while a palette nested in the canvas region changes height: the outer
// window would otherwise recompute its whole split from size hints and move
// panels nobody touched. Take a snapshot before the change, restore after.
namespace panel_split_guard {

struct Snapshot
{
    QPointer<QMainWindow> window;
    QList<QPair<QPointer<QDockWidget>, int>> panels;
};

// The guarded panels of the widget's top-level window and their heights;
// none when that window is not a main window or has no such panel.
std::optional<Snapshot> snapshot(const QWidget* widget);
// On the next event-loop turn, asks the window for the recorded heights of
// the panels still visible and docked; none does nothing.
void restore_later(std::optional<Snapshot> snapshot);
// The panels a snapshot records: docks parented to the window itself in
// its top or bottom area, visible, docked, and not tool palettes.
QList<QDockWidget*> guarded_panels(QMainWindow* window);

} // namespace panel_split_guard
