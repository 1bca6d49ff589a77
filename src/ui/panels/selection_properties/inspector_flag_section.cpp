/*
 * Fills the inspector with rows for the selected flag, timeline or legend and writes edits
 * straight back to that item. The constructor builds three row groups once; a show method then
 * stores the item, loads the widgets and reveals its group. Showing one kind doesn't hide the
 * others, so clear() has to run before a switch to another kind. Loading a widget can emit the
 * same signal as a user's edit, so guard flags separate the two. The item's name and colours are
 * also passed out through two callbacks.
 */
#include "ui/panels/selection_properties/inspector_flag_section.h"

#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/layouts/flow_bar.h"
#include "ui/widgets/flag_timeline/flag_moment_edit.h"
#include "ui/widgets/flag_timeline/flag_part_controls.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int CHIP_PX = 20;
// Colour the dialog starts from when the item has none of its own.
const QString WHITE = QStringLiteral("#FFFFFF");

// A cancelled dialog returns an invalid QColor, which choose_colour reads as no choice.
QColor default_choose_colour(QWidget* parent, const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

// Keeps a cancelled dialog apart from an accepted empty text: the first gives nullopt, the second
// an empty string.
std::optional<QString> default_choose_text(QWidget* parent, const QString& title, const QString& label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

// Constructing the layout with the row installs it there, so the row owns it and the caller only
// adds widgets.
QHBoxLayout* line_of(QWidget* row)
{
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    return line;
}

QToolButton* tool_button(const QString& text, const QString& tip, QWidget* parent, bool checkable = false)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    return button;
}

QDateEdit* day_edit(QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

// Builds a chip for each preset and a last button for a custom colour. The row changes no item
// itself: it emits a signal, and the receiver decides what is coloured, which lets header, body,
// part and legend share the class.
FlagSwatchRow::FlagSwatchRow(const QString& label, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new FlowBar(this, 3, 3);
    outer->addWidget(bar);
    bar->add(new QLabel(label, bar));
    // The ribbon's colours for a flag part, so that both offer the same six.
    for (const FlagPartControls::Preset& preset : FlagPartControls::PART_PRESETS()) {
        auto* chip = new QToolButton(bar);
        chip->setFixedSize(CHIP_PX, CHIP_PX);
        // chip() finds the button by this name, so it is the preset's untranslated name and not
        // the label shown in the tooltip.
        chip->setObjectName(QString::fromLatin1(preset.name));
        chip->setToolTip(
            qh::tr("{label} {name}",
                   {{QStringLiteral("label"), label},
                    {QStringLiteral("name"), FlagPartControls::preset_label(QString::fromLatin1(preset.name))}}));
        // A preset without a colour is drawn white but emitted as nullopt, so receivers can tell
        // it from a real white.
        const std::optional<QString> colour = preset.color ? std::optional<QString>(QString::fromLatin1(preset.color))
                                                           : std::nullopt;
        chip->setStyleSheet(colour ? QStringLiteral("border:1px solid #999; background:%1;").arg(*colour)
                                   : QStringLiteral("border:1px solid #999; background:white;"));
        // The colour is captured by value because the local is gone by the time the chip is
        // clicked.
        connect(chip, &QToolButton::clicked, this, [this, colour] { emit preset_chosen(colour); });
        bar->add(chip);
        m_chips.append(chip);
    }
    m_custom = new QToolButton(bar);
    m_custom->setText(QStringLiteral("…"));
    m_custom->setToolTip(qh::tr("Pick a custom colour"));
    connect(m_custom, &QToolButton::clicked, this, &FlagSwatchRow::custom_requested);
    bar->add(m_custom);
}

// The match is exact and case-sensitive; an unknown name gives nullptr, which the caller has to
// test for.
QToolButton* FlagSwatchRow::chip(const QString& name) const
{
    for (QToolButton* c : m_chips)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

// The host is both the QObject parent and the parent widget of the row groups, which are not put
// into a layout here. clear() comes last because it hides widgets that the three builders create.
// Both choosers are held as members, so every dialog of this section opens through them.
InspectorFlagSection::InspectorFlagSection(QWidget* host, NameShower show_name, ColorsShower show_colors)
    : QObject(host),
      m_show_name(std::move(show_name)),
      m_show_colors(std::move(show_colors)),
      m_color_chooser(default_choose_colour),
      m_text_chooser(default_choose_text)
{
    build_flag_rows(host);
    build_timeline_rows(host);
    build_legend_rows(host);
    clear();
}

// Creates every row a flag may need, once; show_flag and show_reference later decide which are
// visible. The slots connected here look up the current flag when they run, so nothing has to be
// reconnected for another selection.
void InspectorFlagSection::build_flag_rows(QWidget* host)
{
    m_flag_rows = new QWidget(host);
    m_flag_rows->setObjectName(QStringLiteral("inspector_flag_rows"));
    auto* rows = new QVBoxLayout(m_flag_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    m_note = new QLabel(qh::tr("Reference to a flag on a timeline — double-click to open it and edit there. You "
                               "can still move and resize it here."),
                        m_flag_rows);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #888; font-size: 11px;"));
    rows->addWidget(m_note);

    m_when_row = new QWidget(m_flag_rows);
    QHBoxLayout* when = line_of(m_when_row);
    when->addWidget(new QLabel(qh::tr("When:"), m_when_row));
    m_when = flag_moment::make_edit(qh::tr("The flag's date and time on the timeline"), m_when_row);
    when->addWidget(m_when);
    when->addWidget(new QLabel(qh::tr("Pole:"), m_when_row));
    m_pole = new QSpinBox(m_when_row);
    // Set before the signal is connected: lifting the spin box from its initial 0 to 1 already
    // emits valueChanged.
    m_pole->setRange(1, FlagItem::POLE_SLOTS);
    m_pole->setToolTip(qh::tr("Vertical pole slot (1–9)"));
    when->addWidget(m_pole);
    when->addStretch(1);
    rows->addWidget(m_when_row);
    connect(m_when, &QDateTimeEdit::dateTimeChanged, this, &InspectorFlagSection::on_when_changed);
    connect(m_pole, &QSpinBox::valueChanged, this, &InspectorFlagSection::on_pole_changed);

    m_end_row = new QWidget(m_flag_rows);
    QHBoxLayout* end = line_of(m_end_row);
    end->addWidget(new QLabel(qh::tr("End:"), m_end_row));
    m_end = flag_moment::make_edit(qh::tr("The end date and time of this ranged flag"), m_end_row);
    end->addWidget(m_end);
    end->addStretch(1);
    rows->addWidget(m_end_row);
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, &InspectorFlagSection::on_end_changed);

    m_palette_row = new QWidget(m_flag_rows);
    auto* palette = new QHBoxLayout(m_palette_row);
    palette->setContentsMargins(0, 0, 0, 0);
    auto* palette_bar = new FlowBar(m_palette_row, 4, 3);
    palette_bar->add(new QLabel(qh::tr("Palette:"), palette_bar));
    // This section only loads these swatches, in refresh_flag_colors, and connects none of their
    // signals.
    m_pair = new FocusModeColorPick(palette_bar);
    m_pair->setObjectName(QStringLiteral("inspector_flag_swatches"));
    palette_bar->add(m_pair);
    palette->addWidget(palette_bar);
    rows->addWidget(m_palette_row);

    m_header_colors = new FlagSwatchRow(qh::tr("Color:"), m_flag_rows);
    rows->addWidget(m_header_colors);
    connect(m_header_colors, &FlagSwatchRow::preset_chosen, this, &InspectorFlagSection::apply_header);
    // The argument picks the target: true for the header, false for the body background.
    connect(m_header_colors, &FlagSwatchRow::custom_requested, this, [this] { pick_flag_colour(true); });
    m_body_colors = new FlagSwatchRow(qh::tr("Background:"), m_flag_rows);
    rows->addWidget(m_body_colors);
    connect(m_body_colors, &FlagSwatchRow::preset_chosen, this, &InspectorFlagSection::apply_body);
    connect(m_body_colors, &FlagSwatchRow::custom_requested, this, [this] { pick_flag_colour(false); });

    m_group_row = new QWidget(m_flag_rows);
    QHBoxLayout* group = line_of(m_group_row);
    group->addWidget(new QLabel(qh::tr("Group:"), m_group_row));
    m_group = new QComboBox(m_group_row);
    m_group->setToolTip(qh::tr("The flag's group (category)"));
    group->addWidget(m_group, 1);
    m_new_group = tool_button(qh::tr("+ New…"), qh::tr("Create a new named group and assign this flag to it"),
                              m_group_row);
    group->addWidget(m_new_group);
    rows->addWidget(m_group_row);
    // activated is emitted for a user's choice and not for setCurrentIndex, so refilling the list
    // in fill_groups can't assign a group.
    connect(m_group, &QComboBox::activated, this, &InspectorFlagSection::on_group_chosen);
    connect(m_new_group, &QToolButton::clicked, this, &InspectorFlagSection::on_new_group);

    m_add_body = tool_button(qh::tr("+ Add body row"), qh::tr("Add another body line to this flag"), m_flag_rows);
    rows->addWidget(m_add_body, 0, Qt::AlignLeft);
    connect(m_add_body, &QToolButton::clicked, this, &InspectorFlagSection::on_add_body);

    m_part_editor = new QWidget(m_flag_rows);
    auto* part = new QVBoxLayout(m_part_editor);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(4);
    m_part_label = new QLabel(m_part_editor);
    part->addWidget(m_part_label);
    m_part_colors = new FlagSwatchRow(qh::tr("Part colour:"), m_part_editor);
    part->addWidget(m_part_colors);
    connect(m_part_colors, &FlagSwatchRow::preset_chosen, this, &InspectorFlagSection::apply_part_color);
    connect(m_part_colors, &FlagSwatchRow::custom_requested, this, &InspectorFlagSection::pick_part_colour);
    auto* format = new FlowBar(m_part_editor, 3, 3);
    m_bold = tool_button(QStringLiteral("B"), qh::tr("Bold"), format, true);
    m_italic = tool_button(QStringLiteral("I"), qh::tr("Italic"), format, true);
    m_size = new QSpinBox(format);
    m_size->setRange(0, 48);
    // Qt shows the special text at the minimum of the range, here 0. Raising the minimum would put
    // "auto" on a real size and leave no way to enter 0.
    m_size->setSpecialValueText(qh::tr("auto"));
    m_size->setToolTip(qh::tr("Font size (auto = default)"));
    m_align_left = tool_button(QStringLiteral("L"), qh::tr("Align left"), format, true);
    m_align_center = tool_button(QStringLiteral("C"), qh::tr("Align centre"), format, true);
    m_align_right = tool_button(QStringLiteral("R"), qh::tr("Align right"), format, true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_bold, m_italic, m_size, m_align_left, m_align_center, m_align_right})
        format->add(w);
    part->addWidget(format);
    m_remove_body = tool_button(qh::tr("Remove this body row"), qh::tr("Delete the selected body line"), m_part_editor);
    part->addWidget(m_remove_body, 0, Qt::AlignLeft);
    rows->addWidget(m_part_editor);

    // Each format handler fills in only the field that changed. toggled and valueChanged are also
    // emitted when refresh_part_editor loads the widgets, and apply_part_format drops those calls.
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        FlagFormatOverrides change;
        change.bold = on;
        apply_part_format(change);
    });
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        FlagFormatOverrides change;
        change.italic = on;
        apply_part_format(change);
    });
    connect(m_size, &QSpinBox::valueChanged, this, [this](int size) {
        FlagFormatOverrides change;
        change.size = size;
        apply_part_format(change);
    });
    // align_button reads the members, so this loop has to come after the three buttons are
    // created.
    for (const FlagTextAlign align : {FlagTextAlign::Left, FlagTextAlign::Center, FlagTextAlign::Right})
        connect(align_button(align), &QToolButton::clicked, this, [this, align] {
            FlagFormatOverrides change;
            change.align = align;
            apply_part_format(change);
            if (m_refreshing_part_editor)
                return;
            // Makes the three buttons behave as one choice. A click on the button that is already
            // on switches it off first: with Left on, clicking Left unchecks it, and this loop
            // checks it again and clears the other two. setChecked doesn't emit clicked, so the
            // handler isn't entered again.
            for (const FlagTextAlign other : {FlagTextAlign::Left, FlagTextAlign::Center, FlagTextAlign::Right})
                align_button(other)->setChecked(other == align);
        });
    connect(m_remove_body, &QToolButton::clicked, this, &InspectorFlagSection::on_remove_body);
}

