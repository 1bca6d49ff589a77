/*
 * Opens and closes a full-view editor around one map item, driven by the mode manager's focus
 * item. A change of focus item first closes the running session and, when the new item is a map,
 * starts another through enter(), which hides the other items, adds the backdrop and fits the
 * view. While m_map is set, the event filter on the view and its viewport turns keys, wheel turns
 * and resizes into pans, zooms and refits. What enter() and fit_fill() save, exit() puts back and
 * then clears, so each session starts with empty saved state.
 */
#include "core/canvas/map_object/map_focus_controller.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/map_object/map_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

Logger& logger = get_logger("core.canvas.map_object.map_focus_controller");

constexpr double BACKDROP_GROW = 5000.0;
const QColor BACKDROP{24, 26, 30};

// Starts at the parent, so an item does not count as its own descendant; a null item gives false.
bool descends_from(const QGraphicsItem* item, const QGraphicsItem* ancestor)
{
    for (const QGraphicsItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

MapFocusController::MapFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view, QObject* parent)
    : QObject(parent), m_scene(scene), m_modes(modes)
{
    if (modes)
        connect(modes, &ModeManager::focus_item_changed, this, &MapFocusController::on_focus_item_changed);
    set_view(view);
}

MapFocusController::~MapFocusController() { delete m_backdrop; }

void MapFocusController::set_view(QGraphicsView* view)
{
    // Keys are watched on the view, wheel and resize on its viewport, so both filters have to
    // leave the old view before the new one gets them.
    if (m_view) {
        m_view->removeEventFilter(this);
        if (m_view->viewport())
            m_view->viewport()->removeEventFilter(this);
    }
    m_view = view;
    if (view) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

void MapFocusController::set_scene(QGraphicsScene* scene)
{
    if (scene == m_scene.data())
        return;
    // The hidden items and the backdrop belong to the session in the old scene, so it is closed
    // before the switch.
    if (is_active())
        exit();
    m_scene = scene;
}

void MapFocusController::set_visible_render_only(QGraphicsItem* item, bool visible)
{
    if (!item)
        return;
    // The plain item setter: a canvas object's own one would store the change.
    item->QGraphicsItem::setVisible(visible);
}

void MapFocusController::on_focus_item_changed(QObject* item)
{
    // Going straight from one map to another closes the first, so the view's own transform is back
    // before the next session saves it. Listeners then get nullptr followed by the new map.
    if (is_active())
        exit();
    auto* map = qobject_cast<MapObjectItem*>(item);
    if (!map)
        return;
    bool live = false;
    // No callback, or one that throws, counts as not live, and the editor opens.
    try {
        live = m_show_is_live && m_show_is_live();
    } catch (...) {
        live = false;
    }
    if (!live)
        enter(map);
}

void MapFocusController::enter(MapObjectItem* map)
{
    // Holds off refit() until the set-up below is complete.
    m_entering = true;
    m_map = map;
    map->set_focus_mode(true);
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(m_view.data()))
        if (SelectionManager* selection = canvas->selection_manager())
            selection->select_item(map, true);
    QGraphicsScene* scene = m_scene ? m_scene.data() : map->scene();
    if (scene) {
        for (QGraphicsItem* raw : scene->items()) {
            auto* object = dynamic_cast<CanvasObjectItem*>(raw);
            // The map's ancestors are skipped because hiding a parent in a graphics scene hides
            // its children too, and the map with them.
            if (!object || object == map || descends_from(object, map) || descends_from(map, object))
                continue;
            if (object->is_background() || object->property("is_background").toBool() ||
                object->property("is_internal").toBool() ||
                (object->container_as_is() && object->container_as_is()->is_internal()))
                continue;
            // An item already hidden is not recorded, so exit() does not show something that was
            // hidden before the session. This also passes over children of an item hidden earlier
            // in this loop: they come back with their parent.
            if (!object->isVisible())
                continue;
            set_visible_render_only(object, false);
            m_hidden.append(object);
        }
    }
    if (m_view) {
        m_saved_policies = std::pair{m_view->horizontalScrollBarPolicy(), m_view->verticalScrollBarPolicy()};
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (scene) {
        // With a scene rect of 1920 by 1080 at the origin, the backdrop runs from -5000 to 6920
        // across and from -5000 to 6080 down.
        m_backdrop = new QGraphicsRectItem(
            scene->sceneRect().adjusted(-BACKDROP_GROW, -BACKDROP_GROW, BACKDROP_GROW, BACKDROP_GROW));
        m_backdrop->setBrush(BACKDROP);
        m_backdrop->setPen(QPen(BACKDROP));
        // Behind the map but in front of whatever shares its parent's stack.
        m_backdrop->setZValue(map->zValue() - 0.5);
        // Z values only order siblings, so the backdrop needs the map's own parent for the half
        // step to count: a map at 3 has its backdrop at 2.5.
        if (QGraphicsItem* parent = map->parentItem())
            m_backdrop->setParentItem(parent);
        else
            scene->addItem(m_backdrop);
        // Selection and drags restack the map while it is edited.
        m_z_link = connect(map, &QGraphicsObject::zChanged, this, [this] {
            if (m_backdrop && m_map)
                m_backdrop->setZValue(m_map->zValue() - 0.5);
        });
    }
    fit_fill();
    // Cleared before the signal, so a listener that calls refit() gets a real fit.
    m_entering = false;
    emit map_editor_changed(map);
}

void MapFocusController::fit_fill()
{
    QGraphicsView* view = m_view.data();
    MapObjectItem* map = m_map.data();
    if (!view || !map)
        return;
    // Saved on the first fit of a session only. A later refit finds the editor's own transform in
    // the view, and saving that would lose the one exit() must restore.
    if (!m_saved_transform) {
        m_saved_transform = view->transform();
        m_saved_centre = view->mapToScene(view->viewport()->rect().center());
    }
    const QSize size = view->viewport()->size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The map takes the viewport's size first, as the box measured next depends on it. An empty
    // box stops here, before the division.
    map->enter_fill(size.width(), size.height());
    const QRectF box = map->mapRectToScene(map->bounding_rect());
    if (box.isEmpty())
        return;
    // The smaller ratio keeps the whole box in view: a 1000 by 400 box in a 1200 by 800 viewport
    // gives min(1.2, 2.0), so 1.2.
    const double scale = std::min(size.width() / box.width(), size.height() / box.height());
    view->setTransform(QTransform::fromScale(scale, scale));
    view->centerOn(box.center());
}

void MapFocusController::refit()
{
    if (is_active() && !m_entering)
        fit_fill();
}

void MapFocusController::exit()
{
    // Items deleted during the session have become null pointers and are skipped.
    for (const QPointer<QObject>& hidden : std::as_const(m_hidden))
        if (auto* item = qobject_cast<QGraphicsObject*>(hidden.data()))
            set_visible_render_only(item, true);
    m_hidden.clear();
    if (MapObjectItem* map = m_map.data()) {
        map->exit_fill();
        map->set_focus_mode(false);
    }
    // From here is_active() is false, so listeners of the closing signal already see the editor as
    // closed.
    m_map = nullptr;
    disconnect(m_z_link);
    if (m_backdrop) {
        delete m_backdrop;
        m_backdrop = nullptr;
    }
    if (m_view && m_saved_policies) {
        m_view->setHorizontalScrollBarPolicy(m_saved_policies->first);
        m_view->setVerticalScrollBarPolicy(m_saved_policies->second);
    }
    m_saved_policies.reset();
    if (m_view && m_saved_transform) {
        // The transform goes back before the centre, because centerOn() works out its scroll
        // position from the current transform.
        m_view->setTransform(*m_saved_transform);
        if (m_saved_centre)
            m_view->centerOn(*m_saved_centre);
    }
    m_saved_transform.reset();
    m_saved_centre.reset();
    emit map_editor_changed(nullptr);
}

bool MapFocusController::request_exit()
{
    if (!is_active())
        return false;
    if (m_modes) {
        m_modes->set_mode(QLatin1String(AppMode::SELECT));
        m_modes->set_focus_item(nullptr);
    }
    // Clearing the focus item can already have closed the session through on_focus_item_changed().
    // This covers the case where it did not, such as having no mode manager.
    if (is_active())
        exit();
    return true;
}

bool MapFocusController::handle_key(int key, Qt::KeyboardModifiers modifiers)
{
    MapObjectItem* map = m_map.data();
    if (!map)
        return false;
    if (key == Qt::Key_Escape)
        return request_exit();
    // The arrow keys pan whatever the modifiers or bindings; pan_step()'s result decides whether
    // the key counts as handled.
    switch (key) {
    case Qt::Key_Up:
        return map->pan_step(QStringLiteral("up"));
    case Qt::Key_Down:
        return map->pan_step(QStringLiteral("down"));
    case Qt::Key_Left:
        return map->pan_step(QStringLiteral("left"));
    case Qt::Key_Right:
        return map->pan_step(QStringLiteral("right"));
    default:
        break;
    }
    // The keypad flag is dropped so that a keypad key can match a binding written without it.
    const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key)));
    const auto bound = [&](const char* id) {
        const QString sequence = KeybindingRegistry::get_instance()
            ? KeybindingRegistry::get_instance()->sequence_for(QLatin1String(id))
            : QString();
        // Without a registry or a binding the sequence is empty and does not match. The exact
        // match also keeps a single press from triggering a sequence of several strokes.
        return !sequence.isEmpty() && QKeySequence(sequence).matches(pressed) == QKeySequence::ExactMatch;
    };
    if (bound("map.pan_up"))
        return map->pan_step(QStringLiteral("up"));
    if (bound("map.pan_left"))
        return map->pan_step(QStringLiteral("left"));
    if (bound("map.pan_down"))
        return map->pan_step(QStringLiteral("down"));
    if (bound("map.pan_right"))
        return map->pan_step(QStringLiteral("right"));
    if (bound("map.zoom_in") || key == Qt::Key_Plus) {
        map->zoom_in();
        return true;
    }
    if (bound("map.zoom_out")) {
        map->zoom_out();
        return true;
    }
    return false;
}

