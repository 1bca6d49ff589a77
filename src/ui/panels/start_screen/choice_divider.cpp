/*
 * Paints a vertical line whose length follows m_extent and animates that value. open and close
 * both go through run, which restarts one shared sequence of a pause and a property animation. The
 * animation writes the extent property, so each step passes through set_extent and asks for a
 * repaint.
 */
#include "ui/panels/start_screen/choice_divider.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <algorithm>

namespace start_screen {

namespace {
const QColor RULE(0x5a, 0xa9, 0xe6);
}

ChoiceDivider::ChoiceDivider(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(WIDTH);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Made once and reused: a pause (zero when closing) then the extent.
    m_sequence = new QSequentialAnimationGroup(this);
    // Created without a parent because the group takes ownership in addAnimation, as it does of
    // m_anim.
    m_pause = new QPauseAnimation(0);
    m_anim = new QPropertyAnimation(this, "extent");
    m_sequence->addAnimation(m_pause);
    m_sequence->addAnimation(m_anim);
}

void ChoiceDivider::set_extent(double value)
{
    m_extent = std::clamp(value, 0.0, 1.0);
    update();
}

void ChoiceDivider::stop() { m_sequence->stop(); }

void ChoiceDivider::run(int delay_ms, double target, int duration_ms, QEasingCurve::Type curve)
{
    stop();
    m_pause->setDuration(delay_ms);
    // Starts from the present extent, so closing a line that is only 0.4 open shrinks it from
    // there without a jump.
    m_anim->setStartValue(m_extent);
    m_anim->setEndValue(target);
    m_anim->setDuration(duration_ms);
    m_anim->setEasingCurve(curve);
    m_sequence->start();
}

void ChoiceDivider::open() { run(OPEN_DELAY_MS, 1.0, OPEN_MS, QEasingCurve::OutCubic); }

void ChoiceDivider::close() { run(0, 0.0, CLOSE_MS, QEasingCurve::InCubic); }

void ChoiceDivider::paintEvent(QPaintEvent*)
{
    if (m_extent <= 0.0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double mid = height() / 2.0;
    // With a height of 112 and an extent of 0.5, mid is 56 and half is 28, so the line runs from
    // 28 to 84.
    const double half = mid * m_extent;
    const double x = width() / 2.0;
    QLinearGradient g(QPointF(x, mid - half), QPointF(x, mid + half));
    QColor clear = RULE;
    clear.setAlpha(0);
    g.setColorAt(0.0, clear);
    g.setColorAt(0.5, RULE);
    g.setColorAt(1.0, clear);
    p.setPen(QPen(QBrush(g), 1));
    p.drawLine(QPointF(x, mid - half), QPointF(x, mid + half));
}

} // namespace start_screen
