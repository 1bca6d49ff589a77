/*
 * Builds the frame the focus bars share: a dark container with, from left to right, a colour
 * picker area, two stacked rows that wrap, and an exit button whose click is sent on as
 * exit_requested. The constructor does all the building; afterwards a bar fills its rows through
 * the add methods and switches the picker's modes through the setters. In a bar built as Bare none
 * of these parts exist, so the setters and add methods do nothing there.
 */
#include "ui/panels/focus_bars/focus_mode_toolbar.h"

#include "core/runtime/translation.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace {

// Draws the exit mark in code: two diagonals from 5 to 15 on a 20 by 20 pixmap, which leaves the
// round pen ends room inside the edge. The size equals the button's icon size below.
QIcon white_cross()
{
    QPixmap pixmap(20, 20);
    // A new pixmap holds undefined pixels, so it is cleared before the strokes are painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
    p.drawLine(QPointF(15, 5), QPointF(5, 15));
    return QIcon(pixmap);
}

QFrame* make_row(QWidget* parent, bool border)
{
    auto* row = new QFrame(parent);
    // One line of 30 pixel controls plus the 5 pixel margins above and below makes exactly 40;
    // further wrapped lines need more.
    row->setMinimumHeight(40);
    row->setStyleSheet(border ? QStringLiteral("QFrame { background: transparent; border: none; "
                                               "border-bottom: 1px solid #2B2827; }")
                              : QStringLiteral("QFrame { background: transparent; border: none; }"));
    // A canvas narrower than the row's controls gets more lines, so none
    // of them sits past the window's edge.
    auto* layout = new FlowLayout(row, 10, 4);
    layout->setContentsMargins(15, 5, 15, 5);
    return row;
}

} // namespace

FocusModeToolbar::FocusModeToolbar(QWidget* parent, Build build) : QWidget(parent)
{
    // Returning here leaves the public part pointers null, and the bar gets neither a layout nor
    // the size policy below.
    if (build == Build::Bare)
        return;
    // The bar never widens the window past the screen: its rows wrap to
    // the width it is given (the PDF bar with its Bates row is that wide).
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A narrower bar wraps into more lines and needs more height, which the policy declares with
    // this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* container = new QFrame(this);
    // The style sheet below selects by this name, so its gradient and borders stay on the
    // container and are not repeated on the frames inside it.
    container->setObjectName(QStringLiteral("focus_toolbar_container"));
    // The band is dark under every theme: words without a colour of their
    // own are light on it (the light theme's would be dark on dark).
    container->setStyleSheet(QStringLiteral(
        "QFrame#focus_toolbar_container { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4A4644, "
        "stop:1 #3E3A39); border-top: 1px solid #5A5654; border-bottom: 2px solid #2B2827; }"
        "QFrame#focus_toolbar_container QPushButton, QFrame#focus_toolbar_container QToolButton,"
        " QFrame#focus_toolbar_container QLabel, QFrame#focus_toolbar_container QCheckBox { color: #ECEFF1; }"));
    outer->addWidget(container);
    auto* band = new QHBoxLayout(container);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);

    left_side_area = new QFrame(container);
    left_side_area->setObjectName(QStringLiteral("focus_toolbar_left_area"));
    left_side_area->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: none; }"));
    auto* left = new QHBoxLayout(left_side_area);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    band->addWidget(left_side_area);

    auto* right = new QWidget(container);
    right->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* rows = new QVBoxLayout(right);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    row1 = make_row(right, true);
    row2 = make_row(right, false);
    rows->addWidget(row1);
    rows->addWidget(row2);
    // Stretch 1 gives the rows the width left over by the picker area and the 50 pixel exit area.
    band->addWidget(right, 1);

    exit_button_area = new QFrame(container);
    exit_button_area->setFixedWidth(50);
    exit_button_area->setStyleSheet(
        QStringLiteral("QFrame { background: transparent; border: none; border-left: 1px solid #2B2827; }"));
    auto* exit_layout = new QVBoxLayout(exit_button_area);
    exit_layout->setContentsMargins(0, 0, 0, 0);
    exit_layout->setAlignment(Qt::AlignCenter);
    exit_button = new QToolButton(exit_button_area);
    exit_button->setFixedSize(32, 32);
    exit_button->setToolTip(qh::tr("Exit Focus Mode"));
    exit_button->setIcon(white_cross());
    exit_button->setIconSize(QSize(20, 20));
    exit_button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; "
                                              "border-radius: 4px; } QToolButton:hover { background: #ff4444; }"));
    exit_layout->addWidget(exit_button);
    band->addWidget(exit_button_area);
    connect(exit_button, &QToolButton::clicked, this, &FocusModeToolbar::exit_requested);

    color_picker = new FocusModeColorPick(left_side_area);
    left->addWidget(color_picker);
}

FlowLayout* FocusModeToolbar::row_layout(QFrame* row) const
{
    // Null for a null row and also for a row whose layout is not a FlowLayout, so callers need to
    // test only this result.
    return row ? qobject_cast<FlowLayout*>(row->layout()) : nullptr;
}

void FocusModeToolbar::set_color_picker_visible(bool visible)
{
    // Hides the whole left area and not only the picker, so the rows gain its width.
    if (left_side_area)
        left_side_area->setVisible(visible);
}

void FocusModeToolbar::set_color_picker_text_mode(bool is_text)
{
    if (color_picker)
        color_picker->set_text_mode(is_text);
}

void FocusModeToolbar::set_color_picker_no_fill_mode(bool no_fill)
{
    if (color_picker)
        color_picker->set_no_fill_mode(no_fill);
}

void FocusModeToolbar::set_color_picker_no_line_mode(bool no_line)
{
    if (color_picker)
        color_picker->set_no_line_mode(no_line);
}

void FocusModeToolbar::add_widget_to_row1(QWidget* widget)
{
    // In a Bare bar the widget is neither placed nor given a new parent, so it stays with its
    // caller.
    if (FlowLayout* l = row_layout(row1))
        l->addWidget(widget);
}

void FocusModeToolbar::add_widget_to_row2(QWidget* widget)
{
    if (FlowLayout* l = row_layout(row2))
        l->addWidget(widget);
}

// The rows fill from the left: what follows the last control is empty.
void FocusModeToolbar::add_stretch_to_row1() {}

void FocusModeToolbar::add_stretch_to_row2() {}

void FocusModeToolbar::add_spacing_to_row1(int pixels)
{
    // The spacer is created only once a layout is found, and that layout then owns it.
    if (FlowLayout* l = row_layout(row1))
        l->addItem(new QSpacerItem(pixels, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void FocusModeToolbar::add_spacing_to_row2(int pixels)
{
    if (FlowLayout* l = row_layout(row2))
        l->addItem(new QSpacerItem(pixels, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
}
