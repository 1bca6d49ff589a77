#pragma once

// The one place where the program's dots-per-inch values live. The logical
// unit is the 72-dpi point of PDF geometry.
namespace resolution {

inline constexpr int LOGICAL_DPI = 72;
inline constexpr int RENDER_DPI = 144;
inline constexpr int THUMBNAIL_DPI = 50;
inline constexpr int PREVIEW_DPI = 72;
inline constexpr int IMPORT_DPI = 300;

// Rendered pixels per logical point.
constexpr double scale_factor(double dpi = RENDER_DPI) { return dpi / LOGICAL_DPI; }
// Logical points per rendered pixel.
constexpr double logical_scale(double dpi = RENDER_DPI) { return LOGICAL_DPI / dpi; }

} // namespace resolution
