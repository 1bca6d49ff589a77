#pragma once

#include <QList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace start_screen {

class ChoiceDivider;
class ChoiceZone;

// The band of drop targets that grows in place of the drop zone's title
// while files are dragged over it.
class ChoiceSplit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int maxHeight READ max_height WRITE set_max_height)
public:
    static constexpr int PANEL_H = 112;
    static constexpr int GROW_MS = 220;
    static constexpr int FADE_MS = 160;
    static constexpr int COLLAPSE_DELAY_MS = 120;

    explicit ChoiceSplit(QWidget* parent = nullptr);

    void add_zone(ChoiceZone* zone);
    const QList<ChoiceZone*>& zones() const { return m_zones; }
    const QList<ChoiceDivider*>& dividers() const { return m_dividers; }
    ChoiceZone* zone_for_key(const QString& key) const;

    // The target whose extent (edges included) holds x, in band coordinates.
    ChoiceZone* zone_at(int x) const;
    // zone_at, else the target with the nearest edge, leftmost on a tie.
    ChoiceZone* zone_for_x(int x) const;
    void light(ChoiceZone* zone);
    void unlight_all();

    void grow();
    void shrink();
    bool is_open() const { return m_open; }

    int max_height() const { return maximumHeight(); }
    void set_max_height(int value) { setMaximumHeight(value); }
    double opacity() const;

private:
    void after_height_animation();

    QList<ChoiceZone*> m_zones;
    QList<ChoiceDivider*> m_dividers;
    bool m_open = false;
    QGraphicsOpacityEffect* m_effect = nullptr;
    QPropertyAnimation* m_grow = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    QSequentialAnimationGroup* m_collapse = nullptr;
    QPropertyAnimation* m_collapse_height = nullptr;
};

} // namespace start_screen
