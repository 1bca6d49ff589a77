#pragma once

#include "core/engines/dock/dock_targets.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QDockWidget;
class QMainWindow;
class ToolPaletteDock;

// Where a palette dragged by its grip can land: beside or over a docked
// palette or panel (of its home region, the application window or a stage
// window's region), on an edge of its home region, or on the top or bottom
// edge of the application window. Worked out afresh on every move.
namespace palette_drag {

struct DropTarget
{
    enum class Kind { Split, Edge };
    Kind kind = Kind::Edge;
    QPointer<QMainWindow> host;
    QPointer<QDockWidget> reference; // split only
    dock_targets::SplitPlace place = dock_targets::SplitPlace::Above;
    Qt::DockWidgetArea area = Qt::TopDockWidgetArea; // edge only
    QRect rect; // the preview, global
};

// The palette regions of open stage windows; set by the window's stage
// wiring (none without stages).
void set_stage_regions(std::function<QList<QMainWindow*>()> regions);

// The dock's current host, and its home (latched from the current host the
// first time there is none) with the application window around it.
QMainWindow* current_host(QDockWidget* dock);
std::pair<QMainWindow*, QMainWindow*> host_pair(ToolPaletteDock* dock);
// Docked, shown docks of the host's own layout, without `dragged`.
QList<QDockWidget*> siblings(QMainWindow* host, QDockWidget* dragged);

// What a split answered last in this drag: damps above/below.
struct Memory
{
    QPointer<QDockWidget> sibling;
    std::optional<dock_targets::SplitPlace> place;
};

std::optional<DropTarget> resolve(ToolPaletteDock* dock, const QPoint& cursor, Memory& memory);
// The preview rectangle: a seam line for left and right, the zone for top
// and bottom.
QRect preview_rect(const DropTarget& target, bool* as_line);
// Docks the palette at the target, as one repaint of the host.
void apply(ToolPaletteDock* dock, const DropTarget& target);

} // namespace palette_drag
