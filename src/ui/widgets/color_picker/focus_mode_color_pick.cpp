/*
 * Builds two captioned swatch buttons and turns their state into style sheets. The colour and
 * support setters store a value and then call repaint_swatches(), which restyles both swatches
 * from the fields, so the look never depends on the order of those calls. Clicks go through
 * clicked(), which arms the other channel or, on the armed one, asks for the panel. The field
 * `edited` links the two: it decides what a click means and which swatch gets the bright border.
 */
#include "ui/widgets/color_picker/focus_mode_color_pick.h"

#include "core/image_tools/color_wheel_manager.h"
#include "core/runtime/translation.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tells the two accepted forms apart by the stored type: a QColor is taken as it is, anything else
// goes through its text, so "#FF0000" gives red. Text that names no colour gives an invalid
// QColor, not an error.
QColor to_colour(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QColor ? value.value<QColor>() : QColor::fromString(value.toString());
}

// The button must have its fixed size before this call, because the cross copies that size once.
// As a child of the button it lies above the painted background and is deleted with it.
QLabel* cross_on(QPushButton* button)
{
    auto* cross = new QLabel(QStringLiteral("\u2715"), button);
    cross->setFixedSize(button->size());
    cross->setAlignment(Qt::AlignCenter);
    // The cross covers the whole button, so it has to let presses and hover through.
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    cross->setStyleSheet(QStringLiteral("color: #FF0000; font-size: %1px; font-family: 'Segoe UI', sans-serif; "
                                        "font-weight: 100; background: transparent;")
                             .arg(FocusModeColorPick::SWATCH_PX - 4));
    cross->hide();
    return cross;
}

} // namespace

FocusModeColorPick::FocusModeColorPick(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(PAIR_SPACING);
    auto group = [this, row](const QString& caption, const char* name) {
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(LABEL_SPACING);
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignCenter);
        auto* button = new QPushButton(this);
        // repaint_swatches() uses this name as its style selector, so it must be set before the
        // first repaint.
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(SWATCH_PX, SWATCH_PX);
        button->setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(label);
        column->addWidget(button, 0, Qt::AlignHCenter);
        row->addLayout(column);
        return button;
    };
    line_btn = group(qh::tr("Line"), "LineBtn");
    fill_btn = group(qh::tr("Fill"), "FillBtn");
    line_cross = cross_on(line_btn);
    fill_cross = cross_on(fill_btn);
    // Half of the 28 px swatch is 14, above the floor of 8, so the marker fills the 14 px square
    // in the top right corner, starting at x = 14.
    const int marker_size = std::max(8, SWATCH_PX / 2);
    text_marker = new QLabel(QStringLiteral("A"), fill_btn);
    text_marker->setGeometry(SWATCH_PX - marker_size, 0, marker_size, marker_size);
    text_marker->setAlignment(Qt::AlignCenter);
    text_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    text_marker->setStyleSheet(QStringLiteral("background: #444; color: #EEE; font-size: 8px; font-weight: bold; "
                                              "border: 1px solid #666; border-radius: 2px;"));
    text_marker->hide();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(fill_btn, &QPushButton::clicked, this, [this] { clicked(QStringLiteral("fill")); });
    connect(line_btn, &QPushButton::clicked, this, [this] { clicked(QStringLiteral("line")); });
    // Comes last because it uses both buttons and both crosses.
    repaint_swatches();
}

// Adds up the parts the constructor stacks with zero margins, so a change to that layout has to be
// made here too. A font 16 px high gives 16 + 2 + 28 = 46.
int FocusModeColorPick::height_in(const QWidget* host)
{
    return QFontMetrics(host->font()).height() + LABEL_SPACING + SWATCH_PX;
}

// A new pair starts with "fill" armed, so its first click on Fill asks for the picker at once. A
// first click on Line only arms it; the second emits openPickerRequested("line").
void FocusModeColorPick::clicked(const QString& channel)
{
    if (edited == channel)
        emit openPickerRequested(channel);
    else
        set_edit_mode(channel);
}

void FocusModeColorPick::set_edit_mode(const QString& channel)
{
    if ((channel != QLatin1String("fill") && channel != QLatin1String("line")) || channel == edited)
        return;
    // Stored before the signal, so a slot that reads edit_mode() gets the new channel, and one
    // that calls back with the same channel stops at the check above.
    edited = channel;
    repaint_swatches();
    emit modeChanged(channel);
}

void FocusModeColorPick::set_text_mode(bool text) { text_marker->setVisible(text); }

// The stored colour and the armed channel stay untouched, so both show again once support returns.
void FocusModeColorPick::set_no_fill_mode(bool no_fill)
{
    fill_supported = !no_fill;
    repaint_swatches();
}

void FocusModeColorPick::set_no_line_mode(bool no_line)
{
    line_supported = !no_line;
    repaint_swatches();
}

void FocusModeColorPick::set_fill_color(const QVariant& color)
{
    fill = to_colour(color);
    repaint_swatches();
}

void FocusModeColorPick::set_line_color(const QVariant& color)
{
    line = to_colour(color);
    repaint_swatches();
}

// isHidden() reports the explicit show or hide state, so these answers hold even before the pair
// is on screen, when isVisible() would be false.
bool FocusModeColorPick::fill_crossed() const { return !fill_cross->isHidden(); }
bool FocusModeColorPick::line_crossed() const { return !line_cross->isHidden(); }
bool FocusModeColorPick::text_marker_shown() const { return !text_marker->isHidden(); }

void FocusModeColorPick::repaint_swatches()
{
    struct Channel
    {
        QPushButton* button;
        QLabel* cross;
        QColor colour;
        bool supported;
        bool armed;
        QString unsupported_tip;
        QString tip;
    };
    const Channel channels[] = {
        {fill_btn, fill_cross, fill, fill_supported, edited == QLatin1String("fill"),
         qh::tr("Fill not supported for this item"), qh::tr("Select Fill Color")},
        {line_btn, line_cross, line, line_supported, edited == QLatin1String("line"),
         qh::tr("Line not supported for this item"), qh::tr("Select Line Color")},
    };
    for (const Channel& c : channels) {
        QString background;
        QString border;
        // Missing support wins over colour and arming: the swatch is grey with a cross and the
        // dull border even when its channel is armed.
        if (!c.supported) {
            background = QStringLiteral("#999");
            border = QStringLiteral("#777");
            c.cross->show();
            c.button->setToolTip(c.unsupported_tip);
        } else {
            // Only alpha 0 counts as no colour: black with a cross, whatever the other components
            // are. Alpha 1 still paints its own colour, without a cross.
            background = c.colour.alpha() == 0 ? QStringLiteral("#000000")
                                               : ColorWheelManager::to_rgba_string(c.colour);
            border = c.armed ? QStringLiteral("#EEE") : QStringLiteral("#777");
            c.cross->setVisible(c.colour.alpha() == 0);
            c.button->setToolTip(c.tip);
        }
        // The selector keeps these rules off the labels inside the button, which would otherwise
        // take them on too.
        c.button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; "
                                               "border-radius: 2px; } QPushButton#%1:hover { border: 1px solid #FFF; }")
                                    .arg(c.button->objectName(), background, border));
    }
}
