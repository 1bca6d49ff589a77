#pragma once

#include <QPointer>

class CanvasObjectItem;
class MatrixSlideObjects;
class QGraphicsItem;
class QGraphicsView;
class SelectionManager;
class StatusSnackbar;

// Parenthood of dragged objects: the drop-target rim while one object is
// dragged, and on release the grouping of an annotation into the page,
// image, map or flag timeline under its centre, or its move to the stage
// once it has left its parent.
class HierarchyHandler
{
public:
    // `notices` tells the user a highlight was linked to a callout (none: silent).
    HierarchyHandler(MatrixSlideObjects* registry, SelectionManager* selection, StatusSnackbar* notices = nullptr);

    // Pages, callouts, videos, flag timelines, maps and non-internal images.
    static bool is_container(const CanvasObjectItem* item);
    // What a drop may join: pages, flag timelines, maps, non-internal images.
    static bool is_target_container(const CanvasObjectItem* item);

    CanvasObjectItem* find_drop_target(CanvasObjectItem* item, QGraphicsView* view) const;
    void update_drag_hint(CanvasObjectItem* item, QGraphicsView* view);
    void clear_drag_hint();
    // Places a highlight box released mostly over a callout window on the
    // callout's source page, inside the region the window shows; true when
    // it placed it.
    bool check_callout_drop(CanvasObjectItem* item, QGraphicsView* view);
    void check_auto_grouping(CanvasObjectItem* item, QGraphicsView* view);
    // Under `parent`, or to the stage when it is null; the scene position is
    // kept. With a case document taking requests the gesture's request at
    // its end stores the new parent; without, it is stored at once.
    void update_canvas_hierarchy(CanvasObjectItem* child, CanvasObjectItem* parent, QGraphicsView* view);

private:
    bool is_registered(const CanvasObjectItem* item) const;
    // Whether a new parent is stored at once rather than by the gesture's
    // request at its end.
    bool stores_at_once() const;

    QPointer<MatrixSlideObjects> m_registry;
    QPointer<SelectionManager> m_selection;
    QPointer<CanvasObjectItem> m_hinted_target;
    QPointer<StatusSnackbar> m_notices;
};
