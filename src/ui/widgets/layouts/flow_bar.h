#pragma once

#include <QMargins>
#include <QWidget>

class FlowLayout;

// A widget around a FlowLayout that declares height-for-width, so vertical
// and grid layouts give it the height its wrapped rows need.
class FlowBar : public QWidget
{
    Q_OBJECT
public:
    explicit FlowBar(QWidget* parent = nullptr, int h_spacing = 4, int v_spacing = 3,
                     const QMargins& margins = QMargins(0, 0, 0, 0));

    FlowLayout* flow = nullptr;

    // Appends the widget and returns it, so calls can be chained.
    QWidget* add(QWidget* widget);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // The natural one-row size of the visible items.
    QSize sizeHint() const override;
};
