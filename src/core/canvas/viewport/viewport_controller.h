#pragma once

#include "core/presentation/canvas_state_node.h"

#include <QList>
#include <QVariantMap>

class QGraphicsItem;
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
    void apply(const Restore& restore);
    void announce_horizontal_scale();

    ViewportHost& m_host;
};
