#pragma once

// Stage modes: the slide canvas with its white background, or the content
// alone (page viewer) with no background.
namespace StageMode {

inline constexpr char CANVAS[] = "canvas";
inline constexpr char PAGE_VIEWER[] = "page_viewer";

} // namespace StageMode
