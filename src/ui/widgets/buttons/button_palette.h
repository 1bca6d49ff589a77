#pragma once

#include <QLatin1String>

// The button family's fixed colours. The faces are see-through and the
// hover and press tints are greys that read on a dark and a light backdrop
// alike; the words take the theme's text colour, so no text colour is here.
namespace button_palette {

inline constexpr QLatin1String BACKGROUND("transparent");
inline constexpr QLatin1String BORDER("none");
inline constexpr QLatin1String HOVER("rgba(128, 128, 128, 60)");
inline constexpr QLatin1String PRESSED("rgba(128, 128, 128, 100)");
inline constexpr QLatin1String CHECKED("rgba(61, 139, 253, 110)");
inline constexpr QLatin1String DISABLED_TEXT("#607D8B");

} // namespace button_palette
