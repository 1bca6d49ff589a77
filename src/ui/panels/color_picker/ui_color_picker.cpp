#include "ui/panels/color_picker/ui_color_picker.h"

#include "core/image_tools/color_wheel_manager.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/translation.h"
#include "ui/widgets/buttons/default_slider.h"
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/swatch_grid.h"
#include "ui/widgets/inputs/labeled_input.h"
#include "ui/widgets/theme/centre_look.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

QColor to_colour(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QColor ? value.value<QColor>() : QColor::fromString(value.toString());
}

// A whole number, signed or not, of at most six digits: junk and huge
// numbers are refused; the caller clamps what is out of range.
std::optional<int> whole_number(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d{1,6}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toInt();
}

QLabel* cross_over(QWidget* swatch)
{
    auto* cross = new QLabel(QStringLiteral("\u2715"), swatch);
    cross->setFixedSize(30, 30);
    cross->setAlignment(Qt::AlignCenter);
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    cross->setStyleSheet(QStringLiteral("color: #FF0000; font-size: 24px; font-weight: 100; background: transparent;"));
    cross->hide();
    return cross;
}

// Plain painted pictures for the two icon buttons (the theme may dress them
// by object name instead), in the ink of the button's words so they read on
// a light face as on a dark one.
QIcon pipette_icon(int size, const QColor& ink)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size * 0.22, size * 0.78), QPointF(size * 0.62, size * 0.38));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(size * 0.70, size * 0.30), size * 0.17, size * 0.17);
    p.drawEllipse(QPointF(size * 0.18, size * 0.82), size * 0.06, size * 0.06);
    return QIcon(pixmap);
}

QIcon swap_icon(int size, const QColor& ink)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.5));
    const double a = size * 0.2, b = size * 0.8;
    p.drawLine(QPointF(a, size * 0.35), QPointF(b, size * 0.35));
    p.drawLine(QPointF(b, size * 0.35), QPointF(b - size * 0.2, size * 0.18));
    p.drawLine(QPointF(a, size * 0.65), QPointF(b, size * 0.65));
    p.drawLine(QPointF(a, size * 0.65), QPointF(a + size * 0.2, size * 0.82));
    return QIcon(pixmap);
}

constexpr char FROZEN_SHEET[] = "UI_ColorPicker { background: #d0d0d0; color: #999; }";

const char* const FIELD_NAMES[] = {"C", "M", "Y", "K", "R", "G", "Bv", "H", "S", "B"};

} // namespace

UI_ColorPicker::UI_ColorPicker(const QColor& initial, QWidget* parent)
    : QWidget(parent), fill(initial.isValid() ? initial : QColor(255, 255, 0))
{
    setObjectName(QStringLiteral("ColorPickerPanel"));
    // The panel starts greyed: its sheet is set before the children exist,
    // since a sheet set over a built panel restyles every child again.
    setStyleSheet(QString::fromLatin1(FROZEN_SHEET));
    build();
    repaint_swatches();
    show_in_inputs(fill);
    rebuild_recent();
    set_enabled_state(false);
}

void UI_ColorPicker::set_ui_registry(UiRegistry* registry)
{
    if (m_ui)
        disconnect(m_ui, nullptr, this, nullptr);
    m_ui = registry;
    if (registry)
        connect(registry, &UiRegistry::recent_colors_changed, this, [this] { rebuild_recent(); });
    rebuild_recent();
}

