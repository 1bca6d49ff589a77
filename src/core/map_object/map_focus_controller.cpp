/*
 * Opens the full-view editor when a map becomes the focus item and closes it when the focus
 * changes. enter and exit are counterparts around the session of the base class, and m_map holds
 * the edited map between them. While the editor is active, eventFilter sends the canvas's keys to
 * handle_key, its wheel to the map's zoom, and a resize to a later refit.
 */
#include "core/map_object/map_focus_controller.h"

#include "core/map_object/map_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/modes/mode_manager.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWheelEvent>

namespace {

Logger& logger = get_logger("core.canvas.map_object.map_focus_controller");

const QColor BACKDROP{24, 26, 30};

} // namespace

MapFocusController::MapFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view, QObject* parent)
    : FullCanvasEditor(scene, modes, view, CentreOnLeave::Restored, parent)
{
    if (modes)
        connect(modes, &ModeManager::focus_item_changed, this, &MapFocusController::on_focus_item_changed);
}

MapFocusController::~MapFocusController() = default;

void MapFocusController::set_key_bindings(KeybindingRegistry* keys) { m_keys = keys; }

void MapFocusController::on_focus_item_changed(QObject* item)
{
    // Any change of focus ends the running session first, even one to another map, so two sessions
    // never overlap.
    if (is_active())
        exit();
    auto* map = qobject_cast<MapObjectItem*>(item);
    if (!map)
        return;
    bool live = false;
    // With no function set, or one that throws, the show counts as not live and the editor opens.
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
    // Keeps refit from acting on a half-opened editor; the fit_fill call near the end does that
    // work once.
    m_entering = true;
    m_map = map;
    map->set_focus_mode(true);
    QGraphicsScene* scene = begin_editing(map);
    select_edited();
    if (scene) {
        auto* backdrop = new QGraphicsRectItem(backdrop_rect(scene));
        backdrop->setBrush(BACKDROP);
        backdrop->setPen(QPen(BACKDROP));
        place_backdrop(backdrop, scene);
    }
    keep_slide_view();
    fit_fill();
    m_entering = false;
    emit map_editor_changed(map);
}

void MapFocusController::fit_fill()
{
    QGraphicsView* view = this->view();
    MapObjectItem* map = m_map.data();
    if (!view || !map)
        return;
    const QSize size = view->viewport()->size();
    // A viewport without a size cannot be filled, so the fit is left to a later refit.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    map->enter_fill(size.width(), size.height());
    // Measured after enter_fill, which gives the map its new frame. An empty box would lead to a
    // division by zero below.
    const QRectF box = map->mapRectToScene(map->bounding_rect());
    if (box.isEmpty())
        return;
    // The smaller ratio wins so that the whole box shows: a box of 1600 by 1000 in a viewport of
    // 1600 by 900 gives min(1, 0.9) = 0.9.
    show_fitted(std::min(size.width() / box.width(), size.height() / box.height()), box.center());
}

void MapFocusController::refit()
{
    if (is_active() && !m_entering)
        fit_fill();
}

void MapFocusController::exit()
{
    MapObjectItem* map = m_map.data();
    // Cleared before end_editing, so that whatever runs during it already finds no edited map. The
    // local pointer is null if the map has been deleted; then only the session ends and the signal
    // goes out.
    m_map = nullptr;
    end_editing();
    if (map) {
        map->exit_fill();
        map->set_focus_mode(false);
    }
    emit map_editor_changed(nullptr);
}

