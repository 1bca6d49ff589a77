#pragma once

// The dark look of the start screen and its pages. Hexadecimal RGB strings,
// usable in style sheets and in QColor alike; start_screen_look.h draws
// them as their light counterparts under the light theme.
namespace start_screen {

inline constexpr const char* BG = "#1a1a1a";
inline constexpr const char* PANEL_BG = "#222224";
inline constexpr const char* LEFT_BG = "#1e1e20";
inline constexpr const char* BTN_HOVER = "#2a2a2d";
inline constexpr const char* BTN_SELECTED = "#2e2e32";
inline constexpr const char* SEL_BAR = "#0078d7";
inline constexpr const char* DIVIDER = "#333336";
inline constexpr const char* INPUT_BG = "#2d2d30";
inline constexpr const char* INPUT_BORDER = "#4a4a4e";
inline constexpr const char* INPUT_FOCUS = "#0078d7";
inline constexpr const char* TEXT = "#d0d0d0";
inline constexpr const char* TEXT_MUTED = "#757575";
inline constexpr const char* TEXT_ACCENT = "#4fc1ff";
inline constexpr const char* ICON_DEFAULT = "#767676";
inline constexpr const char* ICON_SELECTED = "#ffffff";
inline constexpr const char* ICON_HEADER = "#9e9e9e";
inline constexpr const char* LIST_BG = "#222224";
inline constexpr const char* LIST_HOVER = "#1a3656";
inline constexpr const char* LIST_SEL = "#0d3052";
inline constexpr const char* ACCENT_BTN = "#0078d7";
inline constexpr const char* ACCENT_BTN_HOV = "#1084e4";
inline constexpr const char* CLOUD_BG = "#252528";
inline constexpr const char* CLOUD_BORDER = "#404044";
inline constexpr const char* CLOUD_HOVER = "#2d2d32";

} // namespace start_screen
