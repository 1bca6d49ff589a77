/*
 * Turns the canvas view into a full-height reading and marking mode for one transcript object,
 * then puts the canvas back. enter() saves the view state, hides the other objects, fits the page
 * and installs this object as event filter; leave() undoes that and is the common way out for
 * exit, re-entry and destruction. In between, eventFilter() sorts input: keys become commands on
 * the target item, pointer events go to its reader, and drags beside the page scroll or pan. Sizes
 * flow from the viewport width through the fit scale, which also sets the lower zoom limit.
 */
#include "core/transcript_object/transcript_editor.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/services/designation/designation_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTextBlock>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

Logger& logger = get_logger("core.canvas.transcript_object.transcript_editor");

// Dynamic property on the view, true between enter() and leave().
constexpr const char* EDITOR_PROPERTY = "_transcript_editor_active";

} // namespace

// Nothing on the canvas changes here; the view and the manager are borrowed and the work starts in
// enter().
TranscriptEditor::TranscriptEditor(QGraphicsView* canvas_view, DesignationManager* designation_manager, QObject* parent)
    : QObject(parent), view(canvas_view), manager(designation_manager)
{
}

// The canvas holds a zoom clamp that captures this object, and the view has it as an event filter,
// so an editor still entered has to leave before it goes.
TranscriptEditor::~TranscriptEditor()
{
    if (entered_once)
        leave();
}

// Returns false, with nothing changed, unless the item stands in the scene this view shows. On
// success the order matters: the view state is saved by fit(true) before anything moves the view,
// and the event filters go in last.
bool TranscriptEditor::enter(TranscriptControllerItem* item)
{
    if (!item || !view || item->scene() != view->scene())
        return false;
    // Leaving first restores the earlier view, so fit(true) below saves the user's own transform
    // and not the editor's. Listeners therefore get left() for the old object before entered() for
    // the new one.
    if (entered_once)
        leave();
    target = item;
    entered_once = true;
    // Part of a line or a half-finished drag from an earlier session must not carry over into this
    // one.
    m_scroll_remainder = 0.0;
    m_pan_from.reset();
    // The object may go with its scene while the view itself is being
    // destroyed: leave on the next turn, when the view is either whole or gone.
    connect(item, &QObject::destroyed, this, [this]() { QTimer::singleShot(0, this, [this]() { leave(); }); });
    // The object being edited is the one selection.
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view.data()))
        if (SelectionManager* selection = canvas->selection_manager()) {
            selection->select_item(item, true);
            selection->notify_selection();
        }

    // Screen only: the plain Qt call writes nothing to the registry.
    // Every object standing on the stage (children follow their parent);
    // the stage's page stays.
    auto is_object = [](QGraphicsItem* g) {
        auto* c = dynamic_cast<CanvasObjectItem*>(g);
        return c && !c->is_background() ? c : nullptr;
    };
    for (QGraphicsItem* other : view->scene()->items()) {
        CanvasObjectItem* object = is_object(other);
        // Objects already invisible are not recorded, otherwise leave() would show something that
        // was hidden before the editor opened.
        if (!object || object == item || !object->isVisible())
            continue;
        // An object with another canvas object above it disappears with that ancestor, so only the
        // outermost one is hidden and later shown again.
        bool nested = false;
        for (QGraphicsItem* up = other->parentItem(); up && !nested; up = up->parentItem())
            nested = is_object(up) != nullptr;
        if (nested)
            continue;
        // The qualified call bypasses an override in the object's own class, and leave() shows the
        // object again through the same call.
        object->QGraphicsObject::setVisible(false);
        hidden_objects.append(object);
    }

    // Screen only, like the hiding: the backdrop is no canvas object.
    QGraphicsScene* scene = view->scene();
    const QRectF cover = scene->sceneRect().adjusted(-BACKDROP_MARGIN, -BACKDROP_MARGIN, BACKDROP_MARGIN,
                                                     BACKDROP_MARGIN);
    m_backdrop = scene->addRect(cover, QPen(BACKDROP_COLOUR), QBrush(BACKDROP_COLOUR));
    // Half a step below the item in stacking order puts the backdrop behind the page but above
    // siblings whose z value is lower still.
    m_backdrop->setZValue(item->zValue() - 0.5);
    m_backdrop_scene = scene;

    // Runs before the zoom clamp is installed, and with true so that the view's state is saved
    // once for leave().
    fit(true);
    item->set_reader_interactive(true);
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view.data())) {
        // The slider, Ctrl+wheel and pinch all stay between the fit and its ceiling;
        // a resize refits the column here, not the whole page's height.
        canvas->set_focus_fit_by_editor(true);
        canvas->set_zoom_clamp([this](double zoom) { return clamp_zoom(zoom); });
    }
    view->setProperty(EDITOR_PROPERTY, true);
    // Both are needed: a scroll area's viewport receives mouse, wheel and resize events, while key
    // events go to the view that has the focus.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    if (TranscriptView* reader = item->reader()) {
        // A click on a line gives the reader the keyboard; its keys still
        // mark and file.
        reader->installEventFilter(this);
        reader->setFocus();
    }
    view->setFocus();
    logger.info(QStringLiteral("transcript editor entered"));
    emit entered(item);
    return true;
}

