/*
 * Builds the palette for the timeline being edited and turns its controls into edits on that
 * timeline. A focus change either binds a timeline, which refills the flag and group lists and
 * shows the dock, or unbinds it and hides the dock. Data flows both ways: the timeline's change
 * signals rebuild the lists, and clicks or ticks call back into the timeline, so rebuild flags and
 * a signal blocker keep a refill from being taken for user input. The controller at the end links
 * the panel to the dock, the modes and the selection, and the two free functions assemble the
 * parts.
 */
#include "ui/panels/flag_timeline/flag_timeline_panel.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "core/engines/flag_timeline/flag_groups.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/selection/selection_manager.h"
#include "ui/palettes/tool_palette_dock.h"
#include "ui/panels/flag_timeline/flag_type_buttons.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Each group row carries its group's id under this role, so the handlers work by id and do not
// depend on the row's position or on names being unique.
constexpr int GROUP_ID_ROLE = Qt::UserRole + 1;
constexpr int TYPE_COLUMNS = 3;
constexpr double LEGEND_GAP = 20.0;

// Keeps a cancelled dialog (nullopt) apart from one accepted with an empty text. This is the
// default for m_text_chooser, which the group handlers call instead of the dialog itself.
std::optional<QString> default_text(QWidget* parent, const QString& title, const QString& label, const QString& prefill)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, prefill, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QColor default_colour(QWidget* parent, const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

// A group without a colour gets a white swatch, the same fallback on_colour_group() uses for its
// starting colour.
QIcon swatch_icon(const QString& color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor(color.isEmpty() ? QStringLiteral("#FFFFFF") : color));
    return QIcon(pixmap);
}

} // namespace

// The name wins over the anchor label, and the unnamed text comes last. An unnamed anchor at 9:05
// on 2 March 2024 gives "2024-03-02 09:05  Anchor"; once named "Launch", it ends in "Launch" even
// though it is still the anchor.
QString flag_row_text(const QDateTime& moment, const QString& name, bool is_anchor, const QString& unnamed)
{
    const QString label = !name.isEmpty() ? name : (is_anchor ? QStringLiteral("Anchor") : unnamed);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("  ") + label;
}

