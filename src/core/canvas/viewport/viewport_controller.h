#pragma once

#include "core/presentation/canvas_state_node.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <QVariantMap>

#include <optional>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class ViewportHost;

// How much of the scene the canvas view shows and at what scale: scene
// rectangle, absolute zoom, the fits and the per-slide viewport record.
// A plain object working on its host view.
class ViewportController
{
public:
    explicit ViewportController(ViewportHost& host) : m_host(host) {}

    void adjust_scene_rect();
    void set_zoom(double zoom, bool center_on_selection = false);
    void zoom_to_items(const QList<QGraphicsItem*>& items);
    void fit_canvas_in_view();
    void fit_height_in_view();
    // As a slide is fitted when a case opens: the whole stage, or in the page
    // viewer the height of what it shows.
    void fit_slide_in_view();
    void center_on_canvas();
    // The canvas has a new size: a slide shown whole at its own zoom (fitted,
    // or stored so) stays whole in a canvas too small for that zoom, and goes
    // back to its zoom when the room comes back. The smaller zoom is never
    // the slide's: the viewport state keeps reporting its own.
    void keep_slide_in_view();

    CanvasStateNode get_viewport_state() const;
    void set_viewport_state(const CanvasStateNode& state);
    // The stored dictionary form; missing keys take the restore defaults
    // (zoom 0 = fit the slide, no centre).
    void set_viewport_state(const QVariantMap& state);

private:
    struct Restore
    {
        double zoom = 0.0;
        std::optional<QPointF> center;
        bool visible = true;
        int width = 1920;
        int height = 1080;
    };
    // What a whole-stage fit depends on and what it leaves: equal marks
    // mean the view is still as that fit left it.
    struct FitMark
    {
        QPointer<QGraphicsScene> scene;
        QSize viewport;
        QRectF canvas;
        QRectF scene_rect;
        QTransform transform;
        int horizontal = 0;
        int vertical = 0;
        bool operator==(const FitMark& other) const;
    };
    static FitMark mark_of(const QGraphicsView* view, const QRectF& canvas);
    void apply(const Restore& restore);
    void apply_zoom(double zoom, bool center_on_selection = false);
    void announce_horizontal_scale();
    // The zoom that fits the whole stage into the room the view keeps.
    double whole_stage_zoom() const;

    // The zoom the slide was shown at by a fit or its stored view while the
    // whole stage was in sight, and the transform last set for it; none once
    // the user zooms.
    struct Resting
    {
        double zoom = 0.0;
        QTransform shown;
        // The room the canvas had when it was last shown so.
        QSize room;
    };

    ViewportHost& m_host;
    std::optional<FitMark> m_last_fit;
    std::optional<Resting> m_resting;
};
