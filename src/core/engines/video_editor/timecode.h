#pragma once

// hh:mm:ss.mmm for the video editor's time fields.

#include <QString>

#include <optional>

namespace qh::video_editor {

// Empty for none; negative shows as 0; hours are not wrapped at 24.
QString format_tc(std::optional<qint64> ms);
// hh:mm:ss.mmm, mm:ss.mmm or bare seconds; none for anything else. Never
// guesses: a negative number, an empty part or a fourth part is none.
std::optional<qint64> parse_tc(const QString& text);

} // namespace qh::video_editor
