#pragma once

#include <QString>

// The glyphs (files "<name>.svg" in the icons folder) of the canvas tool
// menu: one per button and one per tool entry of its menus. White
// silhouettes on a 64 x 64 view box, tinted by the icon factory.
namespace tool_glyphs {

// The glyph of a button key; empty for a button that shows no glyph
// (Paste keeps its text, Highlight shows its colour swatch).
QString button_glyph(const QString& key);

// The glyph of a menu entry that emits (tool, subtype).
QString entry_glyph(const QString& tool, const QString& subtype);

} // namespace tool_glyphs