// Leaves in two stages: while this transcript has a draft or picks, a first request drops those
// and the editor stays open; the next one closes it.
void TranscriptEditor::request_exit()
{
    // This transcript's draft and picks go first; a draft left in another
    // deposition is not ours to drop.
    if (target && target->cancel_authoring())
        return;
    if (entered_once)
        leave();
}

// Closes at once, without the first stage of request_exit(). With drop_draft the manager's draft
// is cancelled even if it belongs to another transcript, and also when the editor was not open.
void TranscriptEditor::close(bool drop_draft)
{
    if (entered_once)
        leave();
    if (drop_draft && manager)
        manager->cancel_draft();
}

// Undoes enter() and copes with parts that are already gone: the view, the target and the hidden
// objects are each tested, since this also runs a turn after the item was destroyed.
void TranscriptEditor::leave()
{
    if (view) {
        view->removeEventFilter(this);
        if (view->viewport())
            view->viewport()->removeEventFilter(this);
        view->setProperty(EDITOR_PROPERTY, false);
        if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view.data())) {
            canvas->set_zoom_clamp({});
            canvas->set_focus_fit_by_editor(false);
        }
        // Scene rect, then transform, then centre: centerOn() is limited by the scroll ranges,
        // which follow from the first two. The exchange leaves an invalid rect behind, so a saved
        // rect is applied once.
        if (m_saved_scene_rect.isValid())
            view->setSceneRect(std::exchange(m_saved_scene_rect, QRectF()));
        view->setTransform(saved_transform);
        view->centerOn(saved_centre);
    }
    // Objects deleted while the editor was open have become null here and are skipped.
    for (const QPointer<QObject>& o : hidden_objects)
        if (auto* item = qobject_cast<CanvasObjectItem*>(o.data()))
            item->QGraphicsObject::setVisible(true);
    hidden_objects.clear();
    if (TranscriptControllerItem* item = target) {
        if (item->reader())
            item->reader()->removeEventFilter(this);
        // Without this, deleting the object after a normal exit would still schedule a leave(),
        // which could end a later session on another object.
        disconnect(item, &QObject::destroyed, this, nullptr);
        item->set_reader_interactive(false);
        // Dropping the editor's rect brings back the stored size, which fit() never changed.
        item->set_editor_rect(std::nullopt);
    }
    if (m_backdrop && m_backdrop_scene) {
        // removeItem() hands ownership back to the caller, hence the delete that follows.
        m_backdrop_scene->removeItem(m_backdrop);
        delete m_backdrop;
    }
    m_backdrop = nullptr;
    m_backdrop_scene = nullptr;
    const bool was_active = !target.isNull() || !hidden_objects.isEmpty() || entered_once;
    target = nullptr;
    entered_once = false;
    if (was_active)
        emit left();
}

