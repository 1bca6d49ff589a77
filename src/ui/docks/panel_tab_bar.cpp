/*
 * Paints a group's tabs and turns left-button gestures on them into signals. A press picks one of
 * three modes by position: the band above the tabs resizes, a tab drags its panel, and the empty
 * rest drags the whole group. Moves then feed that mode, and finish closes it on release, or on
 * the first move that shows the release was missed. Painting and hit-testing both take their
 * rectangles from tab_rects, so a click lands on the tab drawn there.
 */
#include "ui/docks/panel_tab_bar.h"

#include "ui/widgets/theme/centre_look.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A title too wide for its squeezed tab ends in an ellipsis rather than
// being cut off at the tab's edges.
QString fitted_title(const QString& title, const QFont& font, int tab_width)
{
    // A squeezed tab can be narrower than its two paddings; the clamp keeps the room for text from
    // going negative.
    return QFontMetrics(font).elidedText(title, Qt::ElideRight,
                                         std::max(0, tab_width - 2 * PanelTabBar::TIGHT_PADDING));
}

} // namespace

PanelTabBar::Face PanelTabBar::face(bool light)
{
    if (light)
        return {{0xe1, 0xe4, 0xe8}, {0xd3, 0xd7, 0xdc}, {0xf4, 0xf5, 0xf7},
                {0x3c, 0x41, 0x48}, {0x11, 0x13, 0x16}, {0xc4, 0xc8, 0xce}};
    return {{42, 42, 42}, {58, 58, 58}, {74, 74, 74}, {210, 210, 210}, {255, 255, 255}, {70, 70, 70}};
}

PanelTabBar::PanelTabBar(QWidget* parent) : QWidget(parent)
{
    // Moves must arrive with no button held, or the resize cursor could not follow a hovering
    // pointer.
    setMouseTracking(true);
    setFixedHeight(HEIGHT);
    // Only colours depend on the theme flag, so a repaint is enough.
    centre_look::follow(this, [this](bool light) {
        m_light = light;
        update();
    });
}

void PanelTabBar::set_active(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void PanelTabBar::add_tab(const QString& key, const QString& title)
{
    if (keys().contains(key))
        return;
    m_tabs.append({key, title});
    // The first tab becomes current without tab_selected; PanelGroup::add_panel compares the
    // current key afterwards and shows the page itself.
    if (!m_current)
        m_current = key;
    updateGeometry();
    update();
}

void PanelTabBar::remove_tab(const QString& key)
{
    const auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const Tab& t) { return t.key == key; });
    if (it == m_tabs.end())
        return;
    m_tabs.erase(it);
    if (m_current == key) {
        // The front passes to the first tab left, not to a neighbour. Removing the last tab leaves
        // no current key and emits nothing.
        m_current.reset();
        if (!m_tabs.isEmpty()) {
            m_current = m_tabs.first().key;
            emit tab_selected(*m_current);
        }
    }
    updateGeometry();
    update();
}

QStringList PanelTabBar::keys() const
{
    QStringList out;
    for (const Tab& t : m_tabs)
        out << t.key;
    return out;
}

std::optional<QString> PanelTabBar::title_for(const QString& key) const
{
    for (const Tab& t : m_tabs)
        if (t.key == key)
            return t.title;
    return std::nullopt;
}

void PanelTabBar::set_current(const QString& key)
{
    // Choosing the tab already in front is a no-op, so pressing it again does not emit
    // tab_selected.
    if (!keys().contains(key) || m_current == key)
        return;
    m_current = key;
    emit tab_selected(key);
    update();
}

QFont PanelTabBar::title_font(bool in_front) const
{
    QFont f = font();
    f.setBold(in_front);
    return f;
}

// Measured bold: any tab may come to the front.
int PanelTabBar::tab_width(const QString& title) const
{
    return std::max(TAB_MIN_WIDTH, QFontMetrics(title_font(true)).horizontalAdvance(title) + 2 * TAB_PADDING);
}

QList<QRect> PanelTabBar::natural_rects() const
{
    QList<QRect> rects;
    int x = 0;
    for (const Tab& t : m_tabs) {
        const int w = tab_width(t.title);
        // Tabs sit at the bottom of the strip, leaving the band of HEIGHT - TAB_HEIGHT above them
        // for the seam.
        rects << QRect(x, HEIGHT - TAB_HEIGHT, w, TAB_HEIGHT);
        x += w;
    }
    return rects;
}

