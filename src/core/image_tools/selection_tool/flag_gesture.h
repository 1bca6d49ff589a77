#pragma once

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"

#include <QPointF>
#include <QPointer>

#include <optional>

class CanvasObjectItem;
class FlagItem;
class FlagTimelineItem;
class MatrixSlideObjects;
class SelectionManager;

// The selection tool's gestures on flag timelines: a press on a timeline's
// scroll strip pans it with the pointer; a press on one of its flags selects
// the flag and drags it along the dates (snapping unless Alt is held), a
// ranged flag by an end or as a whole span, a Shift-press by its free
// offset, an edge away from the pole by its size (a copy standing alone on a
// slide too). The drag is one undo step, recorded at the release.
class FlagGesture
{
public:
    // True when the press starts a gesture (the caller then consumes it).
    bool begin(CanvasObjectItem* hit, const QPointF& scene_point, Qt::KeyboardModifiers modifiers,
               MatrixSlideObjects* registry, SelectionManager* selection);
    bool active() const { return m_kind.has_value(); }
    void move(const QPointF& scene_point, Qt::KeyboardModifiers modifiers);
    void end();

private:
    enum class Kind { Pan, Date, SpanStart, SpanEnd, Span, Free, Resize };
    void resize_on_timeline(FlagTimelineItem& timeline, FlagItem& flag, const QPointF& local);
    void resize_standalone(FlagItem& flag, const QPointF& scene_point);

    std::optional<Kind> m_kind;
    QPointer<FlagTimelineItem> m_timeline;
    QPointer<FlagItem> m_flag;
    std::optional<FlagSnapshot> m_before;
    double m_last_x = 0.0;
    double m_grab_days = 0.0;
    double m_grab_dy = 0.0;
    QPointF m_grab_in_box;
    FlagResizeEdge m_edge = FlagResizeEdge::Right;
};

// A double-click outside the timeline editor on a flag timeline, one of its
// flags or legends, or a flag copied onto a slide. `open` is the object to
// open in focus (the timeline for any of its members); `taken` when the
// double-click was answered here instead (a flag added on the axis, the
// source timeline of a copied flag or of a legend revealed).
struct FlagDoubleClick
{
    bool taken = false;
    CanvasObjectItem* open = nullptr;
};
FlagDoubleClick flag_double_click(CanvasObjectItem* hit, const QPointF& scene_point);
