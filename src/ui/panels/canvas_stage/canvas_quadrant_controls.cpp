#include "ui/panels/canvas_stage/canvas_quadrant_controls.h"

#include "ui/widgets/inputs/labeled_input.h"

#include <QGridLayout>
#include <QLineEdit>

CanvasQuadrantControls::CanvasQuadrantControls(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(0, 0, 0, 0);
    h_input = new LabeledInput(QStringLiteral("H:"), {}, this);
    x_input = new LabeledInput(QStringLiteral("X:"), {}, this);
    w_input = new LabeledInput(QStringLiteral("W:"), {}, this);
    y_input = new LabeledInput(QStringLiteral("Y:"), {}, this);
    for (LabeledInput* input : {h_input, x_input, w_input, y_input}) {
        input->lineEdit()->setFixedSize(45, 18);
        input->lineEdit()->setAlignment(Qt::AlignCenter);
    }
    grid->addWidget(h_input, 0, 0);
    grid->addWidget(x_input, 0, 1);
    grid->addWidget(w_input, 1, 0);
    grid->addWidget(y_input, 1, 1);
}
