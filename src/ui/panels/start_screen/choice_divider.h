/*
 * Declares a narrow widget that exposes its extent as a Qt property, so an animation can drive it
 * by name while open, close and stop steer the run.
 */
#pragma once

#include <QEasingCurve>
#include <QWidget>

class QPauseAnimation;
class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace start_screen {

// The thin rule between two drop targets; grows from its centre.
class ChoiceDivider : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double extent READ extent WRITE set_extent)
public:
    static constexpr int WIDTH = 11;
    static constexpr int CLOSE_MS = 120;
    // Only opening waits; close runs with a pause of zero.
    static constexpr int OPEN_DELAY_MS = 130;
    static constexpr int OPEN_MS = 260;

    explicit ChoiceDivider(QWidget* parent = nullptr);

    double extent() const { return m_extent; }
    void set_extent(double value);
    void open();
    void close();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(int delay_ms, double target, int duration_ms, QEasingCurve::Type curve);

    // Share of the full height, held between 0 and 1 by set_extent. At 0 nothing is painted.
    double m_extent = 0.0;
    QPauseAnimation* m_pause = nullptr;
    QSequentialAnimationGroup* m_sequence = nullptr;
    // Owned by m_sequence, like m_pause.
    QPropertyAnimation* m_anim = nullptr;
};

} // namespace start_screen