void UI_ColorPicker::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 6, 4, 6);
    outer->setSpacing(4);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* grid_frame = new QFrame(this);
    auto* grid_layout = new QVBoxLayout(grid_frame);
    grid_layout->setContentsMargins(0, 0, 0, 0);
    grid_layout->setSpacing(3);
    swatches = new SwatchGrid(qh::color::SWATCH_COLORS(), qh::color::SWATCH_COLUMNS, SwatchGrid::SWATCH_SIZE, false,
                              grid_frame);
    grid_layout->addWidget(swatches);
    outer->addWidget(grid_frame);
    connect(swatches, &SwatchGrid::colorPicked, this, [this](const QColor& c) {
        QColor picked = c;
        picked.setAlpha(edit_alpha());
        apply_user_color(picked);
    });

    recent = new QWidget(this);
    recent_layout = new QHBoxLayout(recent);
    recent_layout->setContentsMargins(0, 0, 0, 0);
    recent_layout->setSpacing(3);
    outer->addWidget(recent);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);

    auto* current = new QHBoxLayout;
    // No inset of its own: the row fits the dock's column on a laptop screen.
    current->setContentsMargins(0, 0, 0, 0);
    auto* pair = new QFrame(this);
    pair->setFixedSize(60, 50);
    line_button = new QPushButton(pair);
    line_button->setObjectName(QStringLiteral("LineSwatch"));
    line_button->setGeometry(20, 15, 30, 30);
    fill_button = new QPushButton(pair);
    fill_button->setObjectName(QStringLiteral("FillSwatch"));
    fill_button->setGeometry(5, 5, 30, 30);
    for (QPushButton* b : {line_button, fill_button})
        b->setCursor(Qt::PointingHandCursor);
    line_cross = cross_over(line_button);
    fill_cross = cross_over(fill_button);
    connect(fill_button, &QPushButton::clicked, this, [this] { set_edit_mode(QStringLiteral("fill")); });
    connect(line_button, &QPushButton::clicked, this, [this] { set_edit_mode(QStringLiteral("line")); });
    current->addWidget(pair);

    eyedropper = new QPushButton(this);
    eyedropper->setObjectName(QStringLiteral("EyedropperBtn"));
    eyedropper->setFixedSize(26, 26);
    eyedropper->setCursor(Qt::PointingHandCursor);
    eyedropper->setToolTip(qh::tr("Pick a color from anywhere on screen"));
    eyedropper->setIconSize(QSize(20, 20));
    connect(eyedropper, &QPushButton::clicked, this, &UI_ColorPicker::start_pick);
    current->addWidget(eyedropper);
    swap = new QPushButton(this);
    swap->setObjectName(QStringLiteral("SwapColorsBtn"));
    swap->setFixedSize(18, 18);
    swap->setToolTip(qh::tr("Swap fill and line colors"));
    swap->setIconSize(QSize(14, 14));
    // Inked again whenever a theme restyles them.
    for (QPushButton* b : {eyedropper, swap})
        b->installEventFilter(this);
    tint_glyph(eyedropper);
    tint_glyph(swap);
    connect(swap, &QPushButton::clicked, this, &UI_ColorPicker::on_swap);
    current->addWidget(swap);
    current->addStretch();
    current->addWidget(new QLabel(QStringLiteral("#"), this));
    hex = new QLineEdit(this);
    hex->setFixedHeight(22);
    connect(hex, &QLineEdit::editingFinished, this, &UI_ColorPicker::on_hex);
    current->addWidget(hex);
    outer->addLayout(current);

    auto* dashed = new QFrame(this);
    dashed->setFixedHeight(1);
    dashed->setStyleSheet(QStringLiteral("border-top: 1px dashed #999;"));
    outer->addWidget(dashed);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(2);
    hue_wheel = new ColorPalletWheel(this);
    hue_wheel->setFixedSize(130, 130);
    connect(hue_wheel, &ColorPalletWheel::colorChanged, this, &UI_ColorPicker::on_wheel);
    middle->addWidget(hue_wheel, 0, Qt::AlignTop);
    remove = new QPushButton(QStringLiteral("\u2715"), this);
    remove->setFixedSize(18, 18);
    remove->setToolTip(qh::tr("Remove Color"));
    remove->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: red; font-weight: bold; font-size: 14px; border: 1px solid #999; "
        "padding: 0px; } QPushButton:hover { background: #f0f0f0; border: 1px solid #777; }"));
    connect(remove, &QPushButton::clicked, this, &UI_ColorPicker::on_remove);
    middle->addWidget(remove, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    const char* const labels[] = {"C", "M", "Y", "K", "R", "G", "B", "H", "S", "B"};
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7)
            column->addSpacing(16);
        auto* input = new LabeledInput(QString::fromLatin1(labels[i]), {}, this);
        input->setObjectName(QString::fromLatin1(FIELD_NAMES[i]));
        column->addWidget(input);
        fields << input;
        void (UI_ColorPicker::*commit)() = i < 4 ? &UI_ColorPicker::on_cmyk
            : i < 7                              ? &UI_ColorPicker::on_rgb
                                                 : &UI_ColorPicker::on_hsb;
        connect(input->line_edit, &QLineEdit::editingFinished, this, commit);
    }
    middle->addLayout(column);
    outer->addLayout(middle);

    alpha = new DefaultSlider(qh::tr("Alpha"), 0, 100, 100, this);
    connect(alpha, &DefaultSlider::valueChanged, this, &UI_ColorPicker::on_alpha);
    outer->addWidget(alpha);

    veil = new QWidget(this);
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil->hide();
    centre_look::follow(this, [this](bool light) { apply_look(light); });
}

