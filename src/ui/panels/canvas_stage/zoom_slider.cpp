#include "ui/panels/canvas_stage/zoom_slider.h"

#include "core/engines/ui/zoom_math.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

ZoomSlider::ZoomSlider(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(250);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    _minus = new QPushButton(QStringLiteral("-"), this);
    _minus->setObjectName(QStringLiteral("ZoomMinusBtn"));
    _minus->setFixedSize(20, 20);
    _minus->setFocusPolicy(Qt::NoFocus);
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(zoom_math::SLIDER_MIN, zoom_math::SLIDER_MAX);
    _slider->setValue(100);
    _slider->setTickInterval(50);
    _slider->setTickPosition(QSlider::TicksBelow);
    _slider->setFocusPolicy(Qt::NoFocus);
    _plus = new QPushButton(QStringLiteral("+"), this);
    _plus->setObjectName(QStringLiteral("ZoomPlusBtn"));
    _plus->setFixedSize(20, 20);
    _plus->setFocusPolicy(Qt::NoFocus);
    _label = new QLabel(QStringLiteral("100%"), this);
    _label->setObjectName(QStringLiteral("ZoomPercentLabel"));
    _label->setMinimumWidth(44);
    layout->addWidget(_minus);
    layout->addWidget(_slider, 1);
    layout->addWidget(_plus);
    layout->addWidget(_label);

    connect(_minus, &QPushButton::clicked, this, [this]() { step(-zoom_math::SLIDER_STEP); });
    connect(_plus, &QPushButton::clicked, this, [this]() { step(zoom_math::SLIDER_STEP); });
    connect(_slider, &QSlider::valueChanged, this, [this](int value) {
        const double zoom = zoom_math::slider_to_zoom(value);
        show_percent(zoom);
        emit zoom_changed(zoom);
    });
}

int ZoomSlider::value() const { return _slider->value(); }

void ZoomSlider::step(int delta) { _slider->setValue(_slider->value() + delta); }

void ZoomSlider::set_zoom(double zoom)
{
    const QSignalBlocker block(_slider);
    _slider->setValue(zoom_math::zoom_to_slider(zoom));
    show_percent(zoom);
}

void ZoomSlider::show_percent(double zoom)
{
    _label->setText(QStringLiteral("%1%").arg(static_cast<int>(std::lround(zoom * 100.0))));
}
