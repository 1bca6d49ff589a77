/*
 * Edits the colour and text format of the bound flag's selected part. No copy of the part is kept:
 * an edit asks editable_part which part is meant at that moment and writes to the flag, while
 * refresh carries the flag's format back to the controls. Setting a control from code can raise
 * the same signal as a user's edit, so m_writing is held meanwhile and set_format and set_align
 * ignore what arrives. The flag is held by a QPointer; once it is gone, editable_part is empty and
 * edits have no effect.
 */
#include "ui/widgets/flag_timeline/flag_part_controls.h"

#include "core/flag_timeline/flag_item.h"
#include "core/engines/flag_model/flag_skeleton.h"
#include "core/runtime/translation.h"
#include "ui/widgets/ribbon/menu_group.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

constexpr int CONTROL_SPACING = 3;
constexpr int SIZE_FIELD_W = 58;
constexpr int MAX_POINT_SIZE = 48;

// A change of one format field; the others stay as the part has them.
template <typename T>
FlagFormatOverrides only(std::optional<T> FlagFormatOverrides::*field, T value)
{
    // T is deduced from the field and from the value, so the two must agree exactly: a bool for an
    // optional<bool>, an int for an optional<int>.
    FlagFormatOverrides change;
    change.*field = value;
    return change;
}

QToolButton* toggle(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setFixedSize(FlagPartControls::CHIP_PX, FlagPartControls::CHIP_PX);
    return button;
}

// A group: its label above its controls, in a widget of its own so that it
// can be hidden as a whole.
QWidget* group(QWidget* parent, const QString& label, const QList<QWidget*>& controls)
{
    auto* host = new QWidget(parent);
    build_group_layout(host, label, controls, QMargins(8, 0, 8, 0), RibbonPage::GROUP_V_SPACING, CONTROL_SPACING);
    return host;
}

} // namespace

const QList<FlagPartControls::Preset>& FlagPartControls::PART_PRESETS()
{
    // QT_TRANSLATE_NOOP only marks the names for translation. The list keeps the source text, and
    // preset_label translates it at the time of the call.
    static const QList<Preset> presets{{QT_TRANSLATE_NOOP("QuillHarbor", "None"), nullptr},
                                       {QT_TRANSLATE_NOOP("QuillHarbor", "Blue"), "#CFE2F3"},
                                       {QT_TRANSLATE_NOOP("QuillHarbor", "Green"), "#D9EAD3"},
                                       {QT_TRANSLATE_NOOP("QuillHarbor", "Yellow"), "#FFF2CC"},
                                       {QT_TRANSLATE_NOOP("QuillHarbor", "Red"), "#F4CCCC"},
                                       {QT_TRANSLATE_NOOP("QuillHarbor", "Purple"), "#E6D6EC"}};
    return presets;
}

QString FlagPartControls::preset_label(const QString& name)
{
    // Matches the untranslated name, so a name that is already translated, or a custom one, falls
    // through and comes back unchanged.
    for (const Preset& preset : PART_PRESETS())
        if (name == QLatin1String(preset.name))
            return qh::tr(preset.name);
    return name;
}

FlagPartControls::FlagPartControls(QWidget* parent, bool show_part_label) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(RibbonPage::GROUP_SPACING);
    row->setAlignment(Qt::AlignTop);

    m_part_label = new QLabel(this);
    m_part_group = group(this, qh::tr("Part"), {m_part_label});
    m_part_group->setVisible(show_part_label);

    QList<QWidget*> colours;
    for (const Preset& preset : PART_PRESETS()) {
        auto* chip = new QPushButton(this);
        chip->setFixedSize(CHIP_PX, CHIP_PX);
        chip->setStyleSheet(QStringLiteral("border:1px solid #999; background:%1;")
                                .arg(preset.color ? QString::fromLatin1(preset.color) : QStringLiteral("white")));
        chip->setToolTip(preset_label(QString::fromLatin1(preset.name)));
        // The chip without a colour is drawn white but sends an empty string, not white.
        const QString color = preset.color ? QString::fromLatin1(preset.color) : QString();
        connect(chip, &QPushButton::clicked, this, [this, color] { set_color(color); });
        m_chips.append(chip);
        colours.append(chip);
    }
    m_custom = new QPushButton(QStringLiteral("\u2026"), this);
    m_custom->setFixedSize(CHIP_PX, CHIP_PX);
    m_custom->setToolTip(qh::tr("Pick a custom colour"));
    connect(m_custom, &QPushButton::clicked, this, &FlagPartControls::pick_custom_color);
    colours.append(m_custom);

    m_bold = toggle(QStringLiteral("B"), qh::tr("Bold"), this);
    m_italic = toggle(QStringLiteral("I"), qh::tr("Italic"), this);
    m_size = new QSpinBox(this);
    m_size->setRange(0, MAX_POINT_SIZE);
    // A spin box shows this text in place of its minimum, so 0 reads as "auto"; the minimum has to
    // stay 0 for that.
    m_size->setSpecialValueText(qh::tr("auto"));
    m_size->setToolTip(qh::tr("Font size (auto = default)"));
    m_size->setFixedSize(SIZE_FIELD_W, RibbonPage::CONTROL_H);
    // The order must match the aligns arrays below and in check_align, which pair buttons with
    // alignments by index.
    m_align = {toggle(QStringLiteral("L"), qh::tr("Align left"), this),
               toggle(QStringLiteral("C"), qh::tr("Align centre"), this),
               toggle(QStringLiteral("R"), qh::tr("Align right"), this)};
    // toggled and valueChanged also fire when refresh sets the controls, which is why set_format
    // checks m_writing. The align buttons use clicked, which setChecked does not emit.
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) { set_format(only(&FlagFormatOverrides::bold, on)); });
    connect(m_italic, &QToolButton::toggled, this,
            [this](bool on) { set_format(only(&FlagFormatOverrides::italic, on)); });
    connect(m_size, &QSpinBox::valueChanged, this,
            [this](int size) { set_format(only(&FlagFormatOverrides::size, size)); });
    const FlagTextAlign aligns[] = {FlagTextAlign::Left, FlagTextAlign::Center, FlagTextAlign::Right};
    for (int i = 0; i < 3; ++i)
        connect(m_align[i], &QToolButton::clicked, this, [this, align = aligns[i]] { set_align(align); });

    row->addWidget(m_part_group);
    row->addWidget(group(this, qh::tr("Part colour"), colours));
    row->addWidget(group(this, qh::tr("Format"), {m_bold, m_italic, m_size, m_align[0], m_align[1], m_align[2]}));
    row->addStretch(1);
    // Comes last because it touches the controls made above. With no flag bound yet, the widget
    // starts out disabled.
    refresh();
}

