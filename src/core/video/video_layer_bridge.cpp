/*
 * Translates between a video item's timed children and the video editor's annotation layers, in
 * both directions. One path copies each timed child into a plain TimedChild and hands the list to
 * the editor engine; the other lets the engine walk the layers and calls back here to set windows
 * by object id. Tracking keeps the windows in step with the items now on the video, and the stage
 * search finds top-level items lying over it. Both of these filter with is_timeable, and object
 * ids are trimmed wherever they are read from an item.
 */
#include "core/video/video_layer_bridge.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/video/video_controller_item.h"

#include <QGraphicsScene>
#include <QHash>
#include <QSet>

using namespace qh::video_editor;

namespace video_layer_bridge {

namespace {

// A plain QGraphicsItem has no meta-object, so the cast goes through QGraphicsObject; an item that
// is not one gives null there, and qobject_cast passes the null on.
const CanvasObjectItem* canvas_object(const QGraphicsItem* item)
{
    if (!item)
        return nullptr;
    return qobject_cast<const CanvasObjectItem*>(const_cast<QGraphicsItem*>(item)->toGraphicsObject());
}

// An item that is no canvas object still yields an entry: its window is kept, `timeable` is false
// and the text fields keep their defaults.
TimedChild describe(const VideoControllerItem::TimedChild& t)
{
    TimedChild out;
    out.start_ms = t.start_ms;
    out.end_ms = t.end_ms;
    out.timeable = is_timeable(t.item);
    if (const CanvasObjectItem* object = canvas_object(t.item)) {
        out.object_id = object->object_id().trimmed();
        out.element_name = object->element_name().trimmed();
        if (const CanvasObjectContainer* c = object->container())
            out.subtype = c->subtype().trimmed();
    }
    return out;
}

} // namespace

bool is_timeable(const QGraphicsItem* item)
{
    const CanvasObjectItem* object = canvas_object(item);
    if (!object || !object->container() || object->container()->is_internal() || object->is_video())
        return false;
    if (qobject_cast<const VideoControllerItem*>(object))
        return false; // a nested video has its own transport
    const QString type = object->entity_type();
    if (type != QLatin1String("ANNOTATION") && type != QLatin1String("SHAPE") && type != QLatin1String("MEDIA"))
        return false;
    // An id of spaces alone counts as empty, because windows are matched to items by trimmed id.
    return !object->object_id().trimmed().isEmpty();
}

QList<LayerPtr> annotation_layers_from_controller(const VideoControllerItem& video)
{
    QList<TimedChild> children;
    for (const VideoControllerItem::TimedChild& t : video.timed_children())
        children.append(describe(t));
    return annotation_layers_from_children(children);
}

int apply_annotation_windows(VideoControllerItem& video, const QList<LayerPtr>& layers)
{
    QHash<QString, QGraphicsItem*> by_id;
    const auto index = [&](QGraphicsItem* item) {
        if (const CanvasObjectItem* object = canvas_object(item))
            by_id.insert(object->object_id().trimmed(), item);
    };
    for (QGraphicsItem* child : video.childItems())
        index(child);
    // Indexed after the direct children: insert() replaces, so when two items share an id the
    // timed one wins.
    for (const VideoControllerItem::TimedChild& t : video.timed_children())
        index(t.item);
    // The engine supplies a child id and its window; false reports that the id names nothing on
    // this video.
    return qh::video_editor::apply_annotation_windows(layers, [&](const QString& id, qint64 in, qint64 out) {
        QGraphicsItem* child = by_id.value(id);
        if (!child)
            return false;
        video.add_timed_child(child, in, out);
        return true;
    });
}

void track_annotation_children(VideoControllerItem& video, qint64 full_end_ms, const QList<QGraphicsItem*>& on_video)
{
    QSet<QGraphicsItem*> present;
    for (QGraphicsItem* child : video.childItems())
        if (is_timeable(child))
            present.insert(child);
    for (QGraphicsItem* item : on_video)
        if (is_timeable(item))
            present.insert(item);
    QSet<QGraphicsItem*> timed;
    for (const VideoControllerItem::TimedChild& t : video.timed_children()) {
        // An item that stays keeps its window unchanged, so running this again with the same items
        // alters nothing.
        if (!present.contains(t.item))
            video.remove_timed_child(t.item);
        else
            timed.insert(t.item);
    }
    // With 12000 a new item gets 0 to 12000; a negative length gives the empty window 0 to 0.
    const qint64 end = std::max<qint64>(0, full_end_ms);
    // The lists are walked rather than `present`, since a QSet has no stable order. `timed` grows
    // along the way, so an item that is both a child and in `on_video` gets one window.
    for (QGraphicsItem* item : video.childItems())
        if (present.contains(item) && !timed.contains(item))
            video.add_timed_child(item, 0, end), timed.insert(item);
    for (QGraphicsItem* item : on_video)
        if (present.contains(item) && !timed.contains(item))
            video.add_timed_child(item, 0, end), timed.insert(item);
}

QList<QGraphicsItem*> annotations_over(const VideoControllerItem& video)
{
    QList<QGraphicsItem*> out;
    QGraphicsScene* scene = video.scene();
    if (!scene)
        return out;
    const QRectF area = video.sceneBoundingRect();
    // Every item, hidden ones too: the scene's area lookup skips what the
    // playhead or a hidden layer has hidden, and that annotation is still
    // over the video with its window.
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        if (item == &video || item->parentItem() || !is_timeable(item))
            continue;
        // The centre decides: over a video spanning x 0 to 640, a shape from 600 to 660 (centre
        // 630) counts, one from 600 to 700 (centre 650) does not.
        if (area.contains(item->sceneBoundingRect().center()))
            out.append(item);
    }
    return out;
}

} // namespace video_layer_bridge