// The widgets are built once and stay for the panel's life; binding only changes their contents
// and whether they are enabled. The closing refresh_groups() runs with no timeline bound and so
// puts the controls into their unbound state.
FlagTimelinePanel::FlagTimelinePanel(QWidget* parent)
    : QWidget(parent), m_text_chooser(default_text), m_color_chooser(default_colour)
{
    setObjectName(QStringLiteral("flag_timeline_panel_content"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);

    m_exit = new QPushButton(qh::tr("⬅  Exit Flag Timeline"), this);
    m_exit->setToolTip(qh::tr("Leave full-screen and return to the canvas"));
    column->addWidget(m_exit);
    connect(m_exit, &QPushButton::clicked, this, &FlagTimelinePanel::exit_requested);

    column->addWidget(new QLabel(qh::tr("Flag Types"), this));
    auto* types = new QGridLayout;
    types->setContentsMargins(0, 0, 0, 0);
    types->setSpacing(2);
    int index = 0;
    for (const auto& [name, button] : make_flag_type_buttons(
             [this](const QString& type) {
                 // Emitted before the placing is tried, so listeners hear of the click even when
                 // no timeline is bound. The hint in the status bar appears only when place_type()
                 // returns null.
                 emit place_requested(type);
                 if (!place_type(type))
                     if (StatusSnackbar* bar = context().status_snackbar)
                         bar->log_event(qh::tr("No flag timeline is open: drag the flag onto a timeline on the "
                                               "canvas, or double-click a timeline to edit it."),
                                        SnackbarEventType::INFORMATION);
             },
             this)) {
        // Fills the grid row by row: with three columns, the button at index 4 lands in row 1,
        // column 1.
        types->addWidget(button, index / TYPE_COLUMNS, index % TYPE_COLUMNS);
        m_type_buttons.append(button);
        ++index;
    }
    column->addLayout(types);

    column->addWidget(new QLabel(qh::tr("Flags"), this));
    m_flags = new QListWidget(this);
    column->addWidget(m_flags, 1);
    connect(m_flags, &QListWidget::currentRowChanged, this, &FlagTimelinePanel::on_row_changed);
    auto* remove_row = new QHBoxLayout;
    remove_row->addStretch(1);
    m_remove_flag = new QPushButton(qh::tr("Remove"), this);
    m_remove_flag->setObjectName(QStringLiteral("flag_timeline_remove_flag"));
    remove_row->addWidget(m_remove_flag);
    column->addLayout(remove_row);
    connect(m_remove_flag, &QPushButton::clicked, this, &FlagTimelinePanel::on_remove_flag);

    column->addWidget(new QLabel(qh::tr("Groups"), this));
    m_groups = new QListWidget(this);
    m_groups->setMaximumHeight(110);
    m_groups->setToolTip(qh::tr("Tick a group to show its flags; untick to hide"));
    column->addWidget(m_groups);
    connect(m_groups, &QListWidget::itemChanged, this, &FlagTimelinePanel::on_group_item_changed);
    auto* group_buttons = new QHBoxLayout;
    m_add_group = new QPushButton(qh::tr("Add"), this);
    m_rename_group = new QPushButton(qh::tr("Rename"), this);
    m_colour_group = new QPushButton(qh::tr("Colour"), this);
    m_remove_group = new QPushButton(qh::tr("Remove"), this);
    m_remove_group->setObjectName(QStringLiteral("flag_timeline_remove_group"));
    for (QPushButton* b : {m_add_group, m_rename_group, m_colour_group, m_remove_group})
        group_buttons->addWidget(b);
    column->addLayout(group_buttons);
    connect(m_add_group, &QPushButton::clicked, this, &FlagTimelinePanel::on_add_group);
    connect(m_rename_group, &QPushButton::clicked, this, &FlagTimelinePanel::on_rename_group);
    connect(m_colour_group, &QPushButton::clicked, this, &FlagTimelinePanel::on_colour_group);
    connect(m_remove_group, &QPushButton::clicked, this, &FlagTimelinePanel::on_remove_group);

    m_swimlanes = new QCheckBox(qh::tr("Swimlanes (rows by group)"), this);
    m_swimlanes->setToolTip(qh::tr("Arrange flags into one row per group"));
    column->addWidget(m_swimlanes);
    // toggled also fires when code changes the box, which is why refresh_groups() blocks its
    // signals while copying the timeline's mode into it.
    connect(m_swimlanes, &QCheckBox::toggled, this, [this](bool on) {
        if (m_timeline)
            m_timeline->set_swimlane_mode(on);
    });

    m_legend = new QPushButton(qh::tr("Insert Legend"), this);
    m_legend->setToolTip(qh::tr("Add a movable legend of these groups to the canvas"));
    column->addWidget(m_legend);
    connect(m_legend, &QPushButton::clicked, this, [this] { insert_legend(); });

    refresh_groups();
}

// The cast is unchecked and holds because m_type_buttons is filled only from
// make_flag_type_buttons(). Anything else added to that list would break it here and in
// refresh_groups(). An unknown type name gives null.
QWidget* FlagTimelinePanel::type_button(const QString& type_name) const
{
    for (QWidget* button : m_type_buttons)
        if (static_cast<FlagTypeButton*>(button)->type_name() == type_name)
            return button;
    return nullptr;
}

// The old links go first; otherwise a timeline bound earlier would keep triggering rebuilds, and
// binding the same one twice would run each refresh twice. m_timeline must be set before the two
// refreshes, since they read it. A null timeline is accepted and leaves both lists empty.
void FlagTimelinePanel::bind(FlagTimelineItem* timeline)
{
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        QObject::disconnect(link);
    m_links.clear();
    m_timeline = timeline;
    if (timeline) {
        m_links << connect(timeline, &FlagTimelineItem::flags_changed, this, &FlagTimelinePanel::refresh);
        m_links << connect(timeline, &FlagTimelineItem::groups_changed, this, &FlagTimelinePanel::refresh_groups);
    }
    refresh();
    refresh_groups();
}

void FlagTimelinePanel::unbind()
{
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        QObject::disconnect(link);
    m_links.clear();
    m_timeline = nullptr;
    // Emptied before the list widget, so that a row change raised by clear() finds no flag through
    // current_flag() and Remove becomes unavailable.
    m_rows.clear();
    {
        const QScopedValueRollback<bool> quiet(m_rebuilding_flags, true);
        m_flags->clear();
    }
    refresh_groups();
}

// The cast yields null both for a cleared focus and for an item of another kind, so either one
// unbinds the panel and asks for it to be hidden.
void FlagTimelinePanel::on_focus_changed(QObject* item)
{
    if (auto* timeline = qobject_cast<FlagTimelineItem*>(item)) {
        bind(timeline);
        emit show_requested(true);
    } else {
        unbind();
        emit show_requested(false);
    }
}

// Rebuilds the list and m_rows in step: row n of the widget stands for m_rows[n], and the two must
// always be filled in the same order. The guard keeps the row changes raised meanwhile from being
// sent out as flag_selected. No row is current afterwards, so a caller that needs the selected
// flag must read it before refreshing.
void FlagTimelinePanel::refresh()
{
    const QScopedValueRollback<bool> quiet(m_rebuilding_flags, true);
    m_flags->clear();
    m_rows.clear();
    if (m_timeline)
        for (const FlagListRow& row : m_timeline->flag_list()) {
            m_flags->addItem(flag_row_text(row.datetime, row.name, row.is_anchor, QStringLiteral("(unnamed flag)")));
            m_rows.append(row.flag);
        }
    m_flags->setCurrentRow(-1);
}

// Returns null when no row is current, when the row lies outside m_rows, or when the stored entry
// no longer holds a flag, so callers have to test the result.
FlagItem* FlagTimelinePanel::current_flag() const
{
    const int row = m_flags->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).data() : nullptr;
}

