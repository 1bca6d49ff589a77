#pragma once

#include <QList>
#include <QGraphicsItem>
#include <QRectF>

class ModeStageManager;
class QAbstractGraphicsShapeItem;
class QGraphicsView;

// What the viewport arithmetic needs of the canvas view. The view implements
// it; keeping it an interface lets the controller live below the panel.
class ViewportHost
{
public:
    virtual ~ViewportHost() = default;

    virtual QGraphicsView* host_view() = 0;
    virtual QRectF host_canvas_rect() const = 0;
    virtual int host_canvas_width() const = 0;
    virtual int host_canvas_height() const = 0;
    virtual double host_zoom_factor() const = 0;
    virtual void host_store_zoom_factor(double zoom) = 0;
    virtual void host_announce_zoom(double zoom) = 0;
    virtual void host_resize_canvas(double width, double height) = 0;
    // May be null: no stage-mode manager wired.
    virtual ModeStageManager* host_stage_manager() const = 0;
    // The stage background, null when there is none (or it was deleted).
    virtual QAbstractGraphicsShapeItem* host_background() = 0;
    virtual bool host_focus_active() const = 0;
    // Whether a selection manager is wired, and its selected items.
    virtual bool host_has_selection_manager() const = 0;
    virtual QList<QGraphicsItem*> host_selected_items() const = 0;
    // The registry's live items of the active slide (deleted ones left out).
    virtual QList<QGraphicsItem*> host_live_items() const = 0;
    // Drag pan in progress / the user panned freely since the last fit.
    virtual bool host_is_panning() const = 0;
    virtual bool host_free_pan() const = 0;
    virtual void host_set_free_pan(bool on) = 0;
    // The rectangle a fit to this item shows (a page gives its on-stage
    // rectangle); its scene bounding rectangle by default.
    virtual QRectF host_fit_rect(QGraphicsItem* item) const;
};

inline QRectF ViewportHost::host_fit_rect(QGraphicsItem* item) const { return item->sceneBoundingRect(); }
