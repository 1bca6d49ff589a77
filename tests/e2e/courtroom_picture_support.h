#pragma once

// What the courtroom screen shows against what it should show of the slide
// on the canvas, shared by the journeys that watch the projector.

#include "user_driver.h"

#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"
#include "core/stage/global_stage_canvas.h"

#include <QImage>

#include <cstdlib>

namespace courtroom_view {

// The courtroom's picture once any crossfade has ended; null without one.
inline QImage settled_picture(ProjectorManager* projector)
{
    ProjectorWindow* window = projector ? projector->window() : nullptr;
    if (!window)
        return {};
    user::wait_for([&] { return !window->fader()->is_fading(); });
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the courtroom should see of the canvas's slide, rendered off screen
// at 1920 x 1080.
inline QImage expected_picture(GlobalStageCanvas* view)
{
    return projector_render::render_scene_snapshot(view->scene(), view->canvas_rect(), {1920, 1080}, Qt::black)
        .convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel over every fourth pixel each way, 0-255;
// 255 when the sizes differ.
inline double mean_difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    double total = 0;
    long samples = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            ++samples;
        }
    return total / (3.0 * double(samples));
}

} // namespace courtroom_view
