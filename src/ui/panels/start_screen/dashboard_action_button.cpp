#include "ui/panels/start_screen/dashboard_action_button.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "ui/panels/start_screen/drop_paths.h"
#include "ui/widgets/start_screen/start_screen_icons.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QDragEnterEvent>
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
    setFixedSize(BTN_W, BTN_H);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setText(caption);
    set_accepts_files(accepts_files);
    start_screen::repaint_on_theme(this);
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
    draw_icon(p, m_key, icon_rect(), start_screen::face(m_selected ? ICON_SELECTED : ICON_DEFAULT));

    QFont font = p.font();
    font.setPointSizeF(8);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    font.setBold(m_selected);
    p.setFont(font);
    p.setPen(start_screen::face(m_selected ? TEXT : TEXT_MUTED));
    p.drawText(QRectF(0, 0.65 * height(), width(), 0.3 * height()), Qt::AlignCenter, m_caption);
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
    m_drag_over = false;
    update();
    if (paths.isEmpty() || !m_accepts_files || !isEnabled()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    try {
        emit files_dropped(m_key, paths);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DashboardActionButton: drop handler failed — %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

} // namespace start_screen
