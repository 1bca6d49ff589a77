/*
 * Carries zoom values between the slider and the canvas view, either of which may be missing. A
 * slider change passes through update_zoom to the view, and a change in the view comes back
 * through sync_slider.
 */
#include "ui/panels/canvas_stage/zoom_controller.h"

#include "core/canvas/viewport/viewport_controller.h"
#include "core/engines/ui/zoom_math.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/zoom_slider.h"

ZoomController::ZoomController(GlobalStageCanvas* view, ZoomSlider* slider, QObject* parent)
    : QObject(parent), m_view(view), m_slider(slider)
{
    if (m_slider) {
        connect(m_slider, &ZoomSlider::zoom_changed, this, [this](double zoom) { update_zoom(zoom); });
        m_slider->set_zoom(1.0);
    }
    if (m_view) {
        connect(m_view, &GlobalStageCanvas::zoom_changed, this, &ZoomController::sync_slider);
        if (!m_slider)
            m_view->set_zoom(1.0);
    }
}

void ZoomController::update_zoom(double zoom, std::optional<bool> center_on_selection)
{
    if (!m_view)
        return;
    // An explicit choice wins, even when it is false. Otherwise a non-empty selection asks for
    // centring; without a manager there is none.
    bool center = false;
    if (center_on_selection)
        center = *center_on_selection;
    else if (SelectionManager* manager = m_view->selection_manager())
        center = !manager->get_selected_items().isEmpty();
    m_view->set_zoom(zoom, center);
}

void ZoomController::sync_slider(double zoom)
{
    if (m_slider)
        m_slider->set_zoom(zoom);
}

void ZoomController::zoom_in()
{
    // The step goes through the slider when there is one, and the view follows its zoom_changed
    // signal. Only without it is the next zoom worked out from the view's own factor.
    if (m_slider)
        m_slider->step(zoom_math::SLIDER_STEP);
    else if (m_view)
        update_zoom(zoom_math::step_without_slider(m_view->zoom_factor(), +1));
}

void ZoomController::zoom_out()
{
    if (m_slider)
        m_slider->step(-zoom_math::SLIDER_STEP);
    else if (m_view)
        update_zoom(zoom_math::step_without_slider(m_view->zoom_factor(), -1));
}
