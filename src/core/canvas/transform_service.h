#pragma once

#include "core/canvas/stored_place.h"

#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <optional>

class CanvasObjectItem;
class QGraphicsItem;

// Decides whether stored geometry may be applied to a live item now, and
// which stored position source wins: page points, then page fractions (PDF
// children), stage position (top-level items), local position (the rest).
namespace transform_service {

inline constexpr double GRACE_WINDOW_S = 0.5;
// A page whose rectangle still has a zero side is waited for: its
// page_geometry_ready notification applies the record, and a fallback retry
// runs every RETRY_INTERVAL_MS at most MAX_RETRIES times.
inline constexpr int MAX_RETRIES = 20;
inline constexpr int RETRY_INTERVAL_MS = 50;

// "is_interacting", "is_moving", "draft", "deleting", "grace_window",
// "mouse_router_dragging"; none when the stored geometry may be applied.
std::optional<QString> should_skip_apply(const CanvasObjectItem& item);
// What keeps a record the case document hands over from placing the item:
// a gesture under way ("is_interacting"), a "draft", a "deleting" item.
std::optional<QString> holds_record_place(const CanvasObjectItem& item);

// True when one of the sources set the position.
bool apply_transform_metadata(CanvasObjectItem* item, const QVariantMap& transform, QGraphicsItem* parent);
bool apply_transform_metadata(CanvasObjectItem* item, const StoredPlace& place, QGraphicsItem* parent);
// True when applying the stored transform to a top-level item (not a line)
// would change nothing: its position, rectangle, rotation and scale are the
// stored ones already. False whenever that cannot be told cheaply.
bool places_as_stored(const CanvasObjectItem& item, const QVariantMap& transform);
bool places_as_stored(const CanvasObjectItem& item, const StoredPlace& place);
// Where the stored transform puts an item on the stage (no parent): its
// stage position, else its local one; none when neither is usable.
std::optional<QPointF> stage_position(const StoredPlace& place);

} // namespace transform_service