void FlagTimelinePanel::on_row_changed(int row)
{
    // Runs ahead of the guard on purpose of order: during a rebuild the selection is not
    // announced, but the Remove button still has to follow the current row.
    update_remove_flag();
    if (m_rebuilding_flags || row < 0 || row >= m_rows.size())
        return;
    if (FlagItem* flag = m_rows.at(row))
        emit flag_selected(flag);
}

// Without content_x the timeline suggests the position. The flag goes through record_flag_add(),
// so the placing is recorded for undo, and what that call returns is the flag that gets selected
// and handed back. Selecting comes after refresh(), which drops the current row.
FlagItem* FlagTimelinePanel::place_type(const QString& type_name, std::optional<double> content_x)
{
    if (!m_timeline)
        return nullptr;
    const double x = content_x.value_or(m_timeline->suggest_new_content_x());
    FlagItem* flag = flag_undo::record_flag_add(m_timeline, m_timeline->add_flag_of_type(type_name, x));
    refresh();
    flag_type_drag::select_placed_flag(flag);
    return flag;
}

void FlagTimelinePanel::on_remove_flag()
{
    // Read before anything changes, because the refresh() below clears the row it comes from. The
    // list is rebuilt only if the removal was recorded.
    FlagItem* flag = current_flag();
    if (!m_timeline || !flag)
        return;
    if (flag_undo::record_flag_remove(m_timeline, flag))
        refresh();
}

// Besides the group rows, this sets everything that depends on whether a timeline is bound:
// enabled buttons, the swimlane box, the exit button and the tooltips of the type buttons. That is
// why unbind() and the constructor call it too.
void FlagTimelinePanel::refresh_groups()
{
    // The rows are already in the list when their data, flags and check state are set, so each
    // step raises itemChanged. Without the guard, on_group_item_changed() would write half-built
    // rows back as visibility, for example hiding a group before its tick is set.
    const QScopedValueRollback<bool> quiet(m_rebuilding_groups, true);
    m_groups->clear();
    if (m_timeline)
        for (const FlagGroup& group : m_timeline->flag_groups()) {
            auto* row = new QListWidgetItem(swatch_icon(group.color), group.name, m_groups);
            row->setData(GROUP_ID_ROLE, group.id);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(m_timeline->is_group_visible(group.id) ? Qt::Checked : Qt::Unchecked);
        }
    const bool bound = m_timeline != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_add_group, m_rename_group, m_colour_group, m_remove_group,
                                                      m_legend, m_swimlanes})
        w->setEnabled(bound);
    // setChecked() would otherwise emit toggled and write the mode straight back to the timeline
    // it was just read from.
    const QSignalBlocker still(m_swimlanes);
    m_swimlanes->setChecked(bound && m_timeline->swimlane_mode());
    // Shown by hand outside the editor, the palette leaves nothing to exit
    // and its type buttons place a flag only by a drag onto a timeline.
    unavailable_control::set_available(
        m_exit, bound, qh::tr("No flag timeline is open: double-click a timeline on the canvas to edit it."));
    for (QWidget* button : std::as_const(m_type_buttons)) {
        const QString label = static_cast<FlagTypeButton*>(button)->text();
        button->setToolTip(bound ? qh::tr("Place a {label} flag", {{QStringLiteral("label"), label}})
                                 : qh::tr("Drag onto a timeline on the canvas to place a {label} flag",
                                          {{QStringLiteral("label"), label}}));
    }
    update_remove_flag();
}

