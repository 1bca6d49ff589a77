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
// Built afresh for every question; holds no view of its own.
class MainStageParkedView
{
public:
    // `spare`: a released view to install instead of building a new one.
    // `kept`: a placeholder its owner reuses, set aside instead of deleted.
    MainStageParkedView(CanvasRegion* region, QWidget* canvas_container, ReadOnlySlideView* spare = nullptr,
                        QWidget* kept = nullptr);
    bool is_live() const;
    ReadOnlySlideView* read_only_view() const;
    void show_parked_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect = std::nullopt);
    void release_parked_view();

private:
    QPointer<CanvasRegion> m_region;
    QPointer<QWidget> m_canvas;
    QPointer<ReadOnlySlideView> m_spare;
    QPointer<QWidget> m_kept;
};