// Width in viewport pixels that the page may fill. A viewport no wider than GUTTER uses its whole
// width, so a returned value is always positive.
std::optional<double> TranscriptEditor::page_column_width() const
{
    if (!view || !view->viewport() || view->viewport()->width() <= 0)
        return std::nullopt;
    const double width = view->viewport()->width();
    return width - GUTTER > 0 ? width - GUTTER : width;
}

// Absolute view scale at which the item's width fills the column; the view's current zoom plays no
// part, because the item is measured in scene units. A column of 960 pixels and an item 480 units
// wide give 2.0.
std::optional<double> TranscriptEditor::fit_width_scale(const TranscriptControllerItem* item) const
{
    const std::optional<double> column = page_column_width();
    if (!item || !column)
        return std::nullopt;
    const double width = item->mapRectToScene(item->bounding_rect()).width();
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // widths.
    if (!(width > 0) || !std::isfinite(width))
        return std::nullopt;
    return *column / width;
}

// Lowest and highest zoom while editing. The lower end is the fit itself, so the page cannot be
// zoomed out to less than the column's width; both ends move when the viewport is resized.
std::optional<std::pair<double, double>> TranscriptEditor::zoom_range() const
{
    const std::optional<double> fit_scale = is_active() ? fit_width_scale(target) : std::nullopt;
    if (!fit_scale)
        return std::nullopt;
    return std::pair{*fit_scale, *fit_scale * ZOOM_CEILING_MULTIPLE};
}

// Zoom passes through unchanged when there is no range. std::clamp needs its lower bound not above
// the upper one, so ZOOM_CEILING_MULTIPLE must not fall below 1.
double TranscriptEditor::clamp_zoom(double zoom) const
{
    const std::optional<std::pair<double, double>> range = zoom_range();
    return range ? std::clamp(zoom, range->first, range->second) : zoom;
}

// Goes back to the fit scale and the top of the page, so a zoom chosen by the user does not
// outlast a resize.
void TranscriptEditor::refit()
{
    if (is_active())
        fit(false);
}

// Scales and places the view so that the page fills the column. The item is stretched before its
// bounds are read for centring, since those bounds depend on the stretched rect.
void TranscriptEditor::fit(bool first)
{
    TranscriptControllerItem* item = target;
    if (!view || !view->viewport() || !item)
        return;
    // A refit must not save again: by then the view carries the editor's transform and widened
    // scene rect, and leave() would restore those.
    if (first) {
        saved_transform = view->transform();
        saved_centre = view->mapToScene(view->viewport()->rect().center());
        m_saved_scene_rect = view->sceneRect();
    }
    const std::optional<double> column = page_column_width();
    const std::optional<double> scale = fit_width_scale(item);
    if (!column || !scale)
        return;
    // The reader fills the column from top to bottom; the object keeps, on
    // the slide, the size the user gave it.
    const QRectF stored = item->norm_reference_rect();
    const double port_height = view->viewport()->height();
    // Converts the viewport's height into the item's own units by dividing out both scales. With
    // 900 pixels, a view scale of 2 and an item scale of 1 the rect becomes 450 units high, which
    // shows as 900 pixels again.
    item->set_editor_rect(QRectF(stored.topLeft(), QSizeF(stored.width(), port_height / (*scale * item->scale()))));
    view->setTransform(QTransform::fromScale(*scale, *scale));
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view.data())) {
        // The transform was set directly on the view, so the canvas has to be told the new scale
        // separately.
        canvas->host_store_zoom_factor(*scale);
        canvas->host_announce_zoom(*scale);
    }
    // The page's top edge at the top of the viewport, centred in the column.
    const QRectF shown = item->mapRectToScene(item->bounding_rect());
    const double port_width = view->viewport()->width();
    // Puts the spare width on the left. With a viewport of 1000, a column of 960 and a scale of 2,
    // the centre moves 10 units left, so the page spans pixels 40 to 1000. Vertically, half a
    // viewport below the page's top puts that top at pixel 0.
    const QPointF centre(shown.center().x() - (port_width - *column) / 2 / *scale,
                         shown.top() + port_height / 2 / *scale);
    // A slide smaller than the viewport at this zoom would be centred by the
    // view instead: room for the page's place.
    const QSizeF seen(port_width / *scale, port_height / *scale);
    // United with the saved rect, not the current one, so repeated refits do not keep enlarging
    // it. At scale 2 a viewport of 1000 by 900 needs 500 by 450 units around the centre.
    view->setSceneRect(m_saved_scene_rect.united(QRectF(centre - QPointF(seen.width(), seen.height()) / 2, seen)));
    view->centerOn(centre);
}

