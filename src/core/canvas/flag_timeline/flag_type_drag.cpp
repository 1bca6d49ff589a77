/*
 * Carries a flag type's name through a drag as UTF-8 bytes in mime data and turns the drop into a
 * flag on a timeline. Writer and reader share one format key, and an empty name counts as no flag
 * type. A drop then finds its timeline, adds the flag at the matching place along it through the
 * undo helper, and selects it.
 */
#include "core/canvas/flag_timeline/flag_type_drag.h"

#include "core/canvas/drops/drop_payload.h"
#include "core/canvas/flag_timeline/flag_item.h"
#include "core/canvas/flag_timeline/flag_timeline_commands.h"
#include "core/canvas/flag_timeline/flag_timeline_item.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"

#include <QGraphicsScene>
#include <QMimeData>

#include <algorithm>

namespace flag_type_drag {

QMimeData* make_flag_type_mime(const QString& type_name)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(drop_payload::FLAG_TYPE_MIME), type_name.toUtf8());
    return mime;
}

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

FlagTimelineItem* drop_target(QGraphicsScene* scene, const QPointF& scene_pos, QObject* focus_item)
{
    // The scene lists the topmost item first, so the uppermost timeline under the point wins. The
    // focus item is used only when none lies there, and the cast yields null if it is something
    // else.
    if (scene)
        for (QGraphicsItem* item : scene->items(scene_pos))
            if (is_flag_timeline(item))
                return static_cast<FlagTimelineItem*>(item);
    return qobject_cast<FlagTimelineItem*>(focus_item);
}

FlagItem* place_flag_from_drop(FlagTimelineItem* timeline, const QString& type_name, const QPointF& scene_pos)
{
    if (!timeline || type_name.isEmpty())
        return nullptr;
    const double total = timeline->date_model().total_days();
    // A drop beyond either end lands on that end: with a total of 30, -4 becomes 0 and 35 becomes
    // 30.
    const double x = std::clamp(timeline->content_x_at_local(timeline->mapFromScene(scene_pos)), 0.0, total);
    FlagItem* flag = flag_undo::record_flag_add(timeline, timeline->add_flag_of_type(type_name, x));
    select_placed_flag(flag);
    return flag;
}

void select_placed_flag(CanvasObjectItem* item)
{
    if (!item)
        return;
    if (SelectionManager* selection = context().selection_manager)
        selection->select_item(item, true);
}

} // namespace flag_type_drag
