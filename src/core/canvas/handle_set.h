#pragma once

#include "core/engines/canvas/handle_layout.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

// The resize handles of one canvas item: which of the eight it shows and
// where they lie around its content rectangle at the current zoom. Every
// item has one and few are ever selected, so it holds a bit per shown handle
// and makes room for the rectangles only when they are first laid out.
class HandleSet
{
public:
    static Qt::CursorShape cursor_for(const std::optional<ItemHandle>& handle);

    // The handles the item shows (all eight when none are named).
    void set_shown(const std::optional<QList<ItemHandle>>& handles);
    // In the handles' own order.
    QList<ItemHandle> shown() const;

    // Lays the handles out around `content`, `screen_scale` being the item's
    // local-to-screen scale; an empty content rectangle has no handles.
    void lay_out(const QRectF& content, double screen_scale);
    bool is_empty() const { return !m_laid_out; }
    // A frame handle's square; none before a layout and for line end points.
    std::optional<QRectF> rect(ItemHandle handle) const;

    // The first of all eight handles under the point.
    std::optional<ItemHandle> at(const QPointF& point) const;
    // The first shown handle under the point.
    std::optional<ItemHandle> shown_at(const QPointF& point) const;

private:
    quint16 m_shown_bits = 0;
    bool m_laid_out = false;
    std::unique_ptr<handle_layout::FrameHandleRects> m_rects;
};
