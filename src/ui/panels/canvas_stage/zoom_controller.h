#pragma once

#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/zoom_slider.h"

#include <QObject>
#include <QPointer>

#include <optional>

class GlobalStageCanvas;
class ZoomSlider;

// Links the canvas view and the zoom slider both ways: slider changes zoom
// the view; the view's zoom changes show on the slider without zooming again.
class ZoomController : public QObject
{
    Q_OBJECT

public:
    ZoomController(GlobalStageCanvas* view, ZoomSlider* slider, QObject* parent = nullptr);

    // Centres on the selection when not told, exactly when items are selected.
    void update_zoom(double zoom, std::optional<bool> center_on_selection = std::nullopt);
    void sync_slider(double zoom);
    void zoom_in();
    void zoom_out();

private:
    QPointer<GlobalStageCanvas> m_view;
    QPointer<ZoomSlider> m_slider;
};