bool TranscriptEditor::mark_from() { return target && target->mark_clip_start(); }

bool TranscriptEditor::mark_to() { return target && target->mark_clip_end(); }

// Files the clip, or says why not through the manager's signal: one code for a transcript without
// a source, another when there was nothing to file. Without a reader it fails silently.
bool TranscriptEditor::commit()
{
    if (!target || !target->reader())
        return false;
    if (target->source_id().isEmpty()) {
        if (manager)
            emit manager->mark_refused(QStringLiteral("mark_no_source"));
        return false;
    }
    if (target->commit_clip())
        return true;
    if (manager)
        emit manager->mark_refused(QStringLiteral("mark_no_selection"));
    return false;
}

bool TranscriptEditor::goto_page(int page)
{
    TranscriptView* reader = target ? target->reader() : nullptr;
    return reader && reader->goto_page(page);
}

// Counts from the page at the top of the reader, not from the caret's page. The sum is not
// range-checked here; goto_page() decides and its result is returned.
bool TranscriptEditor::step_page(int delta)
{
    TranscriptView* reader = target ? target->reader() : nullptr;
    const std::optional<int> top = reader ? reader->page_at_top() : std::nullopt;
    return top && reader->goto_page(*top + delta);
}

// Null is allowed: command_for() then falls back to the catalogue's default keys.
void TranscriptEditor::set_key_bindings(KeybindingRegistry* keys) { m_keys = keys; }

// Turns a key press into a command by writing it as portable text and comparing that with the
// normalised bindings. It changes nothing, so eventFilter() can ask it before deciding whether to
// act. The first matching row wins.
std::optional<TranscriptEditor::Command> TranscriptEditor::command_for(int key, Qt::KeyboardModifiers modifiers,
                                                                       const KeybindingRegistry* keys)
{
    // Tested before the bindings and without regard to modifiers, so Escape cannot be rebound
    // here.
    if (key == Qt::Key_Escape)
        return Command::Exit;
    // The key with its modifiers. A shifted symbol names its own key ("{" is
    // Shift and "["), so Shift counts only with letters, digits and named keys.
    Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Printable ASCII other than letters, digits and space. Shift with 1 keeps its Shift, while
    // "{" loses it and matches a binding written as "{".
    const bool symbol = key >= 0x20 && key < 0x7f && !QChar(key).isLetterOrNumber() && key != Qt::Key_Space;
    if ((modifiers & Qt::ShiftModifier) && !symbol)
        held |= Qt::ShiftModifier;
    const QString text = QKeySequence(QKeyCombination(held, Qt::Key(key))).toString(QKeySequence::PortableText);
    if (text.isEmpty())
        return std::nullopt;
    static const std::pair<const char*, Command> rows[] = {
        {"transcript.mark_from", Command::MarkFrom},    {"transcript.mark_to", Command::MarkTo},
        {"transcript.pick_line", Command::PickLine},    {"transcript.prev_designation", Command::Previous},
        {"transcript.next_designation", Command::Next}, {"video.make_clip", Command::Commit},
    };
    // The user's own bindings with their fixed alternates, else the
    // catalogue's keys.
    for (const auto& [id, command] : rows) {
        const QString name = QString::fromLatin1(id);
        QStringList bound;
        // With a registry its answer is final: a command the user has left without keys stays
        // without them and does not regain the default.
        if (keys) {
            bound = keys->sequences_for(name);
        } else if (const ShortcutDef* def = shortcuts::by_id(name)) {
            bound = QStringList{def->default_seq} + def->fixed_alternates;
        }
        for (const QString& sequence : std::as_const(bound))
            if (!sequence.isEmpty() && shortcuts::normalize_seq(sequence) == text)
                return command;
    }
    return std::nullopt;
}

