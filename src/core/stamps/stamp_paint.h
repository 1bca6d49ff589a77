#pragma once

#include "core/models/metadata_sections.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>

class CanvasObjectItem;

// What the two stamp kinds share when they draw and store.
namespace stamp_paint {

// Numbers longer than this are stored whole but drawn cut (and clipped to
// the stamp): a stored number can be any length.
inline constexpr int MAX_DRAWN_CHARS = 256;
// Below this contrast against its background the text takes the contrast colour.
inline constexpr double MIN_CONTRAST = 3.0;

// The text as drawn: control characters (line breaks, tabs, NUL...) become
// spaces and the text is cut at MAX_DRAWN_CHARS.
QString drawn_text(const QString& text);
// Whether a brush paints anything: a pattern and a colour that is not fully transparent.
bool paints(const QBrush& brush);
// The colour the text is drawn in over `background`: `wanted`, unless its
// contrast against the background is below MIN_CONTRAST.
QColor readable_text_color(const QColor& wanted, const QColor& background);

// The stamp's font of `points`, sized in the scene's own units (as the
// canvas shows it at 96 dpi): a point size would be taken again at each
// device's resolution, so a printer's PDF drew the number many times too
// large (spilling past the stamp, filling a sticker black).
QFont scene_font(const QString& family, int points);

// Entries of one section of a stamp's record that the item keeps itself
// (a label it was built with, a page it labels), asked of the case document
// as one write with no undo step; nothing is stored while the item is being
// loaded, before it is stored, or when nobody takes the request.
bool store_entries(CanvasObjectItem& item, MetadataSection section, const QVariantMap& entries);

// Whether a label write reaches the case file as well.
enum class LabelWrite { Container, Stored };
// A stamp's label (Bates number, sticker number) where both kinds keep it:
// the container's `property` and, for Stored, the identity's `identity_key`
// once the item is stored and not being loaded; then a repaint.
void keep_label(CanvasObjectItem& item, const QString& property, const QString& identity_key, const QString& label,
                LabelWrite write);

} // namespace stamp_paint
