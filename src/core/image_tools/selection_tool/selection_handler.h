#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

#include "core/image_tools/selection_tool/selection_overlay_item.h"

class CalloutItem;
class CanvasObjectItem;
class MatrixSlideObjects;
class QGraphicsView;
class QMouseEvent;
class SelectionManager;

// The gestures that start on empty canvas in select mode. The rectangular
// marquee ("default", "rect") selects the objects whose centre it encloses,
// with live hover feedback; the ellipse, the lasso, the one-column and
// one-row bands and the brush select every object whose shape they touch
// (its nearest selectable ancestor, never the stage background).
class SelectionHandler
{
public:
    SelectionHandler(MatrixSlideObjects* registry, SelectionManager* selection);
    ~SelectionHandler();

    static bool is_marquee(const QString& subtype);
    // Brush selections select with a stroke no wider than this.
    static constexpr double MAX_BRUSH_SELECT_WIDTH = 5.0;
    // The selectable objects whose shapes the scene path touches, each once,
    // in the order found.
    static QList<QGraphicsItem*> items_touching(QGraphicsView* view, const QPainterPath& path);

    void start_selection(QMouseEvent* event, QGraphicsView* view, const QString& subtype);
    // Starts a brush stroke in paintbrush mode; false: nothing was started.
    bool start_paintbrush(QMouseEvent* event, QGraphicsView* view);
    // The brush size and type of the paintbrush controls (none: `fallback`
    // and "hard_round").
    static double brush_size(double fallback);
    static QString brush_type();

    // A finished painted stroke: its outline in scene coordinates and the
    // page under its start, for the tool to turn into an object.
    struct PaintedStroke
    {
        QPainterPath outline;
        QPointer<CanvasObjectItem> page;
    };
    std::optional<PaintedStroke> take_painted_stroke() { return std::exchange(m_painted, std::nullopt); }
    CanvasObjectItem* paintbrush_parent() const { return m_last_paintbrush_parent.data(); }
    void update_selection(QGraphicsView* view, QMouseEvent* event, const QString& subtype);
    // Applies the gesture, then always cleans up.
    void finish_selection(QMouseEvent* event, QGraphicsView* view, const QString& subtype);
    void cleanup();
    void cancel() { cleanup(); }

    SelectionOverlayItem* overlay() const { return m_overlay_item.data(); }
    QSet<QString> hovered_ids() const { return m_prev_hover_ids; }

    bool is_selecting() const { return m_is_selecting; }
    void set_selecting(bool value) { m_is_selecting = value; }

private:
    bool m_is_selecting = false;

public:
    bool drawing = false;

private:
    void apply(QMouseEvent* event, QGraphicsView* view, const QString& subtype);
    void select_by_path(QGraphicsView* view, const QPainterPath& path, bool additive);
    void set_hover(const QSet<QString>& ids, bool on);
    void clear_hover();

    QPointer<MatrixSlideObjects> m_registry;
    QPointer<SelectionManager> m_selection;
    QPointF m_start_pos;
    QPainterPath m_current_path;
    QPointer<SelectionOverlayItem> m_overlay_item;
    QSet<QString> m_prev_hover_ids;
    QPointer<CanvasObjectItem> m_last_paintbrush_parent;
    // A stroke started inside a callout's window is painted on the page the
    // window shows: its track is translated through the window.
    QPointer<CalloutItem> m_paint_callout;
    std::optional<PaintedStroke> m_painted;
    std::optional<QPointF> through_callout(const QPointF& scene_pos) const;
};
