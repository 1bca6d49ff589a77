#pragma once

// Progress constants shared by every surface that shows progress, widgets
// and painted items alike: plain values, no toolkit types.
namespace progress_style {

inline constexpr char BLUE[] = "#3498db";
inline constexpr char GREEN[] = "#2ecc71";
inline constexpr int DONE_HOLD_MS = 400;
inline constexpr int BAR_HEIGHT_PX = 2;
inline constexpr int SPINNER_PERIOD_MS = 1200;
inline constexpr int SPINNER_SIZE_PX = 12;

} // namespace progress_style
