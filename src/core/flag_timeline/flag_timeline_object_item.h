#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/engines/flag_model/flag_part.h"

#include <QColor>

class QGraphicsItem;

// The common base of the flag timeline family: the timeline, its flags and
// its legends. Adds to the canvas object a render mode (the reading view on a
// slide, the edit view in the timeline editor) and outlines of its own for
// hover and selection, which each type draws around the rectangle it chooses
// at the end of its own painting.
class FlagTimeLineObjectItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    static inline const QColor HOVER_COLOR{80, 140, 220, 130};
    static inline const QColor SELECT_COLOR{30, 120, 220};

    explicit FlagTimeLineObjectItem(CanvasItemOptions options, QGraphicsItem* parent = nullptr);

    // Markers by which other code tells the family's types apart without
    // knowing their classes.
    virtual bool is_flag_timeline() const { return false; }
    virtual bool is_flag() const { return false; }
    virtual bool is_flag_legend() const { return false; }

    FlagRenderMode render_mode() const { return m_render_mode; }
    // The mode a paint draws in: a render of the slide as stored (the
    // courtroom's picture, a thumbnail) draws the view, never the editor's
    // hints.
    FlagRenderMode painted_render_mode() const;
    // Stores the mode and repaints.
    virtual void set_render_mode(FlagRenderMode mode);

    // The registry's selection of the object when it has a registry and an
    // id, else the graphics item's own selected state.
    bool is_selected_for_paint() const;
    // The rectangle outlined in SELECT_COLOR when selected for paint.
    void paint_selection_feedback(QPainter* painter, const QRectF& rect) const;
    // The rectangle outlined in HOVER_COLOR while hovered and not selected.
    void paint_hover_feedback(QPainter* painter, const QRectF& rect) const;

protected:
    // The object's own state section as it now stands, asked of the case
    // document as one write that is no undo step (the step, when there is
    // one, is the gesture's or the command's); announced as changed. False
    // without a row or without a document taking requests.
    bool store_own_section(MetadataSection section, const QVariantMap& values);

    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    FlagRenderMode m_render_mode = FlagRenderMode::View;
};

// The item as a member of the family, or null.
FlagTimeLineObjectItem* as_flag_timeline_object(QGraphicsItem* item);
const FlagTimeLineObjectItem* as_flag_timeline_object(const QGraphicsItem* item);
bool is_flag_timeline_object(const QGraphicsItem* item);
bool is_flag_timeline(const QGraphicsItem* item);
bool is_flag(const QGraphicsItem* item);
bool is_flag_legend(const QGraphicsItem* item);
