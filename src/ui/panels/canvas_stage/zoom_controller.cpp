#include "ui/panels/canvas_stage/zoom_controller.h"

#include "core/canvas/viewport/viewport_controller.h"
#include "core/engines/ui/zoom_math.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/zoom_slider.h"

ZoomController::ZoomController(GlobalStageCanvas* view, ZoomSlider* slider, QObject* parent)
    : QObject(parent), _view(view), _slider(slider)
{
    if (_slider) {
        connect(_slider, &ZoomSlider::zoom_changed, this, [this](double zoom) { update_zoom(zoom); });
        _slider->set_zoom(1.0);
    }
    if (_view) {
        connect(_view, &GlobalStageCanvas::zoom_changed, this, &ZoomController::sync_slider);
        if (!_slider)
            _view->set_zoom(1.0);
    }
}

void ZoomController::update_zoom(double zoom, std::optional<bool> center_on_selection)
{
    if (!_view)
        return;
    bool center = false;
    if (center_on_selection)
        center = *center_on_selection;
    else if (SelectionManager* manager = _view->selection_manager())
        center = !manager->get_selected_items().isEmpty();
    _view->set_zoom(zoom, center);
}

void ZoomController::sync_slider(double zoom)
{
    if (_slider)
        _slider->set_zoom(zoom);
}

void ZoomController::zoom_in()
{
    if (_slider)
        _slider->step(zoom_math::SLIDER_STEP);
    else if (_view)
        update_zoom(zoom_math::step_without_slider(_view->zoom_factor(), +1));
}

void ZoomController::zoom_out()
{
    if (_slider)
        _slider->step(-zoom_math::SLIDER_STEP);
    else if (_view)
        update_zoom(zoom_math::step_without_slider(_view->zoom_factor(), -1));
}
