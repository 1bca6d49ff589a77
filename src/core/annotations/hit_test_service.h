#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QGraphicsItem;
class QGraphicsScene;

// Maps a scene point or rectangle to object ids: what is drawn (Qt items)
// to which object it is. Stateless; GUI thread only; nothing here throws.
//
// The overloads without a scene use the canvas view's scene (the `canvas`
// slot of context), else the `main_scene` slot. Without a scene a point
// answers a null string and a rectangle an empty list.
//
// An item is hittable when it is visible and its opacity is at least 0.1.
// Its id is its `id`, else its `object_id` (for a canvas object, else its
// QObject properties of those names). Items without an id (handles,
// overlays) and the slide background are never answered.
class HitTestService
{
public:
    HitTestService() = delete;

    // The id of the object under the point, topmost first. With priority
    // entity types ("ANNOTATION", "SHAPE", "MEDIA") the first hittable
    // object of one of those types wins even when another object lies above
    // it; otherwise (or when none matches) the first hittable item with an
    // id. A path is hit by its stroke shape, not its bounding box.
    static QString get_id_at(QGraphicsScene* scene, const QPointF& scene_pos, const QStringList& priority_types = {});
    static QString get_id_at(const QPointF& scene_pos, const QStringList& priority_types = {});

    // get_id_at with the priority types "ANNOTATION" and "SHAPE" when
    // highlight_priority is set, none otherwise.
    static QString get_item_at(QGraphicsScene* scene, const QPointF& scene_pos, bool highlight_priority = false);
    static QString get_item_at(const QPointF& scene_pos, bool highlight_priority = false);

    // Ids (each once, in no particular order) of the hittable objects whose
    // scene bounding rectangle's centre lies inside the rectangle.
    static QStringList select_in_rect(QGraphicsScene* scene, const QRectF& scene_rect);
    static QStringList select_in_rect(const QRectF& scene_rect);

    // The scene the scene-less overloads use (may be null).
    static QGraphicsScene* current_scene();
    // Visible and at opacity 0.1 or more.
    static bool is_hittable(const QGraphicsItem* item);
    // The item's object id, or a null string for items without one.
    static QString item_id(const QGraphicsItem* item);
};
