#pragma once

#include <QRectF>
#include <QSize>

#include <optional>

// The canvas view's zoom and scene-rectangle arithmetic, kept apart from the
// view so every clamp can be checked on plain numbers.
namespace zoom_math {

inline constexpr double WHEEL_STEP = 1.15;
inline constexpr double WHEEL_STEP_OUT = 0.8695652173913044; // 1 / 1.15
inline constexpr double WHEEL_MIN = 0.1;
inline constexpr double WHEEL_MAX = 12.0;
inline constexpr double FIT_HEIGHT_MIN = 0.05;
inline constexpr double FIT_HEIGHT_MAX = 10.0;
inline constexpr double ZOOM_EPSILON = 0.000001;
inline constexpr double STEP_WITHOUT_SLIDER = 0.1;
inline constexpr int SLIDER_STEP = 10;
inline constexpr int SLIDER_MIN = 0;
inline constexpr int SLIDER_MAX = 200;
inline constexpr int CANVAS_SIZE_MIN = 1;
inline constexpr int CANVAS_SIZE_MAX = 100000;
inline constexpr double DEFAULT_WIDTH = 1920.0;
inline constexpr double DEFAULT_HEIGHT = 1080.0;

// A transform scale of 0 reads as 1.0 (an unset transform).
double effective_scale(double scale);

// Ctrl+wheel and pinch: the target for one wheel step from `current`
// (delta > 0 zooms in), before clamping; `current` when delta is 0.
double wheel_target(double current, double delta);
// The wheel/pinch target clamped to 0.1..12; none when it differs from the
// current scale by no more than 1e-6 (nothing to do, nothing announced).
std::optional<double> clamp_wheel_target(double current, double target);

// Zoom that shows `target_height` scene units in a viewport `viewport_height`
// pixels high with 10 px of air at each edge; 1.0 for a target of 0 or less;
// clamped to 0.05..10.
double fit_height_zoom(double viewport_height, double target_height);

// The rectangle a fit to items shows: the union grown on every side by a
// tenth of its width (the vertical margin too).
QRectF grow_for_item_fit(const QRectF& united);
// The stage rectangle fitted by "fit canvas": grown by 10 on every side.
QRectF grow_for_canvas_fit(const QRectF& canvas_rect);
// The scene rectangle of the view: the stage (1920 x 1080 when empty) grown
// by 500 while focus mode is active, else by 10.
QRectF scene_rect_for(const QRectF& canvas_rect, bool focus_active);

// The viewport a view whose scroll bars show as needed leaves at `scale`:
// `room` (its size with no bars) less the bar of each direction in which
// the scaled scene overflows; one bar taken can make the other needed.
// `bar` is the breadth of a scroll bar.
QSize viewport_at(const QSize& room, const QSizeF& scene, double scale, int bar);
// The scale at which `target` fills a viewport of `viewport`, with 2 px of
// air at each edge; 0 when the viewport leaves no room.
double fit_scale(const QSize& viewport, const QSizeF& target);

// The zoom slider: 0..100 maps linearly onto 0.1..1.0, 100..200 onto 1..10.
double slider_to_zoom(int value);
// The inverse, rounded and clamped to 0..200.
int zoom_to_slider(double zoom);
// Without a slider, zoom in/out by 0.1, never below 0.1.
double step_without_slider(double zoom, int direction);

// Canvas size fields and resizes: whole numbers within 1..100000.
int clamp_canvas_size(long long value);

} // namespace zoom_math
