#pragma once

#include "core/full_canvas_editor/full_canvas_editor.h"
#include "core/map_object/map_object_item.h"

#include <functional>

class KeybindingRegistry;
class ModeManager;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;

// The full-canvas map editor. When a map becomes the focus item (and the
// courtroom show is not live) its frame floods the whole view, everything
// else on the slide is hidden for display only, a dark backdrop lies behind
// it, the scroll bars go and the view shows the map one to one. A plain drag
// pans the map's own camera, the wheel zooms it at the pointer, the map keys
// pan and zoom it. Leaving (Esc, the back arrow, the toolbar's close button,
// a slide or case switch) puts all of it back.
class MapFocusController : public FullCanvasEditor
{
    Q_OBJECT

public:
    MapFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view = nullptr,
                       QObject* parent = nullptr);
    ~MapFocusController() override;

    // Whether the courtroom show is live: the editor does not open then.
    void set_show_is_live(std::function<bool()> live) { m_show_is_live = std::move(live); }
    // The user's bindings of the pan keys; none: the arrows alone.
    void set_key_bindings(KeybindingRegistry* keys);
    MapObjectItem* map() const { return m_map.data(); }
    // Re-floods to the viewport's current size while active.
    void refit();
    void on_focus_item_changed(QObject* item);

signals:
    // The edited map, or none once the editor has closed.
    void map_editor_changed(MapObjectItem* map);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(MapObjectItem* map);
    void exit() override;
    void fit_fill();
    bool handle_key(int key, Qt::KeyboardModifiers modifiers);

    QPointer<MapObjectItem> m_map;
    QPointer<KeybindingRegistry> m_keys;
    std::function<bool()> m_show_is_live;
    bool m_entering = false;
};
