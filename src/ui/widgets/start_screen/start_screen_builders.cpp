/*
 * Builds the start screen's controls and gives each a style sheet written in the dark palette
 * colours. Nearly all of them hand that sheet to set_sheet, which keeps the dark text on the
 * widget and redraws it in the colours of the theme in force. A variant is made from a finished
 * control by taking its dark sheet, adding rules and setting the sum again. The spin box stands
 * apart, as its sheet also names image files that differ between themes. A control made with a
 * null parent belongs to the caller until it is given one.
 */
#include "ui/widgets/start_screen/start_screen_builders.h"

#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"
#include "ui/widgets/buttons/setup_check.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"
#include "ui/widgets/theme/centre_look.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

namespace start_screen {

namespace {

// Turns a palette constant into a QString, the type that the multi-argument form of arg below
// takes.
QString c(const char* colour) { return QString::fromLatin1(colour); }

// The common base of the push buttons here. The sheet must be in dark colours, since set_sheet
// stores it as the source for both themes.
QPushButton* button(const QString& text, const QString& sheet, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    start_screen::set_sheet(b, sheet);
    return b;
}

} // namespace

QLineEdit* styled_input(const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    // The focus rule changes the border's colour but not its width, so the text does not shift
    // when the field gains focus.
    start_screen::set_sheet(edit,
                            QStringLiteral(
                                "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                                " padding: 6px 10px; font-size: 12px; }"
                                "QLineEdit:focus { border: 1px solid %4; }")
                                .arg(c(INPUT_BG), c(TEXT), c(INPUT_BORDER), c(INPUT_FOCUS)));
    return edit;
}

QPushButton* accent_btn(const QString& text, QWidget* parent)
{
    // The focus ring adds 2 px on each side and the padding drops by the same amount: 7 becomes 5
    // + 2 and 20 becomes 18 + 2. Change one of these numbers and the other must follow. The text
    // is the word white, not a hexadecimal colour, so the theme conversion leaves it as it is. The
    // disabled rule stands last and so wins over the equally specific rules before it.
    return button(text,
                  QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                 " padding: 7px 20px; font-size: 12px; font-weight: 600; }"
                                 "QPushButton:hover { background: %2; }"
                                 "QPushButton:pressed { background: #006cbf; }"
                                 // Reached by Tab, the button is ringed; the padding gives way so
                                 // the button keeps its size.
                                 "QPushButton:focus { border: 2px solid %5; padding: 5px 18px; }"
                                 "QPushButton:disabled { background: %3; color: %4; }")
                      .arg(c(ACCENT_BTN), c(ACCENT_BTN_HOV), c(INPUT_BG), c(TEXT_MUTED), c(TEXT)),
                  parent);
}

QPushButton* action_btn(const QString& text, QWidget* parent)
{
    // The new rule is added to the dark sheet, not to styleSheet(). Under the light theme the
    // latter already holds light colours, which would then be stored as if they were the dark ones
    // and remain after a change of theme. Standing later with equal weight, the added rule
    // supplies the border that the accent sheet turns off.
    QPushButton* b = accent_btn(text, parent);
    start_screen::set_sheet(
        b,
        dark_sheet(b) +
            QStringLiteral("QPushButton:disabled { background: %1; color: %2; border: 1px solid %3; }")
                .arg(c(INPUT_BG), c(TEXT_MUTED), c(INPUT_BORDER)));
    return b;
}

QPushButton* ghost_btn(const QString& text, QWidget* parent)
{
    // The border is 1 px both at rest and under the pointer, so hovering changes colours only and
    // the button keeps its size.
    return button(text,
                  QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                 " border-radius: 4px; padding: 7px 16px; font-size: 11px; }"
                                 "QPushButton:hover { color: %3; border: 1px solid %4; }")
                      .arg(c(TEXT_MUTED), c(INPUT_BORDER), c(TEXT), c(INPUT_FOCUS)),
                  parent);
}

QPushButton* grey_btn(const QString& text, QWidget* parent)
{
    return button(text,
                  QStringLiteral("QPushButton { background: transparent; border: none; color: %1; font-size: 12px;"
                                 " padding: 6px 4px; }"
                                 "QPushButton:hover { color: %2; }")
                      .arg(c(TEXT_MUTED), c(TEXT)),
                  parent);
}

QCheckBox* setup_check_box(const QString& text, bool checked, QWidget* parent)
{
    // The sheet that setup_check gave the box is read back once and handed to set_sheet, which
    // from then on treats it as the dark source.
    QCheckBox* box = setup_check(text, checked, parent);
    // Its words and box are made for the dark page: on a light one they follow the page.
    start_screen::set_sheet(box, box->styleSheet());
    return box;
}

