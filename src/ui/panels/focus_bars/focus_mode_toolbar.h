#pragma once

#include <QWidget>

class FlowLayout;
class FocusModeColorPick;
class QFrame;
class QToolButton;

// The base of every focus bar: a dark band two rows high with the Line and
// Fill swatch pair at its left, two rows of the bar's own controls and an
// exit button at its right.
class FocusModeToolbar : public QWidget
{
    Q_OBJECT

public:
    // `Bare` builds no rows: for a bar that lays itself out.
    enum class Build { Standard, Bare };

    explicit FocusModeToolbar(QWidget* parent = nullptr, Build build = Build::Standard);

    FocusModeColorPick* color_picker = nullptr;
    QFrame* row1 = nullptr;
    QFrame* row2 = nullptr;
    QFrame* left_side_area = nullptr;
    QFrame* exit_button_area = nullptr;
    QToolButton* exit_button = nullptr;

    void set_color_picker_visible(bool visible);
    void set_color_picker_text_mode(bool is_text);
    void set_color_picker_no_fill_mode(bool no_fill);
    void set_color_picker_no_line_mode(bool no_line);
    void add_widget_to_row1(QWidget* widget);
    void add_widget_to_row2(QWidget* widget);
    void add_stretch_to_row1();
    void add_stretch_to_row2();
    void add_spacing_to_row1(int pixels);
    void add_spacing_to_row2(int pixels);

signals:
    void exit_requested();

private:
    FlowLayout* row_layout(QFrame* row) const;
};