namespace {

// Wide enough for the widest colour the field shows in bold: its frame,
// padding and the line edit's own margins on both sides, and the cursor.
int hex_field_width(const QLineEdit* field)
{
    QFont bold = field->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789ABCDEF"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    constexpr int DECORATION = 2 * (1 + 1 + 2) + 2;
    return std::max(70, metrics.horizontalAdvance(QLatin1Char('#')) + 6 * digit + DECORATION);
}

} // namespace

// The hex field and the greying veil carry sheets of their own, which the
// theme's sheet cannot reach: each theme gets its own.
void UI_ColorPicker::apply_look(bool light)
{
    hex->setStyleSheet(light ? QStringLiteral("background: #ffffff; color: #1d1f22; font-weight: bold; "
                                              "border: 1px solid #c4c8ce; padding: 0px 1px;")
                             : QStringLiteral("background: #555; color: white; font-weight: bold; "
                                              "border: 1px solid #333; padding: 0px 1px;"));
    hex->setFixedWidth(hex_field_width(hex));
    veil->setStyleSheet(light ? QStringLiteral("background: rgba(244, 245, 247, 110);")
                              : QStringLiteral("background: rgba(0, 0, 0, 100);"));
}

QLineEdit* UI_ColorPicker::hex_field() const { return hex; }

LabeledInput* UI_ColorPicker::field(const QString& name) const
{
    for (LabeledInput* input : fields)
        if (input->objectName() == name)
            return input;
    return nullptr;
}

bool UI_ColorPicker::fill_crossed() const { return !fill_cross->isHidden(); }
bool UI_ColorPicker::line_crossed() const { return !line_cross->isHidden(); }

void UI_ColorPicker::tint_glyph(QPushButton* button)
{
    const QColor ink = button->palette().color(QPalette::Active, QPalette::ButtonText);
    QColor& inked = button == eyedropper ? eyedropper_ink : swap_ink;
    if (inked == ink)
        return;
    inked = ink;
    button->setIcon(button == eyedropper ? pipette_icon(20, ink) : swap_icon(14, ink));
}

bool UI_ColorPicker::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == eyedropper || watched == swap) &&
        (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange))
        tint_glyph(static_cast<QPushButton*>(watched));
    return QWidget::eventFilter(watched, event);
}

void UI_ColorPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    veil->setGeometry(rect());
}

void UI_ColorPicker::set_slider_quietly(int value)
{
    const bool was = alpha->blockSignals(true);
    const bool inner = alpha->slider->blockSignals(true);
    alpha->setValue(value);
    alpha->slider->blockSignals(inner);
    alpha->blockSignals(was);
    // The value label follows the slider's own signal, blocked here.
    alpha->value_label->setText(QStringLiteral("%1%").arg(value));
}