// True means the key was a command, not that the command succeeded. A refused mark still uses up
// the key, so it does not go on to the canvas.
bool TranscriptEditor::handle_key(int key, Qt::KeyboardModifiers modifiers)
{
    if (!target || !target->reader())
        return false;
    const std::optional<Command> command = command_for(key, modifiers, m_keys);
    if (!command)
        return false;
    switch (*command) {
    case Command::Exit:
        request_exit();
        break;
    case Command::MarkFrom:
        mark_from();
        break;
    case Command::MarkTo:
        mark_to();
        break;
    case Command::PickLine:
        target->toggle_pick_at_caret();
        break;
    case Command::Previous:
        target->step_designation(-1);
        break;
    case Command::Next:
        target->step_designation(1);
        break;
    case Command::Commit:
        commit();
        break;
    }
    return true;
}

// Hands a mouse or wheel event to the reader as a copy in the reader's coordinates. True means it
// was delivered and the canvas must not see it.
bool TranscriptEditor::forward_pointer(QEvent* event)
{
    TranscriptView* reader = target ? target->reader() : nullptr;
    QGraphicsProxyWidget* proxy = target ? target->reader_proxy() : nullptr;
    if (!reader || !proxy || !view)
        return false;
    const bool wheel = event->type() == QEvent::Wheel;
    const QPointF at = wheel ? static_cast<QWheelEvent*>(event)->position()
                             : static_cast<QMouseEvent*>(event)->position();
    // The point goes from view to scene, to proxy, to reader and then to the reader's viewport,
    // whose origin can differ from the reader's because of frames and margins.
    const QPointF in_proxy = proxy->mapFromScene(view->mapToScene(at.toPoint()));
    const QPoint in_reader = reader->viewport()->mapFrom(reader, in_proxy.toPoint());
    const bool over = reader->viewport()->rect().contains(in_reader);
    // Remembers where the press fell, so a selection dragged out of the reader keeps receiving
    // moves until the release, while a drag begun outside is not taken as the reader's own.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        pressed_in_reader = over;
    if (!over && !pressed_in_reader)
        return false;
    if (wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        QWheelEvent copy(QPointF(in_reader), w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                         w->modifiers(), w->phase(), w->inverted());
        QCoreApplication::sendEvent(reader->viewport(), &copy);
        return true;
    }
    auto* m = static_cast<QMouseEvent*>(event);
    QMouseEvent copy(m->type(), QPointF(in_reader), m->globalPosition(), m->button(), m->buttons(), m->modifiers());
    QCoreApplication::sendEvent(reader->viewport(), &copy);
    if (event->type() == QEvent::MouseButtonRelease)
        pressed_in_reader = false;
    return true;
}

bool TranscriptEditor::pan_testimony(QEvent* event)
{
    // A middle drag beside the reader pans as on the canvas, except that its
    // vertical movement goes through the testimony. The reader has the
    // keyboard here, so the canvas's own pan never sees the press.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        // A middle press over the reader is left for forward_pointer(), which runs after this.
        if (mouse->button() != Qt::MiddleButton || forward_pointer_would_take(mouse->position()))
            return false;
        m_pan_from = mouse->position();
        m_scroll_remainder = 0.0; // a drag counts its own lines
        return true;
    }
    if (!m_pan_from)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        // Releasing another button during the drag is swallowed but does not end it.
        if (mouse->button() == Qt::MiddleButton)
            m_pan_from.reset();
        return true;
    }
    const QPointF delta = mouse->position() - *m_pan_from;
    // The start moves along with the pointer, so each event contributes just its own step.
    m_pan_from = mouse->position();
    scroll_reader_by(delta.y());
    // Subtracting makes the canvas follow the pointer: dragging right lowers the scroll value.
    if (QScrollBar* h = view->horizontalScrollBar())
        h->setValue(h->value() - static_cast<int>(std::lround(delta.x())));
    return true;
}

