#pragma once

#include <QPointer>
#include <QRectF>

#include <optional>

class CanvasRegion;
class QGraphicsScene;
class QWidget;
class ReadOnlySlideView;

// Stage 1's answer to the stage manager's two questions: is the editable
// canvas here, and show a parked scene read-only where the canvas was.
// Built afresh for every question; holds no view of its own: the read-only
// view lives in the region's centre and nowhere else.
class MainStageParkedView
{
public:
    MainStageParkedView(CanvasRegion* region, QWidget* canvas_container);
    bool is_live() const;
    ReadOnlySlideView* read_only_view() const;
    void show_parked_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect = std::nullopt);
    void release_parked_view();

    // Takes the region's centre out, detaches it from its scene when it is a
    // read-only view, and schedules its deletion. The stage manager gives the
    // canvas back through the same steps.
    static void dispose_centre(CanvasRegion* region);

private:
    QPointer<CanvasRegion> m_region;
    QPointer<QWidget> m_canvas;
};