void UI_ColorPicker::show_in_inputs(const QColor& color)
{
    QList<QObject*> blocked{hex, hue_wheel};
    for (LabeledInput* input : std::as_const(fields))
        blocked << input->line_edit;
    QList<bool> previous;
    for (QObject* o : blocked)
        previous << o->blockSignals(true);
    hex->setText(color.name(QColor::HexRgb).toUpper());
    hue_wheel->set_color(color);
    const qh::color::Cmyk cmyk = ColorWheelManager::rgb_to_cmyk(color.red(), color.green(), color.blue());
    const QColor hsv = color.toHsv();
    const int values[] = {cmyk.c,
                          cmyk.m,
                          cmyk.y,
                          cmyk.k,
                          color.red(),
                          color.green(),
                          color.blue(),
                          std::max(0, hsv.hsvHue()),
                          hsv.hsvSaturation() * 100 / 255,
                          hsv.value() * 100 / 255};
    for (int i = 0; i < 10; ++i)
        fields[i]->line_edit->setText(QString::number(values[i]));
    for (int i = 0; i < blocked.size(); ++i)
        blocked[i]->blockSignals(previous[i]);
    set_slider_quietly(color.alpha() * 100 / 255);
}

void UI_ColorPicker::repaint_swatches()
{
    if (frozen)
        return;
    struct Swatch
    {
        QPushButton* button;
        QLabel* cross;
        const QColor& colour;
        bool unset;
        bool armed;
    };
    const Swatch both[] = {{fill_button, fill_cross, fill, no_fill, edit_mode == QLatin1String("fill")},
                           {line_button, line_cross, line, no_line, edit_mode == QLatin1String("line")}};
    for (const Swatch& s : both) {
        s.cross->setVisible(s.unset || s.colour.alpha() == 0);
        if (s.unset) {
            s.button->setStyleSheet(QStringLiteral("background: #999; border: 1px solid #777; border-radius: 2px;"));
            continue;
        }
        const QString background = s.colour.alpha() == 0 ? QStringLiteral("#000000")
                                                         : ColorWheelManager::to_rgba_string(s.colour);
        const QString border = s.armed ? QStringLiteral("2px solid #FFF") : QStringLiteral("1px solid #999");
        s.button->setStyleSheet(
            QStringLiteral("background: %1; border: %2; border-radius: 2px;").arg(background, border));
    }
    if (edit_mode == QLatin1String("fill") && !no_fill)
        fill_button->raise();
    else
        line_button->raise();
}

void UI_ColorPicker::set_edit_mode(const QString& channel)
{
    if (channel == edit_mode || (channel != QLatin1String("fill") && channel != QLatin1String("line")))
        return;
    if (channel == QLatin1String("fill") && no_fill)
        return;
    edit_mode = channel;
    repaint_swatches();
    if (!frozen)
        show_in_inputs(edited_color());
    emit modeChanged(channel);
}

void UI_ColorPicker::set_fill_color(const QVariant& color)
{
    const QColor c = to_colour(color);
    if (!c.isValid())
        return;
    fill = c;
    if (edit_mode == QLatin1String("fill") && !frozen)
        show_in_inputs(fill);
    repaint_swatches();
}

void UI_ColorPicker::set_line_color(const QVariant& color)
{
    const QColor c = to_colour(color);
    if (!c.isValid())
        return;
    line = c;
    if (edit_mode == QLatin1String("line") && !frozen)
        show_in_inputs(line);
    repaint_swatches();
}

void UI_ColorPicker::set_color(const QColor& color)
{
    if (edit_mode == QLatin1String("fill"))
        set_fill_color(color);
    else
        set_line_color(color);
}

void UI_ColorPicker::set_no_fill_mode(bool value)
{
    no_fill = value;
    if (value && edit_mode == QLatin1String("fill"))
        set_edit_mode(QStringLiteral("line"));
    else
        repaint_swatches();
}

void UI_ColorPicker::set_no_line_mode(bool value)
{
    no_line = value;
    if (value && edit_mode == QLatin1String("line"))
        set_edit_mode(QStringLiteral("fill"));
    else
        repaint_swatches();
}