// Availability follows current_flag(), not merely the current row, so a row without a flag behind
// it also leaves the button unavailable.
void FlagTimelinePanel::update_remove_flag()
{
    unavailable_control::set_available(m_remove_flag, current_flag() != nullptr,
                                       qh::tr("Pick a flag in the list first."));
}

// Gives the id, not the name, of the current row; nullopt means no row is picked, and the handlers
// then do nothing.
std::optional<QString> FlagTimelinePanel::current_group() const
{
    const QListWidgetItem* row = m_groups->currentItem();
    if (!row)
        return std::nullopt;
    return row->data(GROUP_ID_ROLE).toString();
}

void FlagTimelinePanel::on_add_group()
{
    if (!m_timeline)
        return;
    const auto typed = m_text_chooser(this, qh::tr("New group"), qh::tr("Group name:"), QString());
    const QString name = typed ? typed->trimmed() : QString();
    // m_timeline is tested again because a modal dialog runs its own event loop, in which a focus
    // change can unbind the panel. A name of blanks only trims to empty and adds nothing, just
    // like a cancel.
    if (!name.isEmpty() && m_timeline)
        m_timeline->add_group(name);
}

void FlagTimelinePanel::on_rename_group()
{
    const std::optional<QString> id = current_group();
    if (!m_timeline || !id)
        return;
    // The group pointer serves only to prefill the dialog and may be null. After the dialog the id
    // is used instead, since the groups may have changed while it was open.
    const FlagGroup* group = m_timeline->flag_groups().by_id(*id);
    const auto typed = m_text_chooser(this, qh::tr("Rename group"), qh::tr("Group name:"),
                                      group ? group->name : QString());
    const QString name = typed ? typed->trimmed() : QString();
    if (!name.isEmpty() && m_timeline)
        m_timeline->rename_group(*id, name);
}

void FlagTimelinePanel::on_colour_group()
{
    const std::optional<QString> id = current_group();
    if (!m_timeline || !id)
        return;
    const FlagGroup* group = m_timeline->flag_groups().by_id(*id);
    const QColor start(group && !group->color.isEmpty() ? group->color : QStringLiteral("#FFFFFF"));
    const QColor chosen = m_color_chooser(this, start, qh::tr("Group colour"));
    // An invalid colour means the dialog was cancelled. HexRgb stores the colour without alpha, so
    // red 255, green 128, blue 0 becomes "#ff8000".
    if (chosen.isValid() && m_timeline)
        m_timeline->recolor_group(*id, chosen.name(QColor::HexRgb));
}

void FlagTimelinePanel::on_remove_group()
{
    const std::optional<QString> id = current_group();
    if (m_timeline && id)
        m_timeline->remove_group(*id);
}

// itemChanged reports any change to a row, and the handler passes on just its check state. Changes
// made by refresh_groups() itself are stopped by m_rebuilding_groups.
void FlagTimelinePanel::on_group_item_changed(QListWidgetItem* item)
{
    if (m_rebuilding_groups || !m_timeline || !item)
        return;
    m_timeline->set_group_visible(item->data(GROUP_ID_ROLE).toString(), item->checkState() == Qt::Checked);
}

