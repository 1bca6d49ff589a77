#include "ui/panels/start_screen/choice_split.h"

#include "ui/panels/start_screen/choice_divider.h"
#include "ui/panels/start_screen/choice_zone.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cstdlib>
#include <limits>

namespace start_screen {

ChoiceSplit::ChoiceSplit(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _effect = new QGraphicsOpacityEffect(this);
    _effect->setOpacity(0.0);
    setGraphicsEffect(_effect);
    setMaximumHeight(0);
    hide();

    _grow = new QPropertyAnimation(this, "maxHeight", this);
    _grow->setDuration(GROW_MS);
    _grow->setEasingCurve(QEasingCurve::OutCubic);
    _fade = new QPropertyAnimation(_effect, "opacity", this);
    _fade->setDuration(FADE_MS);
    _collapse = new QSequentialAnimationGroup(this);
    _collapse->addPause(COLLAPSE_DELAY_MS);
    _collapse_height = new QPropertyAnimation(this, "maxHeight");
    _collapse_height->setDuration(GROW_MS);
    _collapse_height->setEasingCurve(QEasingCurve::InCubic);
    _collapse->addAnimation(_collapse_height);

    connect(_grow, &QAbstractAnimation::finished, this, &ChoiceSplit::_after_height_animation);
    connect(_collapse, &QAbstractAnimation::finished, this, &ChoiceSplit::_after_height_animation);
}

void ChoiceSplit::add_zone(ChoiceZone* zone)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (!_zones.isEmpty()) {
        auto* divider = new ChoiceDivider(this);
        _dividers.append(divider);
        row->addWidget(divider);
    }
    zone->setParent(this);
    _zones.append(zone);
    row->addWidget(zone, 1);
}

ChoiceZone* ChoiceSplit::zone_for_key(const QString& key) const
{
    for (ChoiceZone* z : _zones) {
        if (z->key() == key)
            return z;
    }
    return nullptr;
}

ChoiceZone* ChoiceSplit::zone_at(int x) const
{
    for (ChoiceZone* z : _zones) {
        const QRect g = z->geometry();
        if (x >= g.left() && x <= g.right())
            return z;
    }
    return nullptr;
}

ChoiceZone* ChoiceSplit::zone_for_x(int x) const
{
    if (ChoiceZone* hit = zone_at(x))
        return hit;
    ChoiceZone* best = nullptr;
    int best_distance = std::numeric_limits<int>::max();
    for (ChoiceZone* z : _zones) {
        const QRect g = z->geometry();
        const int d = std::min(std::abs(x - g.left()), std::abs(x - g.right()));
        if (d < best_distance) {
            best_distance = d;
            best = z;
        }
    }
    return best;
}

void ChoiceSplit::light(ChoiceZone* zone)
{
    for (ChoiceZone* z : _zones)
        z->set_lit(z == zone);
}

void ChoiceSplit::unlight_all() { light(nullptr); }

double ChoiceSplit::opacity() const { return _effect->opacity(); }

void ChoiceSplit::grow()
{
    _open = true;
    show();
    _grow->stop();
    _fade->stop();
    _collapse->stop();
    _grow->setStartValue(maximumHeight());
    _grow->setEndValue(PANEL_H);
    _grow->start();
    _fade->setStartValue(_effect->opacity());
    _fade->setEndValue(1.0);
    _fade->start();
    for (ChoiceDivider* d : _dividers)
        d->open();
}

void ChoiceSplit::shrink()
{
    _open = false;
    unlight_all();
    _grow->stop();
    _fade->stop();
    _collapse->stop();
    for (ChoiceDivider* d : _dividers)
        d->close();
    _fade->setStartValue(_effect->opacity());
    _fade->setEndValue(0.0);
    _fade->start();
    _collapse_height->setStartValue(maximumHeight());
    _collapse_height->setEndValue(0);
    _collapse->start();
}

void ChoiceSplit::_after_height_animation()
{
    if (!_open)
        hide();
}

} // namespace start_screen
