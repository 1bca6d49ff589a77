/*
 * Scrolls the canvas by hand and decides when the pan key arms that. PanKeyFilter watches key
 * events and arms or disarms ViewPanController; the mouse side then calls try_begin, update and
 * end in that order, and update and end do nothing unless a pan has begun. The two share the
 * mouse-used flag, which tells a drag from a tap when the key is released. Arming and panning are
 * separate states, so a pan outlives the release of the key.
 */
#include "core/input/canvas_pan.h"

#include "core/stage/global_stage_canvas.h"

#include <QAbstractSpinBox>
#include <QCursor>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>
#include <exception>

ViewPanController::ViewPanController(GlobalStageCanvas* view, QObject* parent)
    : CanvasPanController(parent), m_view(view)
{
}

GlobalStageCanvas* ViewPanController::target(GlobalStageCanvas* view) const { return view ? view : m_view.data(); }

void ViewPanController::set_pan_key_armed(bool armed)
{
    m_armed = armed;
    if (armed) {
        m_mouse_used_during_hold = false;
        // A running pan keeps its closed hand. If the key is released in mid-drag, the drag goes
        // on and end() restores the cursor, because m_armed is false by then.
        if (!m_is_panning)
            show_cursor(Qt::OpenHandCursor);
    } else if (!m_is_panning) {
        restore_cursor();
    }
}

bool ViewPanController::try_begin(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!event)
        return false;
    // The left button needs the held key or the hand tool; the middle button needs neither.
    const bool left = event->button() == Qt::LeftButton && (m_armed || m_tool_pan_active);
    if (!left && event->button() != Qt::MiddleButton)
        return false;
    GlobalStageCanvas* canvas = target(view);
    m_is_panning = true;
    m_mouse_used_during_hold = true;
    m_last_pos = event->position();
    if (canvas) {
        canvas->host_set_free_pan(true);
        canvas->set_panning(true);
        // Scroll bar ranges follow the scene rectangle: without the extra room, content that fits
        // the view could not be moved.
        grow_pan_room(canvas);
    }
    show_cursor(Qt::ClosedHandCursor);
    event->accept();
    return true;
}

void ViewPanController::grow_pan_room(GlobalStageCanvas* view)
{
    if (!view || !view->scene() || !view->viewport())
        return;
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    if (visible.isEmpty())
        return;
    // Grown once per pan start, never during the drag: re-growing on every
    // move re-centres the content and the view seems frozen.
    const QRectF room = visible.adjusted(-4 * visible.width(), -4 * visible.height(), 4 * visible.width(),
                                         4 * visible.height());
    // United with the present rectangle, so it never shrinks. A visible area of 800 by 600 at the
    // origin asks for x from -3200 to 4000 and y from -2400 to 3000.
    const QRectF grown = view->sceneRect().united(room);
    if (grown != view->sceneRect())
        view->setSceneRect(grown);
}

void ViewPanController::update(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (!m_is_panning || !event)
        return;
    GlobalStageCanvas* canvas = target(view);
    const QPointF now = event->position();
    if (canvas && m_last_pos) {
        const QPointF delta = editor_pan(now - *m_last_pos);
        QScrollBar* h = canvas->horizontalScrollBar();
        QScrollBar* v = canvas->verticalScrollBar();
        // The bar moves against the delta so that the content follows it: a delta of 12.4 to the
        // right lowers the value by 12.
        if (h)
            h->setValue(h->value() - static_cast<int>(std::lround(delta.x())));
        if (v)
            v->setValue(v->value() - static_cast<int>(std::lround(delta.y())));
    }
    m_last_pos = now;
}

void ViewPanController::end(GlobalStageCanvas* view, QMouseEvent* event)
{
    (void)event;
    if (!m_is_panning)
        return;
    m_is_panning = false;
    m_last_pos.reset();
    if (GlobalStageCanvas* canvas = target(view))
        canvas->set_panning(false);
    if (m_armed)
        show_cursor(Qt::OpenHandCursor);
    else
        restore_cursor();
}

void ViewPanController::show_cursor(Qt::CursorShape shape)
{
    if (!m_view || !m_view->viewport())
        return;
    QWidget* port = m_view->viewport();
    // Saved only once per sequence. Going from open to closed hand would otherwise save the open
    // hand as the cursor to return to.
    if (!m_saved_cursor)
        m_saved_cursor = port->cursor();
    port->setCursor(shape);
}

void ViewPanController::restore_cursor()
{
    if (!m_view || !m_view->viewport())
        return;
    QWidget* port = m_view->viewport();
    if (m_saved_cursor)
        port->setCursor(*m_saved_cursor);
    else
        port->unsetCursor();
    // Cleared so that the next show_cursor() saves the cursor of that moment instead of reusing
    // this one.
    m_saved_cursor.reset();
}

bool text_entry_has_focus(const GlobalStageCanvas* view)
{
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QAbstractSpinBox*>(focus))
        return true;
    if (view && view->scene()) {
        // An item edited on the scene is not a widget, so the focus widget checked above cannot
        // reveal it.
        QGraphicsItem* item = view->scene()->focusItem();
        if (item && dynamic_cast<QGraphicsTextItem*>(item))
            return true;
    }
    return false;
}

PanKeyFilter::PanKeyFilter(GlobalStageCanvas* view, ViewPanController* controller, SequenceProvider sequences,
                           std::function<bool()> video_active, std::function<void()> toggle_video, QObject* parent)
    : QObject(parent),
      m_view(view),
      m_controller(controller),
      m_sequences(std::move(sequences)),
      m_video_active(std::move(video_active)),
      m_toggle_video(std::move(toggle_video))
{
}

bool PanKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    // Qt does not support exceptions leaving an event handler, so a failure in the callbacks ends
    // here.
    try {
        return filter_key(static_cast<QKeyEvent*>(event));
    } catch (...) {
        return false; // the key goes on unchanged
    }
}

bool PanKeyFilter::filter_key(QKeyEvent* event)
{
    // Auto-repeat is dropped because each further press would arm again and clear the mouse-used
    // flag, and a long drag would end up looking like a tap.
    if (event->isAutoRepeat() || !m_view || !m_controller || !m_sequences)
        return false;
    QWidget* port = m_view->viewport();
    if (!port || !port->isVisible())
        return false;
    // The mouse over the canvas counts, not the keyboard focus.
    if (!port->underMouse() && !port->rect().contains(port->mapFromGlobal(QCursor::pos())))
        return false;
    // A modal dialog over the canvas keeps its keys (Space presses its button).
    if (QApplication::activeModalWidget())
        return false;
    if (text_entry_has_focus(m_view))
        return false;
    const auto [text, pan_key] = m_sequences(event);
    // An empty pan key matches nothing, which leaves the key pan off.
    if (pan_key.isEmpty() || text != pan_key)
        return false;
    if (event->type() == QEvent::KeyPress) {
        m_controller->set_pan_key_armed(true);
    } else {
        // The press cleared this flag and try_begin sets it, so it is still false only if no pan
        // began during the hold. Such a tap toggles the video; after a drag the release only
        // disarms. It has to be read before it is cleared below.
        const bool used = m_controller->mouse_used_during_hold();
        m_controller->set_pan_key_armed(false);
        if (!used && m_video_active && m_video_active() && m_toggle_video)
            m_toggle_video();
        m_controller->clear_mouse_used_during_hold();
    }
    // Consumed both ways, so a focused button never clicks on the release.
    return true;
}
