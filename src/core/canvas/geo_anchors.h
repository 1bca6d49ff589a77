#pragma once

#include "core/engines/maps/geo_anchor.h"
#include "core/engines/maps/map_viewport.h"

#include <QRectF>

#include <optional>

class CanvasObjectItem;
class QGraphicsItem;

// Geo anchors on live map children. The record lives in two places at once:
// the container's properties under "geo" (what a copy carries) and the
// object's "geo" section (what the case file keeps and hydration restores);
// the item holds no other copy. A map passes its viewport and its frame
// rectangle in its own coordinates (whose top-left is not always 0, 0).
namespace geo_anchors {

// Screen for markers and text items, ground for everything else.
maps::AnchorKind default_anchor_kind(const CanvasObjectItem* item);

// The properties' record when valid, else the stored section's; no value
// when the child is not anchored.
std::optional<maps::GeoAnchor> read_anchor(const CanvasObjectItem* child);
// Writes a copy to both places and returns the record.
maps::GeoAnchor write_anchor(CanvasObjectItem* child, const maps::GeoAnchor& anchor);
// Removes it from both places: the stored section becomes null as a whole,
// since a record would only be merged into what is stored.
void clear_anchor(CanvasObjectItem* child);

// Hydration: mirrors a stored section that parses as an anchor into the
// properties, and writes the section again only when normalising changed it.
void restore_anchor(CanvasObjectItem* child, const QVariant& stored_section);

// The anchor of where the child sits now (longitude wrapped into
// [-180, 180)). A child that already had one keeps its kind and z0, so a
// drag keeps its size on screen; a new one takes the default kind and the
// current zoom, and a new ground child gets a cosmetic outline.
maps::GeoAnchor anchor_from_pos(CanvasObjectItem* child, const maps::MapViewport& viewport, const QRectF& frame);

// Gives the outline a constant width on screen; false without a usable pen.
bool make_stroke_cosmetic(CanvasObjectItem* child);

// Places and scales the child for the current view (the given anchor, else
// its own). A ground child too small to see is hidden with the plain item
// visibility, never stored. False, with the child untouched, when it has no
// anchor.
bool reproject(CanvasObjectItem* child, const maps::MapViewport& viewport, const QRectF& frame,
               const std::optional<maps::GeoAnchor>& anchor = std::nullopt);

// The box over every anchored child of `map` (hidden ones too), aware of the
// date line; no value when none is anchored.
std::optional<maps::GeoBox> anchored_bbox(const QGraphicsItem* map);

} // namespace geo_anchors