void UI_ColorPicker::set_enabled_state(bool enabled)
{
    if (!enabled) {
        // Already greyed: the style sheets below restyle every child, which
        // made each empty selection of a case switch cost tens of ms.
        const bool restyle = !frozen;
        frozen = true;
        setEnabled(false);
        hue_wheel->set_enabled(false);
        veil->setGeometry(rect());
        veil->show();
        veil->raise();
        // The veil lies over every control: hovering anywhere says why.
        const QString why = qh::tr("Select an object on the canvas to colour it.");
        for (QWidget* part :
             {static_cast<QWidget*>(veil), static_cast<QWidget*>(fill_button), static_cast<QWidget*>(line_button)})
            part->setToolTip(why);
        const bool was = hex->blockSignals(true);
        hex->clear();
        hex->blockSignals(was);
        for (LabeledInput* input : std::as_const(fields)) {
            const bool w = input->line_edit->blockSignals(true);
            input->line_edit->clear();
            input->line_edit->blockSignals(w);
        }
        set_slider_quietly(100);
        if (!restyle)
            return;
        fill_button->setStyleSheet(QStringLiteral("background: #bbb; border: 1px solid #999;"));
        line_button->setStyleSheet(QStringLiteral("background: #ccc; border: 1px solid #999;"));
        if (styleSheet() != QLatin1String(FROZEN_SHEET))
            setStyleSheet(QString::fromLatin1(FROZEN_SHEET));
        return;
    }
    frozen = false;
    setEnabled(true);
    hue_wheel->set_enabled(true);
    veil->hide();
    fill_button->setToolTip(qh::tr("Fill"));
    line_button->setToolTip(qh::tr("Line"));
    setStyleSheet(QStringLiteral("UI_ColorPicker { background: #e0e0e0; color: #333; }"));
    repaint_swatches();
    show_in_inputs(edited_color());
}

void UI_ColorPicker::auto_select_best_mode()
{
    auto shows_nothing = [](bool unset, const QColor& c) { return unset || c.alpha() == 0; };
    const bool on_fill = edit_mode == QLatin1String("fill");
    const bool mine_empty = on_fill ? shows_nothing(no_fill, fill) : shows_nothing(no_line, line);
    const bool other_empty = on_fill ? shows_nothing(no_line, line) : shows_nothing(no_fill, fill);
    if (mine_empty && !other_empty)
        set_edit_mode(on_fill ? QStringLiteral("line") : QStringLiteral("fill"));
}

int UI_ColorPicker::edit_alpha()
{
    const int a = alpha->value() * 255 / 100;
    if (a != 0)
        return a;
    // Picking with the slider at zero never yields an invisible colour.
    set_slider_quietly(100);
    return 255;
}

void UI_ColorPicker::store_edit(const QColor& color) { set_color(color); }

void UI_ColorPicker::apply_user_color(const QColor& color)
{
    store_edit(color);
    emit colorChanged(color, edit_mode);
}

// Leaving a field without typing in it is no edit.
bool UI_ColorPicker::typed_in(int first, int count) const
{
    for (int i = first; i < first + count; ++i)
        if (fields[i]->line_edit->isModified())
            return true;
    return false;
}

void UI_ColorPicker::on_hex()
{
    if (!hex->isModified())
        return;
    QString text = hex->text().trimmed();
    if (!text.startsWith(QLatin1Char('#')))
        text.prepend(QLatin1Char('#'));
    QColor c = QColor::fromString(text);
    if (!c.isValid())
        return;
    c.setAlpha(edit_alpha());
    apply_user_color(c);
}

void UI_ColorPicker::on_cmyk()
{
    if (!typed_in(0, 4))
        return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = whole_number(fields[i]->line_edit->text());
        if (!n)
            return;
        v[i] = *n;
    }
    const qh::color::Rgb rgb = ColorWheelManager::cmyk_to_rgb(v[0], v[1], v[2], v[3]);
    apply_user_color(QColor(rgb.r, rgb.g, rgb.b, edit_alpha()));
}

