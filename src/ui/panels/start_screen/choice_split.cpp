/*
 * Lays drop targets side by side with a divider between neighbours, and opens or closes the whole
 * band by animating its maximum height and its opacity. grow and shrink each record the wanted
 * state in m_open, stop what is running and start from the current values, so one can interrupt
 * the other smoothly. The zone lookups turn an x position into a target, which light then
 * highlights alone.
 */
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
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(0.0);
    setGraphicsEffect(m_effect);
    // The band must start at zero: grow animates from the current maximum height, and Qt's default
    // for that is practically unlimited.
    setMaximumHeight(0);
    hide();

    m_grow = new QPropertyAnimation(this, "maxHeight", this);
    m_grow->setDuration(GROW_MS);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    m_fade = new QPropertyAnimation(m_effect, "opacity", this);
    m_fade->setDuration(FADE_MS);
    m_collapse = new QSequentialAnimationGroup(this);
    // Lets the fade run ahead: it ends after 160 ms, while the height shrinks from 120 to 340 ms.
    m_collapse->addPause(COLLAPSE_DELAY_MS);
    m_collapse_height = new QPropertyAnimation(this, "maxHeight");
    m_collapse_height->setDuration(GROW_MS);
    m_collapse_height->setEasingCurve(QEasingCurve::InCubic);
    m_collapse->addAnimation(m_collapse_height);

    connect(m_grow, &QAbstractAnimation::finished, this, &ChoiceSplit::after_height_animation);
    connect(m_collapse, &QAbstractAnimation::finished, this, &ChoiceSplit::after_height_animation);
}

void ChoiceSplit::add_zone(ChoiceZone* zone)
{
    // The cast relies on the constructor having installed a QHBoxLayout; another layout type there
    // would break it.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The first zone gets no divider, so three zones have two.
    if (!m_zones.isEmpty()) {
        auto* divider = new ChoiceDivider(this);
        m_dividers.append(divider);
        row->addWidget(divider);
    }
    zone->setParent(this);
    m_zones.append(zone);
    row->addWidget(zone, 1);
}

ChoiceZone* ChoiceSplit::zone_for_key(const QString& key) const
{
    for (ChoiceZone* z : m_zones) {
        if (z->key() == key)
            return z;
    }
    return nullptr;
}

ChoiceZone* ChoiceSplit::zone_at(int x) const
{
    for (ChoiceZone* z : m_zones) {
        const QRect g = z->geometry();
        // QRect::right() is the last column inside, so a zone 100 wide at 0 covers 0 to 99. Over a
        // divider no zone matches.
        if (x >= g.left() && x <= g.right())
            return z;
    }
    return nullptr;
}

// Falls back to the nearest edge, so a point over a divider still finds a target. With zones at 0
// to 99 and 111 to 210, x = 104 is 5 from the first and 7 from the second; at 105 both are 6 away
// and the strict comparison keeps the first. Null comes back only when there are no zones.
ChoiceZone* ChoiceSplit::zone_for_x(int x) const
{
    if (ChoiceZone* hit = zone_at(x))
        return hit;
    ChoiceZone* best = nullptr;
    int best_distance = std::numeric_limits<int>::max();
    for (ChoiceZone* z : m_zones) {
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
    // At most one zone stays lit; null matches none and so darkens them all.
    for (ChoiceZone* z : m_zones)
        z->set_lit(z == zone);
}

void ChoiceSplit::unlight_all() { light(nullptr); }

double ChoiceSplit::opacity() const { return m_effect->opacity(); }

void ChoiceSplit::grow()
{
    m_open = true;
    show();
    m_grow->stop();
    m_fade->stop();
    m_collapse->stop();
    m_grow->setStartValue(maximumHeight());
    m_grow->setEndValue(PANEL_H);
    m_grow->start();
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(1.0);
    m_fade->start();
    for (ChoiceDivider* d : m_dividers)
        d->open();
}

void ChoiceSplit::shrink()
{
    // Cleared before the collapse starts, because after_height_animation reads it at the end to
    // decide on hiding.
    m_open = false;
    unlight_all();
    m_grow->stop();
    m_fade->stop();
    m_collapse->stop();
    for (ChoiceDivider* d : m_dividers)
        d->close();
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
    m_collapse_height->setStartValue(maximumHeight());
    m_collapse_height->setEndValue(0);
    m_collapse->start();
}

void ChoiceSplit::after_height_animation()
{
    // Both height animations end here; after a grow the band is open and must stay visible.
    if (!m_open)
        hide();
}

} // namespace start_screen
