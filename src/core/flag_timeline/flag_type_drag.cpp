/*
 * Carries flag types and flag copies from a drag to their place. A type name travels through the
 * mime pair, drop_target picks the timeline, and the two place functions turn the scene point into
 * a day, add the flag, record it and select it. A copy that stands outside a timeline goes another
 * way: copy_source_of gathers the source's data from a live item or its stored row, and
 * make_standalone_copy builds a flag from it.
 */
#include "core/flag_timeline/flag_type_drag.h"

#include "core/canvas/coordinate_engine.h"
#include "core/canvas/drops/drop_payload.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/selection/selection_manager.h"

#include <QGraphicsScene>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMimeData>

#include <algorithm>

namespace flag_type_drag {

QMimeData* make_flag_type_mime(const QString& type_name)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(drop_payload::FLAG_TYPE_MIME), type_name.toUtf8());
    return mime;
}

// Null data, a missing format and an empty name all give the same nullopt, so a caller needs one
// test only.
std::optional<QString> read_flag_type_mime(const QMimeData* mime)
{
    const QString format = QString::fromLatin1(drop_payload::FLAG_TYPE_MIME);
    if (!mime || !mime->hasFormat(format))
        return std::nullopt;
    const QString name = QString::fromUtf8(mime->data(format));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// QGraphicsScene::items lists the topmost item first, so the first match is the uppermost
// timeline, and flags lying over it are passed by. The static_cast relies on is_flag_timeline()
// being true for FlagTimelineItem alone; another class answering true would break it.
FlagTimelineItem* drop_target(QGraphicsScene* scene, const QPointF& scene_pos, QObject* focus_item)
{
    if (scene)
        for (QGraphicsItem* item : scene->items(scene_pos))
            if (is_flag_timeline(item))
                return static_cast<FlagTimelineItem*>(item);
    return qobject_cast<FlagTimelineItem*>(focus_item);
}

// The point goes from scene to timeline coordinates and then to days. With a total of 365, a drop
// at -3.2 lands on 0 and one at 400 on 365. std::clamp needs the total to be 0 or more.
FlagItem* place_flag_from_drop(FlagTimelineItem* timeline, const QString& type_name, const QPointF& scene_pos)
{
    if (!timeline || type_name.isEmpty())
        return nullptr;
    const double total = timeline->date_model().total_days();
    const double x = std::clamp(timeline->content_x_at_local(timeline->mapFromScene(scene_pos)), 0.0, total);
    // The flag is added first and recorded after; what the recording returns is both selected and
    // handed back.
    FlagItem* flag = flag_undo::record_flag_add(timeline, timeline->add_flag_of_type(type_name, x));
    select_placed_flag(flag);
    return flag;
}

FlagItem* place_flag_copy(FlagTimelineItem* timeline, const FlagSkeleton& skeleton, const QPointF& scene_pos)
{
    if (!timeline)
        return nullptr;
    const double total = timeline->date_model().total_days();
    const double x = std::clamp(timeline->content_x_at_local(timeline->mapFromScene(scene_pos)), 0.0, total);
    FlagItem* flag = flag_undo::record_flag_add(timeline, timeline->add_flag(x, skeleton));
    select_placed_flag(flag);
    return flag;
}

// Live items come first and the stored row is read only when none of them is a flag. Guarded
// pointers that have gone null fail the qobject_cast and are skipped.
std::optional<FlagCopySource> copy_source_of(const QString& flag_id)
{
    if (flag_id.isEmpty())
        return std::nullopt;
    if (MatrixSlideObjects* matrix = context().matrix)
        if (const CloneList* live = matrix->get_controller(flag_id))
            for (const QPointer<CanvasObjectItem>& clone : *live)
                if (auto* flag = qobject_cast<FlagItem*>(clone.data())) {
                    FlagCopySource source{flag->skeleton(), flag->content_x(), flag->end_content_x(),
                                          flag->origin_timeline_id()};
                    // An origin already set is kept, so a copy of a reference copy still names the
                    // first timeline and not the one it lies on.
                    if (!source.origin_timeline_id)
                        if (FlagTimelineItem* owner = flag->owning_timeline())
                            source.origin_timeline_id = owner->object_id();
                    return source;
                }
    DatabaseManager* db = context().database_manager;
    if (!db || !db->has_project())
        return std::nullopt;
    const std::optional<QVariantMap> row = db->objects().get_object(flag_id);
    // An id belonging to another kind of object is refused here, before its metadata is read as a
    // flag's.
    if (!row || row->value(QStringLiteral("object_type")).toString() != FlagItem::ELEMENT_NAME)
        return std::nullopt;
    // Text that is not valid JSON gives an empty object, not an error: the day then falls back to
    // 0.0, the end stays unset and the origin comes from the row's parent.
    const QJsonObject meta =
        QJsonDocument::fromJson(row->value(QStringLiteral("metadata_json")).toString().toUtf8()).object();
    const QJsonObject section = meta.value(QStringLiteral("flag")).toObject();
    FlagCopySource source;
    source.skeleton = FlagSkeleton::from_dict(section.value(QStringLiteral("flag_skeleton")).toObject().toVariantMap());
    source.content_x = section.value(QStringLiteral("flag_content_x")).toDouble();
    if (const QJsonValue end = section.value(QStringLiteral("flag_end_content_x")); end.isDouble())
        source.end_content_x = end.toDouble();
    // Same preference as for a live flag: the remembered origin first, then the parent the row is
    // stored under.
    QString origin = section.value(QStringLiteral("flag_origin_timeline_id")).toString();
    if (origin.isEmpty())
        origin = row->value(QStringLiteral("parent_id")).toString();
    if (!origin.isEmpty())
        source.origin_timeline_id = origin;
    return source;
}

// The order matters: range end and origin, then attach(), then the position, then its commit. The
// position is set so that the bounding rectangle's centre meets the point: with the centre at (50,
// 20) and a drop at (300, 200), the item goes to (250, 180).
FlagItem* make_standalone_copy(const FlagCopySource& source, const QPointF& scene_pos)
{
    auto* copy = new FlagItem(FlagSpec{source.skeleton, source.content_x, false});
    // Set before it registers, so its first row already holds them.
    if (copy->is_ranged() && source.end_content_x)
        copy->set_end_content_x(source.end_content_x);
    // Without a known origin the copy is left with none, rather than being given an empty id.
    if (source.origin_timeline_id)
        copy->set_origin_timeline_id(*source.origin_timeline_id);
    copy->attach();
    // Placed once registered, and its place committed as a finished drag
    // commits one: a stage object reopens from its stored transform.
    copy->setPos(scene_pos - copy->bounding_rect().center());
    // Must follow setPos, or the place committed would be the one from before the drop.
    CoordinateEngine::commit_pdf_child(*copy, false);
    return copy;
}

// Null is accepted so that the place functions can pass on their result unchecked.
void select_placed_flag(CanvasObjectItem* item)
{
    if (!item)
        return;
    if (SelectionManager* selection = context().selection_manager)
        selection->select_item(item, true);
}

} // namespace flag_type_drag
