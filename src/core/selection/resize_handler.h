#pragma once

#include "core/engines/canvas/handle_layout.h"
#include "core/undo/resize_item_command.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class CanvasObjectItem;
class MatrixSlideObjects;
class QGraphicsScene;
class SelectionManager;
class UndoManager;

// The eight-handle resize of one item with proportional scaling of the other
// selected items. One gesture: start_resizing at the press on a handle,
// do_resize on each move, stop_resizing at the release (one undo step when
// the geometry changed) or cancel.
class ResizeHandler
{
public:
    static constexpr int COMMIT_INTERVAL_MS = 16;
    // The smallest side a resize leaves, in scene units.
    static constexpr double MIN_SIDE = 1.0;

    // A changed geometry becomes a step on `undo`; without one it stands alone.
    ResizeHandler(MatrixSlideObjects* registry, SelectionManager* selection, UndoManager* undo);

    bool is_resizing() const { return m_is_resizing; }
    // False when refused (focus mode on a non-annotation, unknown handle, no
    // rectangle to resize).
    bool start_resizing(CanvasObjectItem* item, ItemHandle handle, const QPointF& scene_pos,
                        const QList<CanvasObjectItem*>& selected_items);
    // `keep_aspect` none: the Shift key decides.
    void do_resize(CanvasObjectItem* item, const QPointF& scene_pos, std::optional<bool> keep_aspect = std::nullopt);
    void stop_resizing(CanvasObjectItem* item);
    void cancel();

    void set_resizing(bool value) { m_is_resizing = value; }

private:
    bool m_is_resizing = false;

public:
    std::optional<ItemHandle> active_handle() const { return m_active_handle; }
    void set_active_handle(const std::optional<ItemHandle>& value) { m_active_handle = value; }

private:
    std::optional<ItemHandle> m_active_handle;

public:
    // The handle's point on a rectangle; none for a line end point.
    static std::optional<QPointF> handle_point(const QRectF& rect, ItemHandle handle);

    // The rectangle a resize of `start` by `handle` to the (already offset and
    // snapped) point gives. `start` is given as edges, since a flip exchanges
    // them; the handle and the edges are updated when the point crosses the
    // opposite edge. The result is normalised and never smaller than MIN_SIDE.
    struct Edges
    {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    static QRectF resized_rect(Edges& start, ItemHandle& handle, const QPointF& point, bool keep_aspect);

    // The scene rectangle of the focus crop rectangle when the scene shows
    // one (an item whose `is_focus_crop_rect` property is true).
    static std::optional<QRectF> focus_crop_rect(const QGraphicsScene* scene);

private:
    struct Tracked
    {
        QPointer<CanvasObjectItem> item;
        ResizeState start;
        QRectF start_scene_rect;
    };

    // Whatever drag was under way forgotten, `item` marked as resized by
    // `handle` here, on the item and in the registry.
    void begin_drag(CanvasObjectItem* item, ItemHandle handle);
    // A line's end point follows the pointer, the other end stays.
    bool start_line_end_drag(CanvasObjectItem* item, ItemHandle handle, const QPointF& scene_pos);
    static QRectF scene_rect_of(const CanvasObjectItem* item);
    static void place(CanvasObjectItem* item, const ResizeState& start, const QRectF& scene_rect);
    static bool below_selected(const CanvasObjectItem* item, const QList<CanvasObjectItem*>& selected);
    void commit(const QList<CanvasObjectItem*>& items);
    void reset();

    QPointer<MatrixSlideObjects> m_registry;
    // Asks the case document for the items' new places as one step (those
    // on a PDF page in fractions of the page); false when it takes no
    // requests or one of them stands neither on the stage nor on a page.
    bool ask_document(const QList<CanvasObjectItem*>& items);
    QPointer<SelectionManager> m_selection;
    QPointer<UndoManager> m_undo;
    Tracked m_target;
    Edges m_start_edges;
    QList<Tracked> m_others;
    QPointF m_offset;
    QElapsedTimer m_since_commit;
};
