#pragma once

#include "core/undo/resize_item_command.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class CanvasObjectItem;
class MatrixSlideObjects;
class SelectionManager;

// The eight-handle resize of one item with proportional scaling of the other
// selected items. One gesture: start_resizing at the press on a handle,
// do_resize on each move, stop_resizing at the release (one undo step when
// the geometry changed) or cancel.
class ResizeHandler
{
public:
    static constexpr int COMMIT_INTERVAL_MS = 16;

    ResizeHandler(MatrixSlideObjects* registry, SelectionManager* selection);

    bool is_resizing() const { return _is_resizing; }
    // False when refused (focus mode on a non-annotation, unknown handle, no
    // rectangle to resize).
    bool start_resizing(CanvasObjectItem* item, const QString& handle, const QPointF& scene_pos,
                        const QList<CanvasObjectItem*>& selected_items);
    // `keep_aspect` none: the Shift key decides.
    void do_resize(CanvasObjectItem* item, const QPointF& scene_pos, std::optional<bool> keep_aspect = std::nullopt);
    void stop_resizing(CanvasObjectItem* item);
    void cancel();

    bool _is_resizing = false;
    std::optional<QString> _active_handle;

    // The handle's point on a rectangle; none for an unknown name.
    static std::optional<QPointF> handle_point(const QRectF& rect, const QString& handle);

private:
    struct Tracked
    {
        QPointer<CanvasObjectItem> item;
        ResizeState start;
        QRectF start_scene_rect;
    };

    static QRectF scene_rect_of(const CanvasObjectItem* item);
    static void place(CanvasObjectItem* item, const ResizeState& start, const QRectF& scene_rect);
    void commit(const QList<CanvasObjectItem*>& items);
    void reset();

    QPointer<MatrixSlideObjects> _registry;
    QPointer<SelectionManager> _selection;
    Tracked _target;
    QList<Tracked> _others;
    QPointF _offset;
    QElapsedTimer _since_commit;
};
