#pragma once

#include <QObject>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <optional>

#include "core/canvas/map_object/map_object_item.h"
class ModeManager;
class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;

// The full-canvas map editor. When a map becomes the focus item (and the
// courtroom show is not live) its frame floods the whole view, everything
// else on the slide is hidden for display only, a dark backdrop lies behind
// it, the scroll bars go and the view shows the map one to one. A plain drag
// pans the map's own camera, the wheel zooms it at the pointer, the map keys
// pan and zoom it. Leaving (Esc, the back arrow, the toolbar's close button,
// a slide or case switch) puts all of it back.
class MapFocusController : public QObject
{
    Q_OBJECT

public:
    MapFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view = nullptr,
                       QObject* parent = nullptr);
    ~MapFocusController() override;

    void set_view(QGraphicsView* view);
    void set_scene(QGraphicsScene* scene);
    // Whether the courtroom show is live: the editor does not open then.
    void set_show_is_live(std::function<bool()> live) { m_show_is_live = std::move(live); }
    bool is_active() const { return !m_map.isNull(); }
    MapObjectItem* map() const { return m_map.data(); }
    // Re-floods to the viewport's current size while active.
    void refit();
    // While active: mode select, focus item none (which leaves); true.
    bool request_exit();
    void on_focus_item_changed(QObject* item);

    // Shows or hides without storing the change (plain item visibility).
    static void set_visible_render_only(QGraphicsItem* item, bool visible);

signals:
    // The edited map, or none once the editor has closed.
    void map_editor_changed(MapObjectItem* map);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(MapObjectItem* map);
    void exit();
    void fit_fill();
    bool handle_key(int key, Qt::KeyboardModifiers modifiers);

    QPointer<QGraphicsScene> m_scene;
    QPointer<ModeManager> m_modes;
    QPointer<QGraphicsView> m_view;
    QPointer<MapObjectItem> m_map;
    QList<QPointer<QObject>> m_hidden;
    QGraphicsRectItem* m_backdrop = nullptr;
    QMetaObject::Connection m_z_link;
    std::optional<QTransform> m_saved_transform;
    std::optional<QPointF> m_saved_centre;
    std::optional<std::pair<Qt::ScrollBarPolicy, Qt::ScrollBarPolicy>> m_saved_policies;
    std::function<bool()> m_show_is_live;
    bool m_entering = false;
};
