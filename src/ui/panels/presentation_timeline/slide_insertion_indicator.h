#pragma once

#include <QColor>
#include <QWidget>

// The gold arrow and line showing where a dragged slide would land. Mouse
// events pass through it to the list beneath.
class SlideInsertionIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int INDICATOR_WIDTH = 10;

    explicit SlideInsertionIndicator(QWidget* parent = nullptr);

    QColor color{0xb8, 0x86, 0x0b};

protected:
    void paintEvent(QPaintEvent* event) override;
};
