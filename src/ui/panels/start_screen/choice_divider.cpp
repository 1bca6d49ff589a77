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
    _sequence = new QSequentialAnimationGroup(this);
    _pause = new QPauseAnimation(0);
    _anim = new QPropertyAnimation(this, "extent");
    _sequence->addAnimation(_pause);
    _sequence->addAnimation(_anim);
}

void ChoiceDivider::set_extent(double value)
{
    _extent = std::clamp(value, 0.0, 1.0);
    update();
}

void ChoiceDivider::stop() { _sequence->stop(); }

void ChoiceDivider::_run(int delay_ms, double target, int duration_ms, QEasingCurve::Type curve)
{
    stop();
    _pause->setDuration(delay_ms);
    _anim->setStartValue(_extent);
    _anim->setEndValue(target);
    _anim->setDuration(duration_ms);
    _anim->setEasingCurve(curve);
    _sequence->start();
}

void ChoiceDivider::open() { _run(OPEN_DELAY_MS, 1.0, OPEN_MS, QEasingCurve::OutCubic); }

void ChoiceDivider::close() { _run(0, 0.0, CLOSE_MS, QEasingCurve::InCubic); }

void ChoiceDivider::paintEvent(QPaintEvent*)
{
    if (_extent <= 0.0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double mid = height() / 2.0;
    const double half = mid * _extent;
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
