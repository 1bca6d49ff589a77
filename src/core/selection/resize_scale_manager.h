#pragma once

#include "core/selection/resize_handler.h"

#include <QObject>

#include <memory>

// The owner of a canvas's resize machinery: the selection tool builds one,
// and everything that resizes through that tool shares this handler's state.
// GUI thread only.
class ResizeScaleManager : public QObject
{
    Q_OBJECT

public:
    ResizeScaleManager(MatrixSlideObjects* registry, SelectionManager* selection, UndoManager* undo);

    ResizeHandler& handler() { return *m_handler; }

    bool is_resizing() const { return m_handler->is_resizing(); }
    bool start_resizing(CanvasObjectItem* item, ItemHandle handle, const QPointF& scene_pos,
                        const QList<CanvasObjectItem*>& selected_items)
    {
        return m_handler->start_resizing(item, handle, scene_pos, selected_items);
    }
    void do_resize(CanvasObjectItem* item, const QPointF& scene_pos, std::optional<bool> keep_aspect = std::nullopt)
    {
        m_handler->do_resize(item, scene_pos, keep_aspect);
    }
    void stop_resizing(CanvasObjectItem* item) { m_handler->stop_resizing(item); }
    void cancel() { m_handler->cancel(); }

    // The handler's state, read and written in place.
    void set_is_resizing(bool on) { m_handler->set_resizing(on); }
    std::optional<ItemHandle> active_handle() const { return m_handler->active_handle(); }
    void set_active_handle(const std::optional<ItemHandle>& handle) { m_handler->set_active_handle(handle); }

private:
    std::unique_ptr<ResizeHandler> m_handler;
};
