#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Which canvas objects are case content in a feedback screenshot, and what
// their placeholder box says.
namespace feedback {

inline constexpr const char* GENERIC_LABEL = "Content";

// The object types a feedback image never shows.
const QSet<QString>& masked_types();
bool should_mask_type(const std::optional<QString>& type);
// English label of the placeholder; "Content" for any other or unknown type,
// so a stored dispatch key never reaches an image.
QString placeholder_label(const std::optional<QString>& type);

} // namespace feedback
