#pragma once

#include "core/canvas/stored_place.h"
#include "core/engines/canvas/line_heads.h"
#include "core/models/metadata_sections.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

class ObjectRegistry;
class QObject;

// What a canvas item reads from, and writes into, the sections of its row:
// typed views over the stored maps, and the only place where the stored
// texts and numbers of arrow ends and pen styles are converted. Decoding
// never throws: a malformed value reads as absent.
namespace stored_metadata {

// ---- closed sets and their stored forms ---------------------------------

// "none" (also the empty text), "triangle", "open", "barb", "circle",
// "diamond"; any other text reads as ArrowHead::Other.
ArrowHead arrow_head_from_stored(const QString& text);
QString arrow_head_to_stored(ArrowHead head);
// Pen styles are stored as Qt's numbers (0 no pen .. 6 custom dashes); any
// other value reads as none.
std::optional<Qt::PenStyle> pen_style_from_stored(const QVariant& value);
int pen_style_to_stored(Qt::PenStyle style);
// Colours are stored as #AARRGGBB; reading takes any text QColor reads.
QString color_text(const QColor& color);

// ---- typed views ----------------------------------------------------------

// `interaction`: what every item applies from it.
struct Interaction
{
    std::optional<bool> is_visible;
    QString interaction_mode;
    bool is_locked = false;
};

// `visuals`: colours, opacity, stroke and arrow ends.
struct Visuals
{
    std::optional<double> opacity;
    std::optional<QColor> pen_color; // a non-empty stored text
    std::optional<QColor> brush_color;
    bool has_pen_width = false; // the key is there, usable or not
    std::optional<double> pen_width; // only a positive number
    std::optional<Qt::PenStyle> pen_style; // only a known style
    std::optional<ArrowHead> start_head; // the key is there
    std::optional<ArrowHead> end_head;
};

// `identity`: the numbers an item shows and the page it stands for.
struct Identity
{
    std::optional<QString> bates_no;
    std::optional<QString> exhibit_no;
    QString pdf_book_id;
    QString pdf_page_id;
};

Interaction read_interaction(const QVariantMap& metadata);
Visuals read_visuals(const QVariantMap& metadata);
// Whether `visuals` holds a fill colour (read_visuals(...).brush_color is
// set), without reading the colours.
bool has_brush_color(const QVariantMap& metadata);
Identity read_identity(const QVariantMap& metadata);

// `transform`: whole (for transform_service), the stored rectangle (when
// rect_x and width are there) and a line's end points (when all four are
// numbers).
bool has_transform(const QVariantMap& metadata);
QVariantMap read_transform(const QVariantMap& metadata);
transform_service::StoredPlace read_place(const QVariantMap& metadata);
std::optional<QRectF> read_rect(const QVariantMap& metadata);
QRectF read_rect_or_empty(const QVariantMap& metadata);
std::optional<QLineF> read_line(const QVariantMap& metadata);

// `geometry`: what a type keeps beyond its rectangle, whole.
QVariantMap read_geometry(const QVariantMap& metadata);

// ---- patches ------------------------------------------------------------------

QVariantMap pen_color_patch(const QColor& color);
QVariantMap brush_color_patch(const QColor& color);
// The pen part of `visuals` (colour and width go together).
QVariantMap pen_patch(const std::optional<QColor>& color, double width);
// The fill part of `visuals`; no colour is stored as transparent.
QVariantMap brush_patch(const std::optional<QColor>& color);
// What a revived row's template lacks: width and, when set, the style.
QVariantMap stroke_patch(double width, const std::optional<Qt::PenStyle>& style);
QVariantMap line_patch(const QLineF& line);
QVariantMap visibility_patch(bool visible);

// Stores the patch over the section's entries as the item `originator`
// shows them: a request of the case document through the registry (one
// write, no undo step, announced; the item itself is not drawn again).
bool write(ObjectRegistry& registry, const QString& object_id, MetadataSection section, const QVariantMap& patch,
           QObject* originator);

} // namespace stored_metadata
