#pragma once

#include <QLatin1String>

// The button family's fixed colours, the same under every theme.
namespace button_palette {

inline constexpr QLatin1String BACKGROUND("transparent");
inline constexpr QLatin1String BORDER("none");
inline constexpr QLatin1String HOVER("rgba(255, 255, 255, 30)");
inline constexpr QLatin1String PRESSED("rgba(255, 255, 255, 55)");
inline constexpr QLatin1String CHECKED("rgba(61, 139, 253, 110)");
inline constexpr QLatin1String TEXT("#ECEFF1");
inline constexpr QLatin1String DISABLED_TEXT("#607D8B");

} // namespace button_palette