QList<QRect> PanelTabBar::tab_rects() const
{
    QList<QRect> rects = natural_rects();
    // QRect::right() is x + width - 1, so one is added to get the full width.
    const int natural = rects.isEmpty() ? 0 : rects.last().right() + 1;
    if (natural <= width() || width() <= 0)
        return rects;
    int front = -1;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_current == m_tabs[i].key)
            front = i;
    // The front tab keeps its natural width, capped at the strip, and the others share the rest in
    // proportion. With widths 100, 120 and 80 in a 240 pixel strip and the second in front, it
    // keeps 120 and the others get 100 * 120 / 180 = 66 and 80 * 120 / 180 = 53. Division rounds
    // down, so a pixel or so may stay empty at the end. A tab squeezed to zero width can't be hit.
    const int front_width = front >= 0 ? std::min(rects[front].width(), width()) : 0;
    const int others = natural - (front >= 0 ? rects[front].width() : 0);
    const int left = width() - front_width;
    int x = 0;
    for (int i = 0; i < rects.size(); ++i) {
        const int w = i == front ? front_width : (others > 0 ? rects[i].width() * left / others : 0);
        rects[i] = QRect(x, HEIGHT - TAB_HEIGHT, w, TAB_HEIGHT);
        x += w;
    }
    return rects;
}

QRect PanelTabBar::tab_rect(const QString& key) const
{
    const QList<QRect> rects = tab_rects();
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].key == key)
            return rects[i];
    return {};
}

std::optional<QString> PanelTabBar::tab_at(const QPoint& point) const
{
    const QList<QRect> rects = tab_rects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point))
            return m_tabs[i].key;
    return std::nullopt;
}

QSize PanelTabBar::sizeHint() const
{
    // Natural widths, not squeezed ones, so the hint does not depend on the width the strip has
    // now.
    const QList<QRect> rects = natural_rects();
    const int w = rects.isEmpty() ? TAB_MIN_WIDTH : rects.last().x() + rects.last().width() - 1;
    return {w, HEIGHT};
}

// Wide enough for the widest title, in bold, to show in full as the front tab; the other tabs may
// shrink to nothing.
QSize PanelTabBar::minimumSizeHint() const
{
    const QFontMetrics metrics(title_font(true));
    int widest = 0;
    for (const Tab& t : m_tabs)
        widest = std::max(widest, metrics.horizontalAdvance(t.title));
    return {widest + 2 * TIGHT_PADDING, HEIGHT};
}

void PanelTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    emit pressed();
    // Kept in global coordinates because the strip itself can move under the pointer during a drag
    // or a resize.
    m_press_global = event->globalPosition().toPoint();
    m_last_global = m_press_global;
    m_dragging = false;
    if (event->position().y() < HEIGHT - TAB_HEIGHT) {
        // Pressed a few pixels below the seam: a resize, never a tear-off.
        m_mode = Mode::Seam;
        m_pressed_key.clear();
        emit seam_pressed();
    } else if (const auto key = tab_at(event->position().toPoint())) {
        m_mode = Mode::Tab;
        m_pressed_key = *key;
        // Selected on press rather than release, so a tab is already in front when its drag
        // starts.
        set_current(*key);
    } else {
        m_mode = Mode::Group;
        m_pressed_key.clear();
    }
    event->accept();
}

void PanelTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mode == Mode::None) {
        // The band above the tabs reads as the seam it continues.
        if (event->position().y() < HEIGHT - TAB_HEIGHT)
            setCursor(Qt::SplitVCursor);
        else
            unsetCursor();
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The offset is the total since the press, not a step, because PanelGroup subtracts it from
    // the height it noted at seam_pressed. Pressed at y 500 on a 300 pixel group, a move to 520
    // asks for 280 and a move back to 510 asks for 290.
    if (m_mode == Mode::Seam) {
        if (event->buttons() & Qt::LeftButton)
            emit seam_dragged(int(event->globalPosition().y()) - m_press_global.y());
        else
            m_mode = Mode::None;
        event->accept();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The window system can keep a release from us (a window moved under a
    // held button): the first move with the button up ends the gesture
    // where the button was last seen held.
    if (event->spontaneous() && !(event->buttons() & Qt::LeftButton)) {
        // Moves sent by the application itself are not spontaneous and do not end the gesture this
        // way.
        finish(m_dragging ? m_last_global : global);
        event->accept();
        return;
    }
    m_last_global = global;
    if (!m_dragging) {
        // Horizontal and vertical travel are added: 3 right and 2 down count as 5. Below the
        // threshold the press stays a plain click.
        if ((global - m_press_global).manhattanLength() < DRAG_THRESHOLD) {
            event->accept();
            return;
        }
        // Set before the start signal, so a move handled while that signal is being served does
        // not start the drag twice.
        m_dragging = true;
        if (m_mode == Mode::Tab)
            emit tab_drag_started(m_pressed_key, global);
        else
            emit group_drag_started(global);
    }
    // The strip may have been moved to another group by the start.
    if (m_mode == Mode::Tab)
        emit tab_drag_moved(m_pressed_key, global);
    else if (m_mode == Mode::Group)
        emit group_drag_moved(global);
    event->accept();
}

void PanelTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_mode == Mode::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    finish(event->globalPosition().toPoint());
    event->accept();
}

// Takes over a tab drag already under way. With m_dragging set, the threshold and tab_drag_started
// are skipped, and the next move emits tab_drag_moved from this strip.
void PanelTabBar::adopt_drag(const QString& key, const QPoint& global)
{
    m_mode = Mode::Tab;
    m_pressed_key = key;
    m_press_global = global;
    m_last_global = global;
    m_dragging = true;
}

void PanelTabBar::leaveEvent(QEvent* event)
{
    if (m_mode == Mode::None)
        unsetCursor();
    QWidget::leaveEvent(event);
}

void PanelTabBar::finish(const QPoint& global)
{
    // The gesture is copied and cleared before anything is emitted, so a handler that brings
    // events back to this strip finds it idle and the release is reported once.
    const Mode mode = m_mode;
    const QString key = m_pressed_key;
    const bool dragging = m_dragging;
    m_mode = Mode::None;
    m_pressed_key.clear();
    m_dragging = false;
    if (!dragging || mode == Mode::Seam)
        return;
    if (mode == Mode::Tab)
        emit tab_drag_released(key, global);
    else
        emit group_drag_released(global);
}

void PanelTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Face f = face(m_light);
    p.fillRect(rect(), f.bg);
    const QList<QRect> rects = tab_rects();
    QRect current_rect;
    int current_index = -1;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_current == m_tabs[i].key) {
            current_rect = rects[i];
            current_index = i;
            // The current tab is left for last, to be painted over its neighbours and the base
            // line.
            continue;
        }
        p.fillRect(rects[i], f.tab_bg);
        const QFont plain = title_font(false);
        p.setFont(plain);
        p.setPen(f.text);
        p.drawText(rects[i], Qt::AlignCenter, fitted_title(m_tabs[i].title, plain, rects[i].width()));
    }
    const int y = height() - 1;
    // While active, this line closes the top of the outline whose other three sides GroupContent
    // paints, which is why PanelGroup sets both active together.
    p.setPen(QPen(m_active ? glow() : f.divider, 1));
    if (current_index >= 0) {
        // The line breaks under the current tab, so that tab opens onto its page.
        if (current_rect.x() > 0)
            p.drawLine(0, y, current_rect.x(), y);
        p.drawLine(current_rect.x() + current_rect.width(), y, width(), y);
        QPainterPath shape;
        const QRectF r(current_rect);
        shape.moveTo(r.left(), r.bottom() + 1);
        shape.lineTo(r.left(), r.top());
        shape.lineTo(r.right() + 1 - CORNER_RADIUS, r.top());
        shape.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + CORNER_RADIUS);
        shape.lineTo(r.right() + 1, r.bottom() + 1);
        // Only the copy is closed: the glow strokes the open shape and so draws no edge along the
        // tab's bottom. Just the top right corner is rounded.
        QPainterPath fill = shape;
        fill.closeSubpath();
        p.fillPath(fill, f.tab_bg_selected);
        if (m_active) {
            p.setPen(QPen(glow(), GLOW_WIDTH));
            p.drawPath(shape);
        }
        const QFont bold = title_font(true);
        p.setFont(bold);
        p.setPen(f.text_selected);
        p.drawText(current_rect, Qt::AlignCenter,
                   fitted_title(m_tabs[current_index].title, bold, current_rect.width()));
    } else {
        p.drawLine(0, y, width(), y);
    }
}