// The legend shares the timeline's parent and registry and is tied to it by object id. It is
// placed, persisted, recorded for undo and then selected, in that order. Returns null when no
// timeline is bound.
FlagLegendItem* FlagTimelinePanel::insert_legend()
{
    if (!m_timeline)
        return nullptr;
    QGraphicsItem* parent = m_timeline->parentItem();
    CanvasItemOptions options = FlagLegendItem::legend_options();
    options.registry = m_timeline->registry();
    auto* legend = make_canvas_item<FlagLegendItem>(std::nullopt, m_timeline->object_id(), std::move(options), parent);
    // A legend with a parent joins the parent's scene by itself; only a top-level one that is not
    // yet on a scene has to be added by hand.
    if (!parent && !legend->scene())
        if (QGraphicsScene* scene = m_timeline->scene())
            scene->addItem(legend);
    // Placed once it stands on the scene (registering it there gives it the
    // new row's place, the slide's corner), past the editor's lock on
    // everything but the timeline.
    // The timeline's box in the parent's coordinates (the scene's for a top-level one).
    const QRectF box = m_timeline->mapRectToParent(m_timeline->bounding_rect());
    // The lock is lifted for this one move and restored at once. The legend goes 20 to the right
    // of the timeline, level with its top: a box from x 100 to 500 with top 50 puts it at (520,
    // 50). persist_state() follows the move so that it sees the final position.
    legend->set_bypass_focus_lock(true);
    legend->setPos(box.right() + LEGEND_GAP, box.top());
    legend->set_bypass_focus_lock(false);
    legend->persist_state();
    flag_undo::record_legend_add(legend);
    flag_type_drag::select_placed_flag(legend);
    return legend;
}

// The modes and the dock may be null, and their links are then skipped. Constructing the
// controller hides the dock, which stays hidden until a show_requested(true) arrives, as when a
// timeline takes the focus.
FlagTimelinePanelController::FlagTimelinePanelController(FlagTimelinePanel* panel, ToolPaletteDock* dock,
                                                         ModeManager* modes, SelectionManager* selection,
                                                         QObject* parent)
    : QObject(parent), panel_widget(panel), dock_widget(dock), m_modes(modes), m_selection(selection)
{
    if (modes)
        connect(modes, &ModeManager::focus_item_changed, panel, &FlagTimelinePanel::on_focus_changed);
    // The lambda holds a guarded pointer, so a request that comes after the dock was destroyed is
    // ignored.
    QPointer<ToolPaletteDock> held(dock);
    connect(panel, &FlagTimelinePanel::show_requested, this, [held](bool show) {
        if (held)
            held->setVisible(show);
    });
    connect(panel, &FlagTimelinePanel::flag_selected, this, [this](FlagItem* flag) {
        if (m_selection && flag)
            m_selection->select_item(flag, true);
    });
    connect(panel, &FlagTimelinePanel::exit_requested, this, [this] {
        if (!m_modes)
            return;
        m_modes->set_mode(ApplicationMode::Select);
        // Clearing the focus item, not changing the mode, is what the panel listens to:
        // focus_item_changed with null unbinds it and hides the dock.
        m_modes->set_focus_item(nullptr);
    });
    if (dock)
        dock->hide();
}

// Differs from build_flag_timeline_palette() in also docking the palette, on the left unless an
// area is given. Without a window it returns null and docks nothing.
FlagTimelinePanelController* mount_flag_timeline_panel(QMainWindow* window, ModeManager* modes,
                                                       SelectionManager* selection,
                                                       std::optional<Qt::DockWidgetArea> area)
{
    FlagTimelinePanelController* controller = build_flag_timeline_palette(window, modes, selection);
    if (controller)
        window->addDockWidget(area.value_or(Qt::LeftDockWidgetArea), controller->dock_widget);
    return controller;
}

// Creates dock, scroll area, panel and controller without adding the dock to an area of the
// window. The scroll area owns the panel, and the controller is a child of the window, so callers
// must not delete what they get back while the window still uses it.
FlagTimelinePanelController* build_flag_timeline_palette(QMainWindow* window, ModeManager* modes,
                                                         SelectionManager* selection)
{
    if (!window)
        return nullptr;
    auto* dock = new ToolPaletteDock(qh::tr("Flag Timeline"), QStringLiteral("flag_timeline_panel"), window,
                                     Qt::Horizontal, true);
    // Scrolled, so the palette never makes the window taller than its screen.
    auto* scroll = new QScrollArea(dock);
    scroll->setObjectName(QStringLiteral("flag_timeline_panel_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = new FlagTimelinePanel(scroll);
    scroll->setWidget(panel);
    // With the horizontal bar switched off, anything too wide would be cut off out of reach, so
    // the minimum leaves room for the panel and the vertical bar: a hint of 240 and a bar of 16
    // give 256.
    scroll->setMinimumWidth(panel->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    dock->host(scroll);
    return new FlagTimelinePanelController(panel, dock, modes, selection, window);
}
