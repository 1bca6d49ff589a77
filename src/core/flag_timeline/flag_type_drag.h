#pragma once

#include "core/engines/flag_model/flag_skeleton.h"

#include <QPointF>
#include <QString>

#include <optional>

class CanvasObjectItem;
class FlagItem;
class FlagTimelineItem;
class QGraphicsScene;
class QMimeData;
class QObject;

// A flag type dragged from the palette onto a timeline: the payload carries
// the type's name alone, in UTF-8, under its own format.
namespace flag_type_drag {

// Owned by the caller (a drag takes it over).
QMimeData* make_flag_type_mime(const QString& type_name);
// None without the format or with an empty name.
std::optional<QString> read_flag_type_mime(const QMimeData* mime);

// The topmost timeline under the scene point, else the focused timeline,
// else null (the drop is then an ordinary one).
FlagTimelineItem* drop_target(QGraphicsScene* scene, const QPointF& scene_pos, QObject* focus_item);
// A flag of the type on the date under the point (clamped to the range),
// recorded as one "Add flag" step and selected; null without a timeline or
// a name.
FlagItem* place_flag_from_drop(FlagTimelineItem* timeline, const QString& type_name, const QPointF& scene_pos);
// A copy of a flag card's skeleton on the date under the point (clamped to
// the range), recorded as one "Add flag" step and selected; the source flag
// stays where it is. Null without a timeline.
FlagItem* place_flag_copy(FlagTimelineItem* timeline, const FlagSkeleton& skeleton, const QPointF& scene_pos);
// What a copy of a flag takes from it: its words and looks, its place in
// days, and the timeline it belongs to (a reference copy's origin, else its
// timeline).
struct FlagCopySource
{
    FlagSkeleton skeleton;
    double content_x = 0.0;
    std::optional<double> end_content_x;
    std::optional<QString> origin_timeline_id;
};
// The flag with that id as its first live item has it, else as its stored
// row has it; none when the case has no such flag.
std::optional<FlagCopySource> copy_source_of(const QString& flag_id);
// A reference copy standing alone, centred on the scene point, that
// remembers the source's timeline: registered with its whole flag section
// stored, not yet on a scene (the canvas adds it). Its date stays the
// source's, so the Flags page lists it beside the source.
FlagItem* make_standalone_copy(const FlagCopySource& source, const QPointF& scene_pos);
// Selects the item alone through the program's selection manager.
void select_placed_flag(CanvasObjectItem* item);

} // namespace flag_type_drag
