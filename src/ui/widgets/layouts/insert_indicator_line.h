#pragma once

#include <QFrame>

// The green bar that marks where a dragged row will be inserted. The owner
// sizes it, centres it on the insertion line and shows or hides it; it never
// takes mouse presses from the rows beneath it.
class InsertIndicatorLine : public QFrame
{
    Q_OBJECT
public:
    explicit InsertIndicatorLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
