#pragma once

#include "core/runtime/app_services.h"

#include <QObject>
#include <QPointer>

class QMainWindow;
class QGraphicsScene;
class UndoManager;
class GlobalStageCanvas;
class DesignationService;
class TaskRegistry;
class FilmstripService;

// The process-wide registry the panels and services not yet handed their
// collaborators still read. It owns nothing and fills nothing itself: the main
// window, the composition root, publishes the services it built (its
// AppServices record) and the few parts it holds elsewhere. An empty slot is
// an absent feature: readers check and return quietly.
class AppContext : public AppServices
{
public:
    static AppContext& get_instance();

    // The shell's window, by its Qt base: core names no UI class.
    QPointer<QMainWindow> main_window;
    QPointer<UndoManager> undo_manager;
    QPointer<GlobalStageCanvas> canvas;
    // The scene the canvas shows; the loader and the unloader move it.
    QPointer<QGraphicsScene> main_scene;
    QPointer<DesignationService> designation_service;
    QPointer<TaskRegistry> task_registry;
    QPointer<FilmstripService> filmstrip_service;

private:
    AppContext() = default;
};

// Shorthand for AppContext::get_instance().
inline AppContext& context() { return AppContext::get_instance(); }
