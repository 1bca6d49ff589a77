#pragma once

#include <QString>

#include <optional>

// Stage modes: the slide canvas with its white background, or the content
// alone (page viewer) with no background.
enum class StageMode { Canvas, PageViewer };

namespace stage_mode {

// The one spelling of each mode ("canvas", "page_viewer"), for logs and
// anything that stores or sends a mode as text.
QString to_string(StageMode mode);
std::optional<StageMode> from_string(const QString& text);

} // namespace stage_mode
