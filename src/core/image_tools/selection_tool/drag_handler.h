#pragma once

#include <QGraphicsObject>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <optional>

class CanvasObjectItem;
class MatrixSlideObjects;
class QGraphicsItem;
class SelectionManager;

// Moves the selected objects with the cursor: each by the cursor's
// displacement in its own parent's coordinates, so objects on scaled or
// rotated pages follow the pointer exactly.
class DragHandler
{
public:
    // Where one item stood: its parent (none: the stage) and its position in
    // that parent's coordinates.
    struct Placement
    {
        QPointer<QGraphicsObject> parent;
        bool had_parent = false;
        QPointF pos;
    };

    // How the cursor moves the objects: directly, or through a callout's
    // window onto the page it shows.
    enum class Route {
        Direct,
        ThroughCallout,
    };

    // What a finished drag moved. `old_positions` are the starts in each
    // item's current parent (re-expressed after a re-parenting during the
    // drag); `origins` are the placements before the drag began; `route`
    // is how the drag was moving them when it ended.
    struct Result
    {
        QList<CanvasObjectItem*> items;
        QList<QPointF> old_positions;
        QList<QPointF> new_positions;
        QList<Placement> origins;
        Route route = Route::Direct;
    };

    DragHandler(MatrixSlideObjects* registry, SelectionManager* selection);

    void start_drag(const QList<CanvasObjectItem*>& items, const QPointF& scene_pos, Route route = Route::Direct);
    // Re-anchors the drag after `item` moved to another parent, which the
    // drag now reaches by `route`.
    void rebase(CanvasObjectItem* item, const QPointF& scene_pos, Route route);
    // False when no drag is in progress.
    bool do_drag(const QPointF& scene_pos);
    Result finish_drag();
    void cancel();

    bool is_dragging() const { return m_is_dragging; }

private:
    bool m_is_dragging = false;
    Route m_route = Route::Direct;

public:
    static Placement placement_of(const QGraphicsItem* item);

private:
    struct Start
    {
        QPointer<CanvasObjectItem> item;
        QPointF pos;
        Placement origin;
    };

    Start& start_of(CanvasObjectItem* item);
    QList<CanvasObjectItem*> current_items() const;
    static QPointF to_parent(const QGraphicsItem* item, const QPointF& scene_pos);
    void reset();

    QPointer<MatrixSlideObjects> m_registry;
    QPointer<SelectionManager> m_selection;
    std::optional<QPointF> m_press_scene_pos;
    QList<Start> m_drag_starts;
};
