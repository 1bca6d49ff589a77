#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

// The zoom control of the bottom row: minus, a 0..200 slider, plus and the
// percent label. 0..100 covers 10 %..100 %, 100..200 covers 100 %..1000 %.
class ZoomSlider : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomSlider(QWidget* parent = nullptr);

    QSlider* slider() const { return m_slider; }
    QLabel* percent_label() const { return m_label; }
    QPushButton* minus_button() const { return m_minus; }
    QPushButton* plus_button() const { return m_plus; }
    int value() const;
    void step(int delta);
    // Shows a factor without announcing it.
    void set_zoom(double zoom);

signals:
    void zoom_changed(double zoom);

private:
    void show_percent(double zoom);

    QSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_minus = nullptr;
    QPushButton* m_plus = nullptr;
};
