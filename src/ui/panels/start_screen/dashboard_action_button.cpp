/*
 * Paints one button of the start screen and turns clicks, the Return keys and file drops into
 * signals. The focus, hover and drag handlers each record a flag, as set_selected does, and
 * paintEvent turns those flags into background, frame, icon and caption colours. The caption is
 * laid out afresh at each paint, because its font depends on the width and on the selection. A
 * drag is judged once on entry, followed by its moves, and checked again at the drop before the
 * paths are reported with the button's key.
 */
#include "ui/panels/start_screen/dashboard_action_button.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "ui/panels/start_screen/drop_paths.h"
#include "ui/widgets/start_screen/start_screen_icons.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <exception>

namespace start_screen {

namespace {
Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.dashboard_action_button"));
}

DashboardActionButton::DashboardActionButton(const QString& key, const QString& caption, bool accepts_files,
                                             QWidget* parent)
    : QAbstractButton(parent), m_key(key), m_caption(caption)
{
    // Narrower where the column is squeezed (the new-case page on a laptop
    // screen): the icon scales and the caption wraps or shrinks to fit.
    setFixedHeight(BTN_H);
    setMinimumWidth(BTN_MIN_W);
    setMaximumWidth(BTN_W);
    // A layout may squeeze the button between the two width limits, 62 to 96, while the height
    // stays fixed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Painting uses m_caption, not this text; the text is what Qt's accessibility reports as the
    // button's name.
    setText(caption);
    // The setter is used so that the member and the widget's own drop flag start out equal.
    set_accepts_files(accepts_files);
    start_screen::repaint_on_theme(this);
}

void DashboardActionButton::focusInEvent(QFocusEvent* event)
{
    // Marked unless a click gave it the keyboard: the start screen hands NEW
    // the keyboard as it opens, and the mark says so before any key.
    m_keyboard_focus = event->reason() != Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
}

// The keypad modifier is masked out because Enter on the number pad carries it. With any other
// modifier, such as Ctrl+Return, the key goes on to the base class.
void DashboardActionButton::keyPressEvent(QKeyEvent* event)
{
    // Return presses the focused button as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DashboardActionButton::set_accepts_files(bool accepts)
{
    m_accepts_files = accepts;
    setAcceptDrops(accepts);
}

void DashboardActionButton::set_selected(bool selected)
{
    m_selected = selected;
    update();
}

QSize DashboardActionButton::sizeHint() const { return {BTN_W, BTN_H}; }

QRectF DashboardActionButton::icon_rect() const
{
    // At 96 by 84 the height decides: min(51.84, 43.68) gives a side of 43.68. At the smallest
    // width, 62, the width decides and the side is 33.48.
    const double side = std::min(0.54 * width(), 0.52 * height());
    return {(width() - side) / 2.0, 0.09 * height(), side, side};
}

void DashboardActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled())
        p.setOpacity(0.35);
    const QRect r = rect();
    // The states exclude each other in this order: a drag hides the selection's background, and
    // the selection hides the hover.
    if (m_drag_over) {
        p.fillRect(r, start_screen::face(LIST_SEL));
        QPen pen(start_screen::face(SEL_BAR), 2, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 5, 5);
    } else if (m_selected) {
        p.fillRect(r, start_screen::face(BTN_SELECTED));
        p.fillRect(QRect(0, 0, 3, height()), start_screen::face(SEL_BAR));
    } else if (m_hovered) {
        p.fillRect(r, start_screen::face(BTN_HOVER));
    }
    // Reached by the keyboard, the button says so with a frame.
    if (hasFocus() && m_keyboard_focus && !m_drag_over) {
        p.setPen(QPen(start_screen::face(SEL_BAR), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5), 5, 5);
    }
    draw_icon(p, m_key, icon_rect(), start_screen::face(m_selected ? ICON_SELECTED : ICON_DEFAULT));

    const CaptionLayout caption = caption_layout();
    p.setFont(caption.font);
    p.setPen(start_screen::face(m_selected ? TEXT : TEXT_MUTED));
    // The lines stand centred on the band a one-line caption fills, kept
    // below the icon.
    const QFontMetricsF metrics(caption.font);
    const double block = caption.lines.size() * metrics.lineSpacing();
    double top = std::max(0.8 * height() - block / 2.0, icon_rect().bottom());
    for (const QString& line : caption.lines) {
        p.drawText(QRectF(0, top, width(), metrics.lineSpacing()), Qt::AlignCenter, line);
        top += metrics.lineSpacing();
    }
}

int DashboardActionButton::caption_room() const { return width() - 2 * CAPTION_INSET; }

// Tries each step from largest to smallest and returns the first that fits. A selected button
// measures in bold, so the same caption may break or shrink differently once selected.
DashboardActionButton::CaptionLayout DashboardActionButton::caption_layout() const
{
    const int room = caption_room();
    const QStringList words = m_caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont font = this->font();
    font.setBold(m_selected);
    // The look as designed first, then tighter, then smaller.
    const struct
    {
        double points;
        double spacing;
    } steps[] = {{8, 0.8}, {8, 0.3}, {7.5, 0.3}, {7, 0.2}, {6.5, 0}};
    for (const auto& step : steps) {
        font.setPointSizeF(step.points);
        font.setLetterSpacing(QFont::AbsoluteSpacing, step.spacing);
        const QFontMetrics metrics(font);
        // The whole caption on one line wins at each step, before any break is tried. The room is
        // 90 at full width and 56 at the smallest.
        if (metrics.horizontalAdvance(m_caption) <= room)
            return {font, {m_caption}};
        // Greedy breaks at spaces; a caption needing a third line, or
        // holding a word too wide alone, tries the next, smaller step.
        QStringList lines;
        bool fits = true;
        for (const QString& word : words) {
            const QString joined = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
            if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= room)
                lines.last() = joined;
            else
                lines << word;
            // Only the line just changed is measured, as earlier lines no longer grow. One word
            // wider than the room fails the whole step.
            fits = fits && metrics.horizontalAdvance(lines.last()) <= room;
        }
        if (fits && lines.size() <= 2)
            return {font, lines};
    }
    // Nothing fits even at the smallest step: the ends are elided.
    const QFontMetrics metrics(font);
    // The font still carries the last step from the loop. The first word gets a line of its own
    // and the rest share the second, each cut to the room.
    QStringList lines = words.size() > 1 ? QStringList{words.first(), words.mid(1).join(QLatin1Char(' '))}
                                         : QStringList{m_caption};
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room);
    return {font, lines};
}

void DashboardActionButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DashboardActionButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DashboardActionButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_accepts_files && isEnabled() && !local_paths(event->mimeData()).isEmpty()) {
        m_drag_over = true;
        update();
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void DashboardActionButton::dragMoveEvent(QDragMoveEvent* event)
{
    // Follows the verdict of dragEnterEvent, so the paths are not read again at each move.
    if (m_drag_over)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DashboardActionButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drag_over = false;
    update();
    event->accept();
}

void DashboardActionButton::dropEvent(QDropEvent* event)
{
    const QStringList paths = local_paths(event->mimeData());
    // Qt sends no leave event after a drop, so the mark is cleared here, before any refusal can
    // return.
    m_drag_over = false;
    update();
    if (paths.isEmpty() || !m_accepts_files || !isEnabled()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Directly connected slots run inside this emit, and an exception of theirs must not travel on
    // into Qt's event handling.
    try {
        emit files_dropped(m_key, paths);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DashboardActionButton: drop handler failed — %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

} // namespace start_screen
