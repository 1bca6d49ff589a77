#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Glyphs are white silhouettes; the colour is applied afterwards by keeping
// each pixel's alpha and replacing its colour, so one file serves every theme.

inline constexpr double DETAIL_BASE_OPACITY = 0.3; // base glyph under a detail layer
inline constexpr int BADGE_INSET = 2; // swatch edge to badge, pixels
inline const QColor DETAIL_ACCENT_COLOR{111, 188, 247};

// A new pixmap of the same size and device-pixel ratio, every pixel in
// `color` with the source pixel's alpha. A null pixmap comes back unchanged.
QPixmap tint_pixmap(const QPixmap& pixmap, const QColor& color);

// A glyph of the icons folder ("<name>.svg") drawn at `px` in `color`, as a
// symbol no installed font has would be; a null icon when it does not render.
QIcon glyph_icon(const QString& name, const QColor& color, int px);

// The theme's icon foreground and detail colours; an empty name means the
// current theme (dark without a theme manager). Unknown themes use dark.
QColor theme_icon_color(const QString& theme = {});
QColor theme_icon_detail_color(const QString& theme = {});

// The current theme's name, "dark" when it cannot be told.
QString current_icon_theme();

// White on dark colours, black on light ones (Rec. 601 brightness below 128).
QColor contrast_color(const QColor& color);
