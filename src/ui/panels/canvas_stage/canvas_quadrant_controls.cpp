#include "ui/panels/canvas_stage/canvas_quadrant_controls.h"

#include "ui/widgets/inputs/labeled_input.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>

CanvasQuadrantControls::CanvasQuadrantControls(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(0, 0, 0, 0);
    h_input = new LabeledInput(QStringLiteral("H:"), {}, this);
    x_input = new LabeledInput(QStringLiteral("X:"), {}, this);
    w_input = new LabeledInput(QStringLiteral("W:"), {}, this);
    y_input = new LabeledInput(QStringLiteral("Y:"), {}, this);
    // Wide enough for a signed position with two decimals in the field's
    // own bold font: narrower, the line edit scrolls and hides the sign.
    x_input->lineEdit()->ensurePolished();
    const QFontMetrics metrics(x_input->lineEdit()->font());
    const int width = std::max(45, metrics.horizontalAdvance(QStringLiteral("-00000.00")) + 12);
    for (LabeledInput* input : {h_input, x_input, w_input, y_input}) {
        input->lineEdit()->setFixedSize(width, 18);
        input->lineEdit()->setAlignment(Qt::AlignCenter);
    }
    grid->addWidget(h_input, 0, 0);
    grid->addWidget(x_input, 0, 1);
    grid->addWidget(w_input, 1, 0);
    grid->addWidget(y_input, 1, 1);
}
