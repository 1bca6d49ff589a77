/*
 * Builds a row of minus button, slider, plus button and percent label, and converts between the
 * slider's whole-number position and a zoom factor through zoom_math. Dragging, the two buttons
 * and step() all end in the slider's valueChanged signal, whose handler updates the label and
 * emits zoom_changed. set_zoom() works in the other direction: it moves the slider with its
 * signals blocked, so a factor pushed in from outside is not sent back out.
 */
#include "ui/panels/canvas_stage/zoom_slider.h"

#include "core/engines/ui/zoom_math.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

ZoomSlider::ZoomSlider(QWidget* parent) : QWidget(parent)
{
    // Full width where the row has room, shorter on a narrow window.
    setMinimumWidth(150);
    setMaximumWidth(250);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_minus = new QPushButton(QStringLiteral("-"), this);
    m_minus->setObjectName(QStringLiteral("ZoomMinusBtn"));
    m_minus->setFixedSize(20, 20);
    m_minus->setFocusPolicy(Qt::NoFocus);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(zoom_math::SLIDER_MIN, zoom_math::SLIDER_MAX);
    m_slider->setValue(100);
    m_slider->setTickInterval(50);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_plus = new QPushButton(QStringLiteral("+"), this);
    m_plus->setObjectName(QStringLiteral("ZoomPlusBtn"));
    m_plus->setFixedSize(20, 20);
    m_plus->setFocusPolicy(Qt::NoFocus);
    m_label = new QLabel(QStringLiteral("100%"), this);
    m_label->setObjectName(QStringLiteral("ZoomPercentLabel"));
    QFont small = m_label->font();
    small.setPixelSize(11);
    m_label->setFont(small);
    // Wide enough for the largest factor, "1000%", at that size.
    m_label->setMinimumWidth(std::max(35, QFontMetrics(small).horizontalAdvance(QStringLiteral("1000%")) + 2));
    // 20 px buttons: the theme's button padding would leave their sign no room.
    for (QPushButton* sign : {m_minus, m_plus})
        sign->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    layout->addWidget(m_minus);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_plus);
    layout->addWidget(m_label);

    connect(m_minus, &QPushButton::clicked, this, [this]() { step(-zoom_math::SLIDER_STEP); });
    connect(m_plus, &QPushButton::clicked, this, [this]() { step(zoom_math::SLIDER_STEP); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        const double zoom = zoom_math::slider_to_zoom(value);
        show_percent(zoom);
        emit zoom_changed(zoom);
    });
}

int ZoomSlider::value() const { return m_slider->value(); }

// QSlider keeps its value inside the range, so a step past an end stops there. If the value does
// not change, valueChanged stays silent and no zoom_changed goes out.
void ZoomSlider::step(int delta) { m_slider->setValue(m_slider->value() + delta); }

void ZoomSlider::set_zoom(double zoom)
{
    const QSignalBlocker block(m_slider);
    m_slider->setValue(zoom_math::zoom_to_slider(zoom));
    // The blocked handler would have written the label, so it is done here, from the factor
    // itself.
    show_percent(zoom);
}

void ZoomSlider::show_percent(double zoom)
{
    // Rounds to the nearest whole percent: 0.257 becomes 25.7 and shows as 26%.
    m_label->setText(QStringLiteral("%1%").arg(static_cast<int>(std::lround(zoom * 100.0))));
}
