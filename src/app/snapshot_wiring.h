#pragma once

#include "core/services/snapshot/snapshot_service.h"

#include <QString>

#include <optional>

struct WindowParts;
class DatabaseManager;
class GlobalStageCanvas;
class QGraphicsScene;
class QMainWindow;
class QWidget;
class StatusSnackbar;

// Builds the one snapshot service with what it captures from and writes to,
// and turns its outcomes into notices.
namespace snapshot_wiring {

// What a window snapshot draws; `name` is content-free (a class or a
// panel's object name), fit for a log line.
struct WindowTarget
{
    enum class Kind { Canvas, Panel, Window };
    QWidget* widget = nullptr;
    Kind kind = Kind::Window;
    QString name;
    bool is_usable() const;
};
// The canvas's live view first (the work, even when a panel was just
// clicked), then the focused dock's content or graphics view, then the main
// window rather than a pop-up that happens to be active.
std::optional<WindowTarget> resolve_target(const QGraphicsScene* canvas_scene, QWidget* focus, QWidget* active,
                                           QWidget* main_window);

// What the step uses: the window, the canvas it captures first, the case
// whose folder takes the pictures, the snackbar that tells the user.
struct Uses
{
    QMainWindow* window = nullptr;
    GlobalStageCanvas* canvas = nullptr;
    DatabaseManager* database = nullptr;
    StatusSnackbar* snackbar = nullptr;
};
// The snapshot service (the window keeps it); null without a window.
SnapshotService* wire(const Uses& uses);
// A request from the Snapshot button, its menu or the File menu's entries:
// the mode is stored and shown on the button's face first; region mode
// opens the region overlay (or brings the open one to the front).
void request(WindowParts* parts, SnapshotMode mode);

} // namespace snapshot_wiring
