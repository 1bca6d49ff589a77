/*
 * Paints a frameless, input-transparent window in one of two looks, a filled zone with a frame or
 * a solid bar. show_at and show_line set the mode, then share place, which moves, shows and
 * repaints it.
 */
#include "ui/docks/dock_preview_overlay.h"

#include <QPainter>

DockPreviewOverlay::DockPreviewOverlay()
    : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                  Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("DockPreviewOverlay"));
}

void DockPreviewOverlay::show_at(const QRect& global)
{
    m_line_mode = false;
    place(global);
}

void DockPreviewOverlay::show_line(const QRect& global)
{
    m_line_mode = true;
    place(global);
}

void DockPreviewOverlay::place(const QRect& global)
{
    setGeometry(global);
    show();
    raise();
    // An unchanged rectangle causes no repaint by itself, even if the mode changed.
    update();
}

void DockPreviewOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_line_mode) {
        p.fillRect(rect(), border());
        return;
    }
    p.fillRect(rect(), fill());
    p.setPen(QPen(border(), 4));
    // The 4-pixel pen straddles its path, so an inset of 2 keeps the whole stroke inside.
    p.drawRect(rect().adjusted(2, 2, -2, -2));
}