bool MapFocusController::eventFilter(QObject* watched, QEvent* event)
{
    if (!is_active() || !m_view)
        return QObject::eventFilter(watched, event);
    try {
        if (watched == m_view.data() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::ShortcutOverride) {
                // The map keys belong to the editor, not to the window's shortcuts.
                if (key->key() == Qt::Key_Escape) {
                    // Accepting the override makes Qt send Escape on as an ordinary key press,
                    // which then reaches handle_key() and closes the editor.
                    key->accept();
                    return true;
                }
                return QObject::eventFilter(watched, event);
            }
            if (handle_key(key->key(), key->modifiers()))
                return true;
        }
        if (watched == m_view->viewport()) {
            if (event->type() == QEvent::Wheel) {
                auto* wheel = static_cast<QWheelEvent*>(event);
                int delta = wheel->angleDelta().y();
                // Falls back to the horizontal angle, then to pixel deltas for devices that report
                // no angle. Only the sign is used: 120 gives one step in, -15 one step out.
                if (delta == 0)
                    delta = wheel->angleDelta().x();
                if (delta == 0)
                    delta = wheel->pixelDelta().y();
                if (delta != 0) {
                    MapObjectItem* map = m_map.data();
                    const QPointF local = map->mapFromScene(m_view->mapToScene(wheel->position().toPoint()));
                    map->zoom_at(local.x(), local.y(), delta > 0 ? 1 : -1);
                }
                // Accepted even with no delta, so the view does not scroll under the editor.
                wheel->accept();
                return true;
            }
            if (event->type() == QEvent::Resize) {
                QPointer<MapFocusController> self(this);
                // The filter runs before the viewport handles its resize, so the refit is queued
                // until afterwards. By then the session may have ended, which refit() checks.
                QMetaObject::invokeMethod(
                    this,
                    [self] {
                        if (self)
                            self->refit();
                    },
                    Qt::QueuedConnection);
            }
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("map editor event not handled: %1").arg(QString::fromUtf8(e.what())));
    }
    return QObject::eventFilter(watched, event);
}
