#pragma once

#include <QPointF>
#include <QString>
#include <QVariantMap>

class Hydrator;

class CalloutItem;

// A callout lives on its home slide and appears on other slides as
// placements: a row of its own per slide (position, size, z) sharing the
// object id, so edits to the callout show everywhere it is placed.
namespace callout_placement {

enum class Outcome {
    Placed,
    NoCase, // no object store: no case is open
    UnknownObject, // no such object in the open case
    NotCallout, // the object exists but is no callout
    NoSlide,
    HomeSlide, // the callout already lives on this slide
    AlreadyPlaced,
    StoreFailed,
};

struct Result
{
    Outcome outcome = Outcome::UnknownObject;
    // The live placement, made but not yet added to a scene.
    CalloutItem* item = nullptr;
};

inline constexpr double DEFAULT_WIDTH = 600.0;
inline constexpr double DEFAULT_HEIGHT = 400.0;
inline constexpr double PLACEMENT_Z = 999.0;

// Stores a placement of the callout on the slide, centred on the point, and
// builds its live item (the caller adds it to the canvas).
Result place_instance(const QString& object_id, const QPointF& drop_point, const QString& slide_id);

// The live item of a stored placement (the rebuild's placement factory).
CalloutItem* build_instance(const QVariantMap& placement, const QVariantMap& master, const QString& slide_id);

// Gives the slide rebuild its placement factory. Safe to call twice.
void register_placement_factory(Hydrator& types);

} // namespace callout_placement
