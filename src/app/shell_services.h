#pragma once

#include "core/services/maps/map_tile_services.h"

#include <QPointer>

#include <memory>

class AnimationManager;
class FilmstripService;
class FlagGroupService;
class GridSystem;
class ImageFileRegistry;
class LiveTileCache;
class MapPackService;
class MapTileService;
class TaskRegistry;
class UndoManager;

// Services the window builds once, at their place in its build order, and
// owns for its lifetime. QObject services are the window's children; the
// rest die with this struct, after the window's own destructor has run.
// Users are handed what they need; nothing looks these up.
struct ShellServices
{
    ShellServices();
    ~ShellServices();
    ShellServices(const ShellServices&) = delete;
    ShellServices& operator=(const ShellServices&) = delete;

    // The window's one undo history.
    QPointer<UndoManager> undo;
    // The progress of background work, for the status bar and the tiles.
    QPointer<TaskRegistry> tasks;
    // The open case's flag groups, shared by its flag timelines.
    QPointer<FlagGroupService> flag_groups;
    // Built with the video engine; the preloader drops what it still waits for.
    QPointer<FilmstripService> filmstrips;
    // The canvas grid, handed to the canvas (what it shows finds it there).
    QPointer<GridSystem> grid;
    // Stopped by the unloader and the finalizer before items go.
    QPointer<AnimationManager> animations;
    // The print sources' picture ids.
    std::unique_ptr<ImageFileRegistry> image_files;
    std::unique_ptr<MapTileService> map_tiles;
    std::unique_ptr<MapPackService> map_packs;
    QPointer<LiveTileCache> live_tiles;

    MapTileServices map_tile_services() const;
};