void InspectorFlagSection::build_timeline_rows(QWidget* host)
{
    m_timeline_rows = new QWidget(host);
    m_timeline_rows->setObjectName(QStringLiteral("inspector_timeline_rows"));
    auto* rows = new QVBoxLayout(m_timeline_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // The editor is taken as a reference to the member pointer, so the lambda stores the new
    // widget in m_range_start or m_range_end itself.
    const auto row_with = [this, rows](const QString& caption, QDateEdit*& edit) {
        auto* row = new QWidget(m_timeline_rows);
        QHBoxLayout* line = line_of(row);
        auto* label = new QLabel(caption, row);
        label->setFixedWidth(40);
        line->addWidget(label);
        edit = day_edit(row);
        line->addWidget(edit);
        line->addStretch(1);
        rows->addWidget(row);
        // Both editors share one slot, which reads the two dates together, since a range is set as
        // a whole.
        connect(edit, &QDateEdit::dateChanged, this, &InspectorFlagSection::on_range_changed);
    };
    row_with(qh::tr("Start:"), m_range_start);
    row_with(qh::tr("End:"), m_range_end);
}

void InspectorFlagSection::build_legend_rows(QWidget* host)
{
    m_legend_rows = new QWidget(host);
    m_legend_rows->setObjectName(QStringLiteral("inspector_legend_rows"));
    auto* rows = new QVBoxLayout(m_legend_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    auto* title_row = new QWidget(m_legend_rows);
    QHBoxLayout* title = line_of(title_row);
    title->addWidget(new QLabel(qh::tr("Title:"), title_row));
    m_title = new QLineEdit(title_row);
    m_title->setToolTip(qh::tr("The legend's title"));
    title->addWidget(m_title, 1);
    rows->addWidget(title_row);
    connect(m_title, &QLineEdit::editingFinished, this, &InspectorFlagSection::on_legend_title);

    m_legend_colors = new FlagSwatchRow(qh::tr("Background:"), m_legend_rows);
    rows->addWidget(m_legend_colors);
    connect(m_legend_colors, &FlagSwatchRow::preset_chosen, this, &InspectorFlagSection::apply_legend_bg);
    connect(m_legend_colors, &FlagSwatchRow::custom_requested, this, &InspectorFlagSection::pick_legend_colour);

    auto* shape_row = new QWidget(m_legend_rows);
    QHBoxLayout* shape = line_of(shape_row);
    shape->addWidget(new QLabel(qh::tr("Swatch shape:"), shape_row));
    m_shape = new QComboBox(shape_row);
    // The item data is the shape's string form, which is what the handler below and show_legend
    // work with. The visible texts are set by index afterwards, so they must follow the order of
    // this list: 0 Square, 1 Circle, 2 Diamond.
    for (const LegendSwatchShape s : {LegendSwatchShape::Square, LegendSwatchShape::Circle, LegendSwatchShape::Diamond})
        m_shape->addItem(QString(), to_string(s));
    m_shape->setItemText(0, qh::tr("Square"));
    m_shape->setItemText(1, qh::tr("Circle"));
    m_shape->setItemText(2, qh::tr("Diamond"));
    shape->addWidget(m_shape);
    shape->addStretch(1);
    rows->addWidget(shape_row);
    connect(m_shape, &QComboBox::activated, this, [this](int index) {
        if (!m_legend)
            return;
        // Data that doesn't parse as a shape leaves the legend as it is.
        if (const auto s = legend_swatch_shape_from_string(m_shape->itemData(index).toString()))
            m_legend->set_swatch_shape(*s);
    });
}

QToolButton* InspectorFlagSection::align_button(FlagTextAlign align) const
{
    switch (align) {
    case FlagTextAlign::Left:
        return m_align_left;
    case FlagTextAlign::Center:
        return m_align_center;
    case FlagTextAlign::Right:
        return m_align_right;
    }
    // Reached only for a value outside the three enumerators; callers use the result without a
    // null test.
    return m_align_left;
}

// Forgets the items and hides their rows but keeps the signal connections to the last flag. Late
// signals do no harm, as their handlers compare the sender with m_flag first. It also spares a
// reconnection when the same flag is shown again.
void InspectorFlagSection::clear()
{
    m_flag = nullptr;
    m_timeline = nullptr;
    m_legend = nullptr;
    m_reference = false;
    m_flag_rows->hide();
    m_timeline_rows->hide();
    m_legend_rows->hide();
}

// An ordinary flag keeps the colour row, which refresh_flag_colors feeds through m_show_colors; a
// reference, a timeline or a legend does not.
bool InspectorFlagSection::hides_colour_row() const { return (m_flag && m_reference) || m_timeline || m_legend; }

// A flag's timeline is its parent in the graphics scene, looked up anew on each call. With no
// parent, or one of another type, the cast gives nullptr, and the date, pole and group controls
// are then disabled.
FlagTimelineItem* InspectorFlagSection::flag_timeline() const
{
    if (!m_flag)
        return nullptr;
    return dynamic_cast<FlagTimelineItem*>(m_flag->parentItem());
}

// ---- a flag -------------------------------------------------------------------

void InspectorFlagSection::show_flag(FlagItem* flag)
{
    m_flag = flag;
    // A null flag only resets the pointer; hiding the rows is the work of clear().
    if (!flag)
        return;
    if (flag->is_reference()) {
        show_reference(flag);
        return;
    }
    m_reference = false;
    m_note->hide();
    // show_reference may have hidden these earlier. The end row, the add button and the part
    // editor are left out because their visibility depends on the flag and is settled below.
    for (QWidget* w : {m_when_row, m_palette_row, static_cast<QWidget*>(m_header_colors),
                       static_cast<QWidget*>(m_body_colors), m_group_row})
        w->show();
    m_show_name(flag->display_name(), true);

    FlagTimelineItem* timeline = flag_timeline();
    show_moment(*flag);
    {
        // setValue emits valueChanged, and without the guard on_pole_changed would write the
        // clamped number back. A flag at position 0, for instance, is displayed as 1 but keeps its
        // 0 until the user edits the box.
        const QScopedValueRollback<bool> quiet(m_suppress_date_signal, true);
        m_when->setEnabled(timeline != nullptr);
        m_pole->setValue(std::clamp(flag->pole_position(), 1, FlagItem::POLE_SLOTS));
        m_pole->setEnabled(timeline != nullptr);
    }

    // Connects once per flag. Showing the same flag again would otherwise stack a second
    // connection and run the handlers twice, while the previous flag has to be cut off before a
    // new one is connected.
    if (m_part_signal_flag != flag) {
        QObject::disconnect(m_part_connection);
        m_part_connection = connect(flag, &FlagItem::part_selected, this, &InspectorFlagSection::on_part_selected);
        // A drag along the timeline moves its moment: the box follows.
        QObject::disconnect(m_moved_connection);
        m_moved_connection = connect(flag, &QGraphicsObject::xChanged, this, [this, flag] {
            if (m_flag == flag)
                show_moment(*flag);
        });
        m_part_signal_flag = flag;
    }

    m_add_body->setVisible(flag->supports_bodies());
    m_end_row->setVisible(flag->is_ranged());
    if (const auto end = flag->is_ranged() && timeline ? timeline->flag_end_datetime(*flag) : std::nullopt) {
        const QScopedValueRollback<bool> quiet(m_suppress_date_signal, true);
        m_end->setDateTime(flag_moment::shown(*end));
    }
    m_end->setEnabled(timeline != nullptr);

    fill_groups();
    refresh_part_editor();
    refresh_flag_colors();
    m_flag_rows->show();
}

// Loads the date boxes on selection and again whenever the flag's x changes. The timeline is that
// of m_flag, not of the argument, so the caller must pass the current flag; both callers do.
void InspectorFlagSection::show_moment(const FlagItem& flag)
{
    FlagTimelineItem* timeline = flag_timeline();
    if (!timeline)
        return;
    // Setting a box emits dateTimeChanged; unguarded, a drag would send the displayed moment back
    // to the flag being dragged.
    const QScopedValueRollback<bool> quiet(m_suppress_date_signal, true);
    m_when->setDateTime(flag_moment::shown(timeline->flag_datetime(flag)));
    if (const auto end = flag.is_ranged() ? timeline->flag_end_datetime(flag) : std::nullopt)
        m_end->setDateTime(flag_moment::shown(*end));
}

// Leaves just the note visible. Setting m_reference makes hides_colour_row answer true and lets
// refresh_flag_colors and on_part_selected return early, so signals from an earlier selection
// can't bring the part editor back.
void InspectorFlagSection::show_reference(FlagItem* flag)
{
    m_reference = true;
    m_show_name(flag->display_name(), false);
    m_note->show();
    for (QWidget* w : {m_end_row, static_cast<QWidget*>(m_add_body), m_part_editor, m_when_row, m_palette_row,
                       static_cast<QWidget*>(m_header_colors), static_cast<QWidget*>(m_body_colors), m_group_row})
        w->hide();
    m_flag_rows->show();
}

void InspectorFlagSection::fill_groups()
{
    const QSignalBlocker quiet(m_group);
    m_group->clear();
    // "None" has to stay at index 0 and carries no id; on_group_chosen relies on both.
    m_group->addItem(qh::tr("None"));
    FlagTimelineItem* timeline = flag_timeline();
    if (timeline) {
        const std::optional<QString> current = m_flag ? m_flag->group_id() : std::nullopt;
        for (const FlagGroup& g : timeline->flag_groups()) {
            m_group->addItem(g.name, g.id);
            // The entry was just added, so its index is count() - 1: with groups A and B and B
            // current, the list is None, A, B, count() is 3 and index 2 is selected. An id that
            // matches no group leaves "None" selected.
            if (current && *current == g.id)
                m_group->setCurrentIndex(m_group->count() - 1);
        }
    }
    m_group->setEnabled(timeline != nullptr);
    m_new_group->setEnabled(timeline != nullptr);
}

void InspectorFlagSection::on_group_chosen(int index)
{
    if (!m_flag || !flag_timeline())
        return;
    // Index 0 is "None" and is passed on as an empty id; higher indexes carry the id stored by
    // fill_groups.
    m_flag->set_group_id(index > 0 ? m_group->itemData(index).toString() : QString());
    refresh_flag_colors();
}

void InspectorFlagSection::on_new_group()
{
    if (!m_flag || !flag_timeline())
        return;
    // The chooser may run an event loop, during which the selection can change. The flag and its
    // timeline are therefore tested and looked up again afterwards, not carried across the call.
    const std::optional<QString> typed = m_text_chooser(m_flag_rows, qh::tr("New group"), qh::tr("Group name:"));
    // Cancelling and typing only blanks both end as an empty name and create no group, while "
    // Work " becomes "Work".
    const QString name = typed ? typed->trimmed() : QString();
    if (name.isEmpty() || !m_flag)
        return;
    FlagTimelineItem* timeline = flag_timeline();
    if (!m_flag || !timeline)
        return;
    // The group has to exist before its id can be assigned, and the list is refilled after both
    // steps so that the new group is listed and selected.
    const FlagGroup made = timeline->add_group(name);
    m_flag->set_group_id(made.id);
    fill_groups();
    refresh_flag_colors();
}

// Writes a user's edit to the timeline; values loaded by show_flag and show_moment are stopped by
// the guard. If the write changes the flag's x, show_moment sets the box again under that guard,
// so the exchange ends there. flag_moment::kept is applied on the way in, as flag_moment::shown is
// on the way out.
void InspectorFlagSection::on_when_changed()
{
    FlagTimelineItem* timeline = flag_timeline();
    if (m_suppress_date_signal || !m_flag || !timeline)
        return;
    timeline->set_flag_datetime(m_flag, flag_moment::kept(m_when->dateTime()));
}

void InspectorFlagSection::on_end_changed()
{
    FlagTimelineItem* timeline = flag_timeline();
    // The end box exists for every flag, hidden or not, so the test for a ranged flag is repeated
    // here.
    if (m_suppress_date_signal || !m_flag || !timeline || !m_flag->is_ranged())
        return;
    timeline->set_flag_end_datetime(m_flag, flag_moment::kept(m_end->dateTime()));
}

void InspectorFlagSection::on_pole_changed(int slot)
{
    FlagTimelineItem* timeline = flag_timeline();
    if (m_suppress_date_signal || !m_flag || !timeline)
        return;
    timeline->set_flag_pole_position(m_flag, slot);
}

// The preset without a colour arrives as nullopt and is handed to the flag as an empty string. The
// colour displays are then read back from the flag.
void InspectorFlagSection::apply_header(const std::optional<QString>& color)
{
    if (!m_flag)
        return;
    m_flag->set_header_bg(color.value_or(QString()));
    refresh_flag_colors();
}

void InspectorFlagSection::apply_body(const std::optional<QString>& color)
{
    if (!m_flag)
        return;
    m_flag->set_body_bg(color.value_or(QString()));
    refresh_flag_colors();
}

// Returns nullopt when the dialog is cancelled. That means "change nothing", whereas nullopt given
// to an apply method means "no colour", so callers must stop on it; passing it on would wipe the
// colour. A chosen colour comes back without alpha, pure red as "#ff0000".
std::optional<QString> InspectorFlagSection::choose_colour(const std::optional<QString>& current, const QString& title)
{
    const QColor chosen = m_color_chooser(m_flag_rows->window(), QColor(current.value_or(WHITE)), title);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.name(QColor::HexRgb);
}

void InspectorFlagSection::pick_flag_colour(bool header)
{
    if (!m_flag)
        return;
    const auto chosen = choose_colour(header ? m_flag->header_bg() : m_flag->body_bg(),
                                      header ? qh::tr("Flag colour") : qh::tr("Background colour"));
    // The flag is tested again because the selection may have been cleared while the dialog was
    // open.
    if (!chosen || !m_flag)
        return;
    if (header)
        apply_header(chosen);
    else
        apply_body(chosen);
}

// Loads the editor from the flag's selected part, or hides it when there is none or the part takes
// no overrides. The controls aren't reset when hidden; they are loaded again before the editor is
// next shown.
void InspectorFlagSection::refresh_part_editor()
{
    const std::optional<FlagPartId> part = m_flag ? m_flag->selected_part() : std::nullopt;
    const bool editable = part && part->has_overrides();
    if (editable) {
        // The setters below emit toggled and valueChanged. Without the guard, moving from a plain
        // part to a bold one would send bold back to the new part as if the user had pressed the
        // button.
        const QScopedValueRollback<bool> quiet(m_refreshing_part_editor, true);
        // Rows count from 0 and labels from 1, so row 0 reads "Body 1".
        const QString name = part->is_body() ? qh::tr("Body {n}", {{QStringLiteral("n"), part->row + 1}})
                                             : qh::tr("Header");
        m_part_label->setText(qh::tr("Editing: {name}", {{QStringLiteral("name"), name}}));
        const FlagTextFormat format = m_flag->part_format(*part);
        m_bold->setChecked(format.bold);
        m_italic->setChecked(format.italic);
        m_size->setValue(format.size);
        for (const FlagTextAlign a : {FlagTextAlign::Left, FlagTextAlign::Center, FlagTextAlign::Right})
            align_button(a)->setChecked(a == format.align);
    }
    // editable is tested first because part may be empty here.
    m_remove_body->setVisible(editable && part->is_body());
    m_part_editor->setVisible(editable);
}

// Reads the flag's colours once and passes them both to the outside display and to the palette
// swatches, so the two agree. Each method here that changes a colour or a group calls it
// afterwards.
void InspectorFlagSection::refresh_flag_colors()
{
    if (!m_flag || m_reference)
        return;
    const color_support::Support support = ColorPickerManager::get_color_support(m_flag);
    const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(m_flag);
    // Mind the order: the colours go line first, the support flags fill first.
    m_show_colors(colours.line, colours.fill, support.fill, support.line);
    m_pair->set_no_fill_mode(!support.fill);
    m_pair->set_no_line_mode(!support.line);
    if (colours.fill)
        m_pair->set_fill_color(*colours.fill);
    if (colours.line)
        m_pair->set_line_color(*colours.line);
    const std::optional<FlagPartId> part = m_flag->selected_part();
    // This is the condition under which refresh_part_editor shows its editor; the two have to
    // change together.
    m_pair->set_text_mode(part && part->has_overrides());
}

// Asks the flag for its selected part at the time of the change, so no part id is kept here that
// could go stale. Nothing is refreshed afterwards, as the control that caused the change already
// shows it.
void InspectorFlagSection::apply_part_format(const FlagFormatOverrides& change)
{
    if (m_refreshing_part_editor || !m_flag)
        return;
    const std::optional<FlagPartId> part = m_flag->selected_part();
    if (!part)
        return;
    m_flag->set_part_format(*part, change);
}

void InspectorFlagSection::apply_part_color(const std::optional<QString>& color)
{
    if (!m_flag)
        return;
    const std::optional<FlagPartId> part = m_flag->selected_part();
    if (!part)
        return;
    m_flag->set_part_color(*part, color.value_or(QString()));
    refresh_flag_colors();
}

void InspectorFlagSection::pick_part_colour()
{
    if (!m_flag || !m_flag->selected_part())
        return;
    // No part id is held while the dialog is open: apply_part_color looks up the selected part
    // again.
    const auto chosen = choose_colour(m_flag->part_color(*m_flag->selected_part()), qh::tr("Part colour"));
    if (chosen && m_flag)
        apply_part_color(chosen);
}

void InspectorFlagSection::on_add_body()
{
    if (!m_flag)
        return;
    // When no row is added, the result is empty and the selection stays as it was. There is no
    // refresh here; on_part_selected does it when the flag reports the new selection.
    if (const std::optional<FlagPartId> part = m_flag->add_body())
        m_flag->set_selected_part(part);
}

void InspectorFlagSection::on_remove_body()
{
    if (!m_flag)
        return;
    const std::optional<FlagPartId> part = m_flag->selected_part();
    // The header can't be removed, so anything but a body row is ignored.
    if (!part || !part->is_body())
        return;
    m_flag->remove_body(*part);
    // The selection is read again after the removal, which hides the editor if no part is selected
    // any more.
    refresh_part_editor();
    refresh_flag_colors();
}

void InspectorFlagSection::on_part_selected(FlagItem* flag)
{
    // The connection outlives clear(), so a signal can come from a flag that is no longer shown.
    if (!m_flag || flag != m_flag || m_reference)
        return;
    refresh_part_editor();
    refresh_flag_colors();
}

// ---- a timeline -----------------------------------------------------------------

void InspectorFlagSection::show_timeline(FlagTimelineItem* timeline)
{
    m_timeline = timeline;
    if (!timeline)
        return;
    // The name belongs to the matrix node with the timeline's object id; without a matrix or a
    // node it stays empty.
    QString name;
    if (MatrixSlideObjects* matrix = context().matrix)
        if (const NodePtr node = matrix->get_node(timeline->object_id()))
            name = node->friendly_name();
    m_show_name(name, false);
    fill_range();
    m_timeline_rows->show();
}

// Both setDate calls emit dateChanged. Without the guard, going from a 2020 timeline to a 2022 one
// would call on_range_changed after the first of them, writing a start in 2022 with an end still
// in 2020 to the newly shown timeline.
void InspectorFlagSection::fill_range()
{
    if (!m_timeline)
        return;
    const QScopedValueRollback<bool> quiet(m_suppress_range, true);
    m_range_start->setDate(m_timeline->date_model().start());
    m_range_end->setDate(m_timeline->date_model().end());
}

void InspectorFlagSection::on_range_changed()
{
    if (m_suppress_range || !m_timeline)
        return;
    m_timeline->set_date_range(m_range_start->date(), m_range_end->date());
    // The boxes are loaded from the date model again, so they show the range the timeline holds,
    // even if it differs from the one entered.
    fill_range();
}

// ---- a legend -------------------------------------------------------------------

void InspectorFlagSection::show_legend(FlagLegendItem* legend)
{
    m_legend = legend;
    if (!legend)
        return;
    m_show_name(legend->title(), false);
    m_title->setText(legend->title());
    // The modified mark stands for typed text. It must be off after loading, or merely leaving the
    // field would count as an edit.
    m_title->setModified(false);
    const int index = m_shape->findData(to_string(legend->swatch_shape()));
    // findData gives -1 for a shape that isn't listed, which falls back to index 0, Square.
    // Setting the index doesn't emit activated, so the legend isn't written to.
    m_shape->setCurrentIndex(std::max(index, 0));
    m_legend_rows->show();
}

// editingFinished also comes when the field loses focus with nothing typed, which the modified
// mark filters out. The mark is cleared before the title is set, so a second signal during that
// call finds nothing to do.
void InspectorFlagSection::on_legend_title()
{
    if (!m_legend || !m_title->isModified())
        return;
    m_title->setModified(false);
    m_legend->set_title(m_title->text());
    // The title is read back from the legend, so the field and the displayed name show what it
    // stored.
    m_title->setText(m_legend->title());
    m_show_name(m_legend->title(), false);
}

// As with a flag, the preset without a colour is passed on as an empty string.
void InspectorFlagSection::apply_legend_bg(const std::optional<QString>& color)
{
    if (m_legend)
        m_legend->set_bg_color(color.value_or(QString()));
}

void InspectorFlagSection::pick_legend_colour()
{
    if (!m_legend)
        return;
    const auto chosen = choose_colour(m_legend->bg_color(), qh::tr("Background colour"));
    // Stops on a cancelled dialog, and tests the legend again because it may have been cleared
    // meanwhile.
    if (chosen && m_legend)
        apply_legend_bg(chosen);
}
