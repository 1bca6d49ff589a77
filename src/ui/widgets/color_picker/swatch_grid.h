#pragma once

#include "core/engines/color/swatches.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QGridLayout;
class QPushButton;

// The one grid of fixed colour swatches: the picker's 12 swatches, and the
// highlight tool's drop-down with its optional No Highlight swatch.
class SwatchGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SWATCH_SIZE = 22;

    explicit SwatchGrid(const QStringList& colors = qh::color::SWATCH_COLORS(), int columns = qh::color::SWATCH_COLUMNS,
                        int swatch_size = SWATCH_SIZE, bool clearable = false, QWidget* parent = nullptr);

    // The colour buttons in colour order.
    const QList<QPushButton*>& buttons() const { return colour_buttons; }
    // The No Highlight button, or null when the grid is not clearable.
    QPushButton* clear_button() const { return clear; }
    bool is_clear_visible() const { return clear_showing; }
    void set_clear_visible(bool visible);

signals:
    void colorPicked(const QColor& color);
    void clearPicked();

private:
    void place();

    QGridLayout* grid = nullptr;
    QList<QPushButton*> colour_buttons;
    QPushButton* clear = nullptr;
    bool clear_showing = false;
    int columns = qh::color::SWATCH_COLUMNS;
};