bool MapFocusController::handle_key(int key, Qt::KeyboardModifiers modifiers)
{
    MapObjectItem* map = m_map.data();
    if (!map)
        return false;
    if (key == Qt::Key_Escape)
        return request_exit();
    // The key with its modifiers; a shifted symbol ("+" is Shift and "=")
    // names its own key, so Shift counts only with other keys.
    Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Covers the printable ASCII signs apart from space, letters and digits. Shift with "+" (0x2b)
    // is therefore compared as "+" alone, while Shift with A (0x41) keeps its Shift.
    const bool symbol = key >= 0x21 && key < 0x7f && !QChar(key).isLetterOrNumber();
    if ((modifiers & Qt::ShiftModifier) && !symbol)
        held |= Qt::ShiftModifier;
    // The keypad flag was masked out of held, so a sign typed on the number pad compares equal to
    // the same sign on the main keys.
    const QKeySequence pressed(QKeyCombination(held, Qt::Key(key)));
    // The user's bindings with their fixed alternates, else the shipped keys.
    const auto bound = [&](const char* id) {
        const QString name = QLatin1String(id);
        QStringList sequences;
        // Once a registry is set its answer is final: an empty list means the action has no key,
        // and the shipped ones are not tried.
        if (m_keys) {
            sequences = m_keys->sequences_for(name);
        } else if (const ShortcutDef* def = shortcuts::by_id(name)) {
            sequences = QStringList{def->default_seq} + def->fixed_alternates;
        }
        // One stroke is compared at a time, so a binding made of several strokes does not match
        // here.
        for (const QString& sequence : std::as_const(sequences))
            if (!sequence.isEmpty() && QKeySequence(sequence).matches(pressed) == QKeySequence::ExactMatch)
                return true;
        return false;
    };
    // The bindings first; an arrow that none claims still pans, so the
    // canvas never moves while the editor is open.
    for (const auto& [id, direction] : {std::pair{"map.pan_left", "left"}, std::pair{"map.pan_right", "right"},
                                        std::pair{"map.pan_up", "up"}, std::pair{"map.pan_down", "down"}})
        if (bound(id)) {
            map->pan_step(QLatin1String(direction));
            return true;
        }
    if (bound("map.zoom_in")) {
        map->zoom_in();
        return true;
    }
    if (bound("map.zoom_out")) {
        map->zoom_out();
        return true;
    }
    // Looks at the key alone, so an unclaimed arrow pans with modifiers held too. Other keys
    // return false and travel on through the event filter.
    switch (key) {
    case Qt::Key_Up:
        map->pan_step(QStringLiteral("up"));
        return true;
    case Qt::Key_Down:
        map->pan_step(QStringLiteral("down"));
        return true;
    case Qt::Key_Left:
        map->pan_step(QStringLiteral("left"));
        return true;
    case Qt::Key_Right:
        map->pan_step(QStringLiteral("right"));
        return true;
    default:
        return false;
    }
}

bool MapFocusController::eventFilter(QObject* watched, QEvent* event)
{
    QGraphicsView* canvas = view();
    if (!is_active() || !canvas)
        return QObject::eventFilter(watched, event);
    try {
        if (watched == canvas && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::ShortcutOverride) {
                // The map keys belong to the editor, not to the window's shortcuts.
                if (key->key() == Qt::Key_Escape) {
                    key->accept();
                    return true;
                }
                return QObject::eventFilter(watched, event);
            }
            if (handle_key(key->key(), key->modifiers()))
                return true;
        }
        if (watched == canvas->viewport()) {
            if (event->type() == QEvent::Wheel) {
                auto* wheel = static_cast<QWheelEvent*>(event);
                int delta = wheel->angleDelta().y();
                // A wheel event without a vertical angle is read from its horizontal angle, then
                // from its pixel distance. If all are zero nothing zooms, but the event is still
                // consumed, so the canvas does not scroll.
                if (delta == 0)
                    delta = wheel->angleDelta().x();
                if (delta == 0)
                    delta = wheel->pixelDelta().y();
                if (delta != 0) {
                    MapObjectItem* map = m_map.data();
                    // The pointer goes from viewport to scene to map coordinates, the last being
                    // what zoom_at is given elsewhere too.
                    const QPointF local = map->mapFromScene(canvas->mapToScene(wheel->position().toPoint()));
                    map->zoom_at(local.x(), local.y(), delta > 0 ? 1 : -1);
                }
                wheel->accept();
                return true;
            }
            if (event->type() == QEvent::Resize) {
                // The refit is queued so that the view finishes handling this resize first; the
                // event itself is passed on. The pointer covers a controller deleted in the
                // meantime.
                QPointer<MapFocusController> self(this);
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
        // An exception must not escape into Qt's event loop, so it is logged and the event goes on
        // to the base class.
        logger.debug(QStringLiteral("map editor event not handled: %1").arg(QString::fromUtf8(e.what())));
    }
    return QObject::eventFilter(watched, event);
}