QCheckBox* option_check_box(const QString& text, bool checked, QWidget* parent)
{
    QCheckBox* box = setup_check_box(text, checked, parent);
    // Starts from the dark sheet for the same reason as action_btn. The added rule comes last, so
    // its colour and 14px size win over equally specific ones from the shared box.
    start_screen::set_sheet(box,
                            dark_sheet(box) + QStringLiteral("QCheckBox { color: %1; font-size: 14px; }").arg(c(TEXT)));
    return box;
}

QSpinBox* styled_spin(int low, int high, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // The range must be set before the value: a new QSpinBox runs from 0 to 99, so a value of 500
    // set first would be cut to 99 and stay there after the range grew.
    spin->setRange(low, high);
    spin->setValue(value);
    // A sheet that styles the box drops the style's arrows: the step
    // buttons draw glyphs of their own, or they show as blank squares; dark
    // glyphs on the light face, light ones on the dark.
    const auto glyph = [](const char* name) {
        // The path goes into a url() in the sheet, where a backslash starts an escape, so the
        // separators must be forward slashes.
        return QDir::fromNativeSeparators(
            app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"), QString::fromLatin1(name)}));
    };
    // set_sheet only swaps colours and could not change the icon names, so the whole sheet is
    // built again for the given theme. Both captures are by value, which keeps the callback usable
    // after this function has returned. The six values go into one arg call, which fills all
    // places in a single pass, so a percent sign in an icon path is not taken for a placeholder.
    centre_look::follow(spin, [spin, glyph](bool light) {
        spin->setStyleSheet(
            face_sheet(QStringLiteral("QSpinBox { background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                                      " padding: 6px 8px; font-size: 12px; }"
                                      "QSpinBox:focus { border: 1px solid %4; }"
                                      "QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: border;"
                                      " width: 18px; border: none; background: transparent; }"
                                      "QSpinBox::up-button { subcontrol-position: top right; }"
                                      "QSpinBox::down-button { subcontrol-position: bottom right; }"
                                      "QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: %3; }"
                                      "QSpinBox::up-arrow { image: url(\"%5\"); width: 8px; height: 8px; }"
                                      "QSpinBox::down-arrow { image: url(\"%6\"); width: 8px; height: 8px; }")
                           .arg(c(INPUT_BG), c(TEXT), c(INPUT_BORDER), c(INPUT_FOCUS),
                                glyph(light ? "spin_up_dark.svg" : "spin_up.svg"),
                                glyph(light ? "spin_down_dark.svg" : "spin_down.svg"))));
    });
    return spin;
}

QScrollArea* form_scroll_area(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    // The form is resized with the viewport. As the horizontal bar is off, a form whose minimum
    // width exceeds the viewport is cut at the side and cannot be scrolled there.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page shows through only if each layer stays unpainted: the viewport here, the area
    // itself and, by the child selector in the sheet, the form placed inside the viewport.
    area->viewport()->setAutoFillBackground(false);
    start_screen::set_sheet(
        area,
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 24px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(c(INPUT_BORDER), c(TEXT_MUTED)));
    return area;
}

QProgressBar* thin_progress_bar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    start_screen::set_sheet(bar,
                            QStringLiteral("QProgressBar { background: %1; border: none; }"
                                           "QProgressBar::chunk { background: %2; }")
                                .arg(c(INPUT_BG), c(TEXT_ACCENT)));
    // Hidden explicitly, the bar stays hidden when its page is shown; without this it would appear
    // along with its parent.
    bar->setVisible(false);
    return bar;
}

QPushButton* disclosure_btn(const QString& text, QWidget* parent)
{
    auto* b = button(text,
                     QStringLiteral("QPushButton { background: transparent; border: none; color: %1; font-size: 12px;"
                                    " padding: 4px 0; text-align: left; }"
                                    "QPushButton:hover { color: %2; }")
                         .arg(c(TEXT_ACCENT), c(TEXT)),
                     parent);
    // Each click flips the checked state, which callers can use to open or close a section. The
    // sheet has no rule for the checked state, so both look alike unless the caller changes the
    // text.
    b->setCheckable(true);
    return b;
}

QPushButton* path_button(const QString& text, QWidget* parent)
{
    auto* b = button(text,
                     QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                                    " padding: 6px 10px; font-size: 12px; text-align: left; }"
                                    "QPushButton:hover { border: 1px solid %4; color: %5; }")
                         .arg(c(INPUT_BG), c(TEXT_ACCENT), c(INPUT_BORDER), c(INPUT_FOCUS), c(TEXT)),
                     parent);
    // Unlike the button's text, the tooltip is fixed and is translated here.
    b->setToolTip(qh::tr("Click to change the case location"));
    return b;
}

} // namespace start_screen
