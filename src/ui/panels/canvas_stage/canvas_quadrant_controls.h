#pragma once

#include <QWidget>

class LabeledInput;

// The H/X (top) and W/Y (bottom) fields of the bottom control row.
class CanvasQuadrantControls : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasQuadrantControls(QWidget* parent = nullptr);

    LabeledInput* h_input = nullptr;
    LabeledInput* x_input = nullptr;
    LabeledInput* w_input = nullptr;
    LabeledInput* y_input = nullptr;
};