// The same hit test as in forward_pointer(), but without sending anything or touching the pressed
// state.
bool TranscriptEditor::forward_pointer_would_take(QPointF at) const
{
    TranscriptView* reader = target ? target->reader() : nullptr;
    QGraphicsProxyWidget* proxy = target ? target->reader_proxy() : nullptr;
    if (!reader || !proxy || !view)
        return false;
    const QPointF in_proxy = proxy->mapFromScene(view->mapToScene(at.toPoint()));
    return reader->viewport()->rect().contains(reader->viewport()->mapFrom(reader, in_proxy.toPoint()));
}

// Scrolls by whole lines, three for 120 units of movement, and keeps the fraction for the next
// call. Three steps of 15 add 0.375 each and reach 1.125: one line is scrolled and 0.125 stays. A
// positive delta moves towards the start. Movement too small for a line still returns true, so the
// caller treats it as used.
bool TranscriptEditor::scroll_reader_by(double delta)
{
    TranscriptView* reader = target ? target->reader() : nullptr;
    QScrollBar* bar = reader ? reader->verticalScrollBar() : nullptr;
    if (!bar || !std::isfinite(delta))
        return false;
    m_scroll_remainder += delta / 120.0 * 3.0;
    // Truncation towards zero treats both directions alike; rounding down would turn a tiny
    // negative movement into a full line.
    const double lines = std::trunc(m_scroll_remainder);
    m_scroll_remainder -= lines;
    if (lines != 0.0)
        bar->setValue(bar->value() - static_cast<int>(lines) * bar->singleStep());
    return true;
}

// Order decides who gets an event: the pan comes first, then the reader, then the canvas.
// Returning true stops the event; falling through leaves it to the watched object.
bool TranscriptEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (!is_active())
        return QObject::eventFilter(watched, event);
    // The reader takes the pointer over it (and a drag begun there), before
    // the canvas's tools: selecting, picking and scrolling testimony.
    if (view && watched == view->viewport() && pan_testimony(event))
        return true;
    if (view && watched == view->viewport() && event->type() == QEvent::Resize && !m_refit_pending) {
        // After the view has sized its scroll ranges to the new viewport.
        m_refit_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_refit_pending = false;
            refit();
        });
    }
    // Ctrl+wheel is the view's zoom, not the reader's font size.
    const bool zoom_wheel = event->type() == QEvent::Wheel &&
        (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier);
    if (view && watched == view->viewport() && !zoom_wheel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel: {
            if (forward_pointer(event))
                return true;
            // Anywhere on the canvas a vertical wheel scrolls the testimony;
            // Ctrl keeps the zoom and a sideways wheel still pans the view.
            auto* wheel = static_cast<QWheelEvent*>(event);
            const double dy = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y() : wheel->angleDelta().y();
            if (!(wheel->modifiers() & Qt::ControlModifier) && dy != 0 && scroll_reader_by(dy)) {
                event->accept();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool ours = command_for(k, key->modifiers(), m_keys).has_value();
        if (event->type() == QEvent::ShortcutOverride) {
            if (ours) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead
                // of firing a shortcut bound to it elsewhere; the command itself runs on that
                // KeyPress.
                event->accept();
                return true;
            }
            return false;
        }
        if (ours && handle_key(k, key->modifiers()))
            return true;
        if (target && watched == target->reader())
            return false; // the reader moves its own caret
        // Caret keys move through the testimony in the reader.
        if (TranscriptView* reader = target->reader()) {
            static const int caret_keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                             Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,   Qt::Key_Right};
            if (std::find(std::begin(caret_keys), std::end(caret_keys), k) != std::end(caret_keys)) {
                QKeyEvent copy(QEvent::KeyPress, k, key->modifiers(), key->text());
                // The reader has this filter too, so the copy comes back through here with the
                // reader as the watched object and is let through by the check above, without
                // looping.
                QCoreApplication::sendEvent(reader, &copy);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
