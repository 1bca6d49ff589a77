/*
 * Puts a caption, a slider and a percentage text in one row and keeps the text in step with the
 * slider. The slider holds the value. When a drag or setValue changes it, its signal rewrites the
 * text before the widget's own valueChanged goes out.
 */
#include "ui/widgets/buttons/default_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

DefaultSlider::DefaultSlider(const QString& label_text, int minimum, int maximum, int initial, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->setAlignment(Qt::AlignCenter);

    label = new QLabel(label_text, this);
    // At least 30 px, and wide enough for its bold word.
    label->setMinimumWidth(30);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The words take the theme's colour: a fixed light grey could not be read on a light face.
    label->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: bold;"));

    slider = new QSlider(Qt::Horizontal, this);
    // The range comes first: a new QSlider stops at 99, so an initial 100 set before it would end
    // as 99.
    slider->setRange(minimum, maximum);
    slider->setValue(initial);
    slider->setFixedSize(100, 18);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { border: 1px solid #999; height: 4px; background: white; margin: 2px 0; }"
        "QSlider::handle:horizontal { background: #555; border: 1px solid #333; width: 10px; height: 14px;"
        " margin: -5px 0; }"));

    value_label = new QLabel(this);
    value_label->setFixedWidth(35);
    value_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    value_label->setStyleSheet(QStringLiteral("font-size: 10px;"));
    // Read back from the slider, which has clamped it: 150 in a range of 0 to 100 shows "100%".
    // The connection is made later, so construction emits nothing.
    show_value(slider->value());

    row->addWidget(label);
    row->addWidget(slider);
    row->addWidget(value_label);

    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        show_value(value);
        emit valueChanged(value);
    });
}

int DefaultSlider::value() const { return slider->value(); }

void DefaultSlider::setValue(int value)
{
    // For an unchanged value the slider emits nothing, and so neither does this widget.
    slider->setValue(value);
    show_value(slider->value());
}

void DefaultSlider::show_value(int value) { value_label->setText(QStringLiteral("%1%").arg(value)); }