void FlagPartControls::bind(FlagItem* flag)
{
    m_flag = flag;
    refresh();
}

std::optional<FlagPartId> FlagPartControls::editable_part() const
{
    FlagItem* flag = m_flag.data();
    if (!flag)
        return std::nullopt;
    // May be empty when nothing is picked; the flag then judges the empty value too.
    const std::optional<FlagPartId> part = flag->selected_part();
    return flag->is_editable_part(part) ? part : std::nullopt;
}

void FlagPartControls::refresh()
{
    const std::optional<FlagPartId> part = editable_part();
    setEnabled(part.has_value());
    // The buttons keep the look of the last part, but disabled.
    if (!part) {
        m_part_label->setText(qh::tr("Click a flag row to edit it"));
        return;
    }
    m_part_label->setText(qh::tr("Editing: {part}", {{QStringLiteral("part"), part->to_string()}}));
    const FlagTextFormat format = m_flag->part_format(*part);
    // Without the guard, going from a bold part to a plain one would uncheck the button, fire
    // toggled and store bold = false on the new part. The old value is put back, not simply false,
    // so that a nested call does not lift an outer guard.
    const bool was = std::exchange(m_writing, true);
    m_bold->setChecked(format.bold);
    m_italic->setChecked(format.italic);
    // The field clamps to its range: a size of 60 would show as 48, and the guard keeps that 48
    // from being written to the flag.
    m_size->setValue(format.size);
    check_align(format.align);
    m_writing = was;
}

void FlagPartControls::set_color(const QString& color)
{
    if (const std::optional<FlagPartId> part = editable_part())
        m_flag->set_part_color(*part, color);
}

void FlagPartControls::pick_custom_color()
{
    const std::optional<FlagPartId> part = editable_part();
    if (!part)
        return;
    // A part with no colour of its own, or with text that is no valid colour, opens the dialog on
    // white.
    const QColor start(m_flag->part_color(*part).value_or(QStringLiteral("white")));
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), this,
                                                 qh::tr("Part colour"));
    // The dialog may outlive the flag.
    if (chosen.isValid() && m_flag)
        set_color(chosen.name(QColor::HexRgb));
}

void FlagPartControls::set_format(const FlagFormatOverrides& change)
{
    if (m_writing)
        return;
    if (const std::optional<FlagPartId> part = editable_part())
        m_flag->set_part_format(*part, change);
}

void FlagPartControls::set_align(FlagTextAlign align)
{
    if (m_writing)
        return;
    const std::optional<FlagPartId> part = editable_part();
    if (!part)
        return;
    m_flag->set_part_format(*part, only(&FlagFormatOverrides::align, align));
    // The click has already flipped the button, and no button group keeps the three exclusive.
    // Clicking the checked one unchecks it, and check_align checks it again.
    const bool was = std::exchange(m_writing, true);
    check_align(align);
    m_writing = was;
}

void FlagPartControls::check_align(FlagTextAlign align)
{
    const FlagTextAlign aligns[] = {FlagTextAlign::Left, FlagTextAlign::Center, FlagTextAlign::Right};
    // Leaves the button of the given alignment as the only one checked.
    for (int i = 0; i < 3; ++i)
        m_align[i]->setChecked(aligns[i] == align);
}