void UI_ColorPicker::on_rgb()
{
    if (!typed_in(4, 3))
        return;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const auto n = whole_number(fields[4 + i]->line_edit->text());
        if (!n)
            return;
        v[i] = std::clamp(*n, 0, 255);
    }
    apply_user_color(QColor(v[0], v[1], v[2], edit_alpha()));
}

void UI_ColorPicker::on_hsb()
{
    if (!typed_in(7, 3))
        return;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const auto n = whole_number(fields[7 + i]->line_edit->text());
        if (!n)
            return;
        v[i] = *n;
    }
    const int h = std::clamp(v[0], 0, 359);
    const int s = std::clamp(v[1] * 255 / 100, 0, 255);
    const int b = std::clamp(v[2] * 255 / 100, 0, 255);
    QColor out = QColor::fromHsv(h, s, b).toRgb();
    out.setAlpha(edit_alpha());
    apply_user_color(out);
}

void UI_ColorPicker::on_wheel(const QColor& color)
{
    QColor c = color;
    if (alpha->value() == 0) {
        set_slider_quietly(100);
        c.setAlpha(255);
        const bool was = hue_wheel->blockSignals(true);
        hue_wheel->set_color(c);
        hue_wheel->blockSignals(was);
    }
    if (edit_mode == QLatin1String("fill"))
        fill = c;
    else
        line = c;
    repaint_swatches();
    // Refreshing the inputs re-seeds the wheel from the colour, which keeps
    // the same hue for everything but grey.
    const double hue = hue_wheel->hue();
    show_in_inputs(c);
    if (c.hsvHue() < 0 && hue > 0)
        hue_wheel->set_color(QColor::fromHsvF(static_cast<float>(hue), 0, c.valueF(), c.alphaF()));
    emit colorChanged(c, edit_mode);
}

void UI_ColorPicker::on_alpha(int value)
{
    QColor c = edited_color();
    c.setAlpha(value * 255 / 100);
    if (edit_mode == QLatin1String("fill"))
        fill = c;
    else
        line = c;
    repaint_swatches();
    set_slider_quietly(c.alpha() * 100 / 255);
    emit colorChanged(c, edit_mode);
}

void UI_ColorPicker::on_swap()
{
    std::swap(fill, line);
    std::swap(no_fill, no_line);
    show_in_inputs(edited_color());
    repaint_swatches();
    emit colorChanged(fill, QStringLiteral("fill"));
    emit colorChanged(line, QStringLiteral("line"));
}

void UI_ColorPicker::on_remove() { apply_user_color(QColor(0, 0, 0, 0)); }

void UI_ColorPicker::start_pick()
{
    if (pipette)
        return;
    auto* overlay = new ScreenPipetteOverlay(capture_provider);
    overlay->setAttribute(Qt::WA_DeleteOnClose);
    pipette = overlay;
    connect(overlay, &ScreenPipetteOverlay::colorPicked, this, &UI_ColorPicker::on_picked);
    connect(overlay, &ScreenPipetteOverlay::cancelled, this, [this] { pipette = nullptr; });
    if (!overlay->start()) {
        pipette = nullptr;
        overlay->deleteLater();
    }
}

void UI_ColorPicker::on_picked(const QColor& color)
{
    pipette = nullptr;
    if (m_ui)
        m_ui->add_recent_color(color);
    apply_user_color(color);
}

void UI_ColorPicker::rebuild_recent()
{
    while (QLayoutItem* item = recent_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<QColor> colours = m_ui ? m_ui->recent_colors() : QList<QColor>();
    for (const QColor& colour : colours) {
        auto* button = new QPushButton(recent);
        button->setFixedSize(22, 22);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(colour.name(QColor::HexRgb).toUpper());
        button->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid #999;").arg(colour.name(QColor::HexRgb)));
        connect(button, &QPushButton::clicked, this, [this, colour] {
            QColor picked = colour;
            picked.setAlpha(edit_alpha());
            apply_user_color(picked);
        });
        recent_layout->addWidget(button);
    }
    recent_layout->addStretch();
    recent->setVisible(!colours.isEmpty());
}
