/*
 * Draws two tinted pointers and drives the application's override cursor from the pick
 * controller's active_changed signal. When a pick starts, on_active() pushes the unlit pointer and
 * begins filtering application events. Mouse moves over widgets registered with attach() then run
 * their hit test and swap the pointer, and presses go to their press handler. The pushed flag
 * keeps push and restore paired, and lit remembers which pointer is showing.
 */
#include "ui/widgets/ribbon/pick_cursor.h"

#include "core/transcript_object/transcript_pick_controller.h"
#include "core/runtime/app_paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace pick_cursor {

namespace {

// The array is deliberately left allocated, so no QCursor is destroyed during static teardown,
// when the application object may already be gone.
std::optional<QCursor>& cached(bool lit)
{
    static auto* cursors = new std::optional<QCursor>[2];
    return cursors[lit ? 1 : 0];
}

} // namespace

QCursor target_cursor(bool lit)
{
    std::optional<QCursor>& slot = cached(lit);
    if (slot)
        return *slot;
    QImage image(SIZE, SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString glyph = app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("icons"), QStringLiteral("target.svg")});
    if (QFileInfo(glyph).isFile()) {
        QPainter p(&image);
        QSvgRenderer(glyph).render(&p, QRectF(0, 0, SIZE, SIZE));
        // SourceIn keeps the glyph's alpha and replaces its colour, so one icon serves both
        // states.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), lit ? LIT : IDLE);
    }
    // The hot spot is the centre of the image, 28 / 2 = 14 in each direction.
    slot = QCursor(QPixmap::fromImage(image), SIZE / 2, SIZE / 2);
    return *slot;
}

void clear_cache()
{
    cached(false).reset();
    cached(true).reset();
}

} // namespace pick_cursor

TargetCursorGuide::TargetCursorGuide(TranscriptPickController* controller, QObject* parent)
    : QObject(parent), pick(controller)
{
    if (pick)
        connect(pick, &TranscriptPickController::active_changed, this, &TargetCursorGuide::on_active);
}

// Ending in the middle of a pick must still pop the cursor, or the override would outlast the
// guide.
TargetCursorGuide::~TargetCursorGuide()
{
    if (pushed)
        QApplication::restoreOverrideCursor();
}

void TargetCursorGuide::on_active(bool active)
{
    // Checking pushed makes repeated signals harmless: a second push would need a second restore.
    if (active && !pushed) {
        QApplication::setOverrideCursor(pick_cursor::target_cursor(false));
        pushed = true;
        lit = false;
        // Esc anywhere ends the pick.
        qApp->installEventFilter(this);
    } else if (!active && pushed) {
        QApplication::restoreOverrideCursor();
        pushed = false;
        lit.reset();
        qApp->removeEventFilter(this);
    }
}

void TargetCursorGuide::attach(QWidget* widget, HitTest hit_test, PressHandler press)
{
    if (!widget)
        return;
    // Without tracking, Qt delivers move events only while a button is held, and the pointer would
    // not light on hover.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    targets.append({widget, std::move(hit_test), std::move(press)});
}

const TargetCursorGuide::Target* TargetCursorGuide::target_of(QObject* widget) const
{
    for (const Target& t : targets)
        if (t.widget == widget)
            return &t;
    return nullptr;
}

// Returns true only when the pointer changed. Moves that stay on the same side of the hit test
// skip the cursor call.
bool TargetCursorGuide::update_cursor(QWidget* widget, const QPoint& pos)
{
    const Target* t = target_of(widget);
    if (!pushed || !t || !t->hit_test)
        return false;
    const bool now = t->hit_test(pos);
    if (lit == now)
        return false;
    lit = now;
    // Replaces the top override instead of pushing another, so the single restore in on_active()
    // stays enough.
    QApplication::changeOverrideCursor(pick_cursor::target_cursor(now));
    return true;
}

// The handler decides: true swallows the press, false lets it continue to the widget.
bool TargetCursorGuide::consume_press(QWidget* widget, const QPoint& pos)
{
    const Target* t = target_of(widget);
    if (!pick || !pick->is_active() || !t || !t->press)
        return false;
    return t->press(pos);
}

bool TargetCursorGuide::eventFilter(QObject* watched, QEvent* event)
{
    if (pick && pick->is_active()) {
        // Tested before the target lookup because the application-wide filter sees keys sent to
        // objects that were never attached.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pick->cancel();
            return true;
        }
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && target_of(widget)) {
            if (event->type() == QEvent::MouseMove)
                update_cursor(widget, static_cast<QMouseEvent*>(event)->position().toPoint());
            else if (event->type() == QEvent::MouseButtonPress &&
                     consume_press(widget, static_cast<QMouseEvent*>(event)->position().toPoint()))
                return true; // the pick's click, never a selection
        }
    }
    return QObject::eventFilter(watched, event);
}
