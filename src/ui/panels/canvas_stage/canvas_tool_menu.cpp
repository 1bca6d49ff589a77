/*
 * Builds the canvas tool buttons into two strips, canvas operations and annotation tools, and
 * turns their presses into tool_selected signals. The buttons come from tables of specs in
 * build_tools(), made at once, when a strip first shows, or in steps through build_ahead_step();
 * the three ways share the flags that keep the work from being done twice. Pressed states follow
 * the mode manager rather than the clicks, and icons follow the UI registry. Highlight is the
 * exception: its press acts on selected text or objects first and arms the tool only when there
 * are none.
 */
#include "ui/panels/canvas_stage/canvas_tool_menu.h"

#include "config/env_switches.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/modes/mode_manager.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/canvas_event_router.h"
#include "ui/panels/canvas_stage/density_grid.h"
#include "ui/panels/canvas_stage/tool_glyphs.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/color_picker/swatch_grid.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/icons/icon_tint.h"
#include "ui/widgets/ribbon/menu_group.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Logger& logger = get_logger("ui.panels.canvas_stage.canvas_tool_menu");

// Mode to the button that mirrors it.
const QList<QPair<ApplicationMode, QString>>& mode_buttons()
{
    using M = ApplicationMode;
    // Allocated once and not freed, so no destructor runs for it at exit. Each name has to equal a
    // ButtonSpec key in build_tools(); set_pressed() silently ignores a name that has no button.
    // Buttons left out of this list, such as Erase, do not get a pressed state from the mode.
    static const auto* map = new QList<QPair<ApplicationMode, QString>>{{M::Select, "Select"},
                                                                        {M::Hand, "Move"},
                                                                        {M::Highlight, "Highlight"},
                                                                        {M::Callout, "Callout"},
                                                                        {M::Pen, "Pen"},
                                                                        {M::Shape, "Shape"},
                                                                        {M::Text, "Text"},
                                                                        {M::Line, "Line"},
                                                                        {M::Paintbrush, "Paintbrush"},
                                                                        {M::FlagTimeline, "Timeline"},
                                                                        {M::Map, "Map"}};
    return *map;
}

// Menu entries remember what they emit, so their icons can be redrawn.
constexpr const char* ENTRY_TOOL = "tool_entry";

} // namespace

// The strips are made here in either case, so callers can place them before a single button
// exists. Each one becomes a child of its host when one is given, and of this widget otherwise, so
// a hosted strip lives and dies with its host.
CanvasToolMenu::CanvasToolMenu(QWidget* parent, QWidget* ops_host, QWidget* grid_host, Build when) : QWidget(parent)
{
    m_canvas_ops = new QWidget(ops_host ? ops_host : this);
    m_canvas_ops->setObjectName(QStringLiteral("CanvasOpsStrip"));
    auto* ops_flow = new FlowLayout(m_canvas_ops, 10, 3);
    ops_flow->setContentsMargins(8, 2, 8, 2);
    m_annotations = new DensityGrid(grid_host ? grid_host : this);
    m_annotations->setObjectName(QStringLiteral("AnnotationToolsGrid"));

    // Setting the managers before the buttons exist is harmless: the mode update finds no buttons
    // to press, and ensure_built() applies the mode again once they are there.
    AppContext& ctx = context();
    set_mode_manager(ctx.mode_manager);
    set_selection_manager(ctx.selection_manager);
    if (when == Build::Now) {
        ensure_built();
        return;
    }
    // Whichever strip shows first builds both.
    m_canvas_ops->installEventFilter(this);
    // The filter waits for a Show event in eventFilter(), which then calls ensure_built().
    m_annotations->installEventFilter(this);
}

// Finishes whatever part of the build is still open, and does nothing on later calls. The order
// matters: availability, pressed state and icons are all applied to entries of the button map, so
// the buttons have to be made first.
void CanvasToolMenu::ensure_built()
{
    if (m_built)
        return;
    // Set before the work starts, so a Show event that arrives during the build does not enter it
    // again.
    m_built = true;
    if (!m_buttons_made) {
        m_buttons_made = true;
        build_tools();
    }
    // A list given before the build found no buttons to mark, so it is applied now. Without a list
    // nothing is marked.
    if (m_available_tools)
        mark_unavailable(*m_available_tools);
    if (m_mode_manager)
        on_mode_changed(m_mode_manager->current_mode());
    // Drawn ahead, they were kept up to date since: every colour or theme
    // change draws them again.
    if (!m_icons_drawn)
        update_all_icons();
    // Built into a strip already on screen: its groups show with it.
    for (QWidget* group : canvas_ops_groups + annotation_groups)
        if (group->parentWidget() && group->parentWidget()->isVisible())
            group->show();
    // Sent last, so receivers find the buttons made, marked and drawn, and the group lists filled.
    emit tools_built();
}

// Does one piece of the build per call, so a caller can spread the cost, and returns true while
// more is left. From a fresh start the first call makes the buttons, the second draws the icons,
// and the third runs ensure_built() for the rest and returns false. If a strip shows in between,
// ensure_built() completes the build and the next call returns false at once.
bool CanvasToolMenu::build_ahead_step()
{
    if (m_built)
        return false;
    if (!m_buttons_made) {
        m_buttons_made = true;
        build_tools();
        return true;
    }
    if (!m_icons_drawn) {
        update_all_icons();
        m_icons_drawn = true;
        return true;
    }
    ensure_built();
    return false;
}

// Holds the tables of all groups. Within each strip the groups appear in the order of the
// add_group() calls. A spec's key names the button everywhere else: in the mode list, the icon
// code, the availability check and the event filter, so renaming one means changing it there too.
void CanvasToolMenu::build_tools()
{
    using E = Entry;
    // These texts carry no translation mark, and the SpecialCopy spec ends in false, so
    // build_group() shows them as written.
    QList<Entry> special_copy{{"Copy to Illustrator", "special_copy", "illustrator"},
                              {"Copy as Image", "special_copy", "photoshop_image"},
                              {"Copy into Layers", "special_copy", "photoshop_layers"},
                              {"Copy to PowerPoint", "special_copy", "powerpoint"},
                              {"Copy to GIMP", "special_copy", "gimp"}};
    // The two test entries are there only when the environment switch is on. It is read during the
    // build, so a later change does not alter the menu.
    if (env_switches::clipboard_harness()) {
        special_copy.append({"Copy Test Payload (Highlight Behind)", "copy_test_payload", "highlight_behind"});
        special_copy.append({"Copy Test Payload (Highlight Multiply)", "copy_test_payload", "highlight_multiply"});
    }
    // An entry whose last field is true is a separator; its empty text and tool are not used.
    const QList<Entry> shapes{{QT_TRANSLATE_NOOP("QuillHarbor", "Rectangle"), "shape", "rect"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Rounded Rectangle"), "shape", "rounded_rect"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Ellipse"), "shape", "ellipse"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Hexagon"), "shape", "hexagon"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Star"), "shape", "star"},
                              E{{}, {}, {}, true},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Arrow Shape"), "shape", "arrow_shape"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Checkmark"), "shape", "checkmark"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Prohibited"), "shape", "prohibited"},
                              E{{}, {}, {}, true},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Trapezoid"), "shape", "trapezoid"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Parallelogram"), "shape", "parallelogram"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Triangle"), "shape", "triangle"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Polygon Tool"), "shape", "polygon"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Diamond"), "shape", "diamond"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Right Triangle"), "shape", "right_triangle"},
                              E{{}, {}, {}, true},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Plus"), "shape", "plus"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Minus"), "shape", "minus"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Multiply"), "shape", "multiply"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Equals"), "shape", "equals"},
                              {QT_TRANSLATE_NOOP("QuillHarbor", "Not Equals"), "shape", "not_equals"}};

    // SpecialCopy has entries but no tool of its own, so pressing its main part opens the menu.
    // PasteSpecial does have one: its main part pastes natively, and the menu repeats that choice
    // beside the pixel one.
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "File"),
              {ButtonSpec{"Load", "", QT_TRANSLATE_NOOP("QuillHarbor", "Load Document"), false, false, "load", "", {}},
               ButtonSpec{"SpecialCopy", "", QT_TRANSLATE_NOOP("QuillHarbor", "Special Copy"), true, false, "", "",
                          special_copy, false},
               ButtonSpec{"PasteSpecial",
                          QT_TRANSLATE_NOOP("QuillHarbor", "Paste"),
                          "",
                          true,
                          false,
                          "paste",
                          "native",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Paste (Native)"), "paste", "native"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Paste (Pixels)"), "paste", "pixels"}}}});
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "Position"),
              {ButtonSpec{"Position1", "P1", "", false, false, "", "", {}},
               ButtonSpec{"Position2",
                          "P2",
                          "",
                          true,
                          false,
                          "",
                          "",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Option 1"), "", ""},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Option 2"), "", ""}}}});
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "Full View"),
              {ButtonSpec{"FullView1", "V1", "", false, false, "", "", {}},
               ButtonSpec{"FullView2", "V2", "", false, false, "", "", {}}});
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "View Style"),
              {ButtonSpec{"ViewStyle",
                          "VS",
                          "",
                          true,
                          false,
                          "",
                          "",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "View Style 1"), "", ""},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "View Style 2"), "", ""}}}});
    // The main part arms the plain callout; the single entry picks the same tool with another
    // subtype, so both count as "callout" for availability.
    add_group(
        false, QT_TRANSLATE_NOOP("QuillHarbor", "Callout"),
        {ButtonSpec{"Callout",
                    "C",
                    "",
                    true,
                    true,
                    "callout",
                    "default",
                    {{QT_TRANSLATE_NOOP("QuillHarbor", "Callout from Highlight"), "callout", "from_highlight"}}}});
    // Neither a tool nor entries, so build_group() connects nothing to it. The block after the
    // groups gives it its click handler, its tool name and its menu.
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Highlight"),
              {ButtonSpec{"Highlight", "H", "", true, true, "", "", {}}});
    add_group(
        false, QT_TRANSLATE_NOOP("QuillHarbor", "Redact"),
        {ButtonSpec{"Redact", "R", "", true, false, "", "", {{QT_TRANSLATE_NOOP("QuillHarbor", "Redact 1"), "", ""}}}});
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "Timeline"),
              {ButtonSpec{"Timeline",
                          "T",
                          "",
                          true,
                          true,
                          "flagtimeline",
                          "default",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Flag Timeline"), "flagtimeline", "default"}}}});
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "Map"),
              {ButtonSpec{"Map",
                          "M",
                          "",
                          true,
                          true,
                          "map",
                          "default",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Add a Map"), "map", "default"}}}});
    add_group(
        true, QT_TRANSLATE_NOOP("QuillHarbor", "Move"),
        {ButtonSpec{"Move",
                    "M",
                    QT_TRANSLATE_NOOP("QuillHarbor",
                                      "Move / Hand \u2014 drag to pan the canvas (no key needed; touchpad-friendly)"),
                    true,
                    true,
                    "hand",
                    "default",
                    {{QT_TRANSLATE_NOOP("QuillHarbor", "Hand (Pan)"), "hand", "default"}}}});
    // Select All and Deselect All go out as subtypes of the same tool as the selection shapes, so
    // whoever handles tool_selected has to tell these one-off commands from the lasting ones.
    add_group(true, QT_TRANSLATE_NOOP("QuillHarbor", "Select"),
              {ButtonSpec{"Select",
                          "S",
                          QT_TRANSLATE_NOOP("QuillHarbor",
                                            "Select \u2014 click or drag to pick objects; the arrow offers other "
                                            "ways to select"),
                          true,
                          true,
                          "select",
                          "default",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Select"), "select", "default"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Lasso Select"), "select", "lasso"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Paintbrush Select"), "select", "paintbrush_select"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Elliptical Select"), "select", "ellipse"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Single Column Marquee"), "select", "column"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Single Row Marquee"), "select", "row"},
                           E{{}, {}, {}, true},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Select All"), "select", "all"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Deselect All"), "select", "none"}}}});
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Brush"),
              {ButtonSpec{"Paintbrush",
                          "B",
                          "",
                          true,
                          true,
                          "paintbrush",
                          "default",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Hard Round"), "paintbrush", "hard_round"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Soft Round"), "paintbrush", "soft_round"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Flat Brush"), "paintbrush", "flat"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Calligraphy"), "paintbrush", "calligraphy"}}}});
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Pen"),
              {ButtonSpec{"Pen",
                          "P",
                          "",
                          true,
                          true,
                          "pen",
                          "default",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Pen Point"), "pen", "pen_point"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Add Anchor Point"), "pen", "add_anchor"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Remove Anchor Point"), "pen", "remove_anchor"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Anchor Point Tool"), "pen", "anchor_tool"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Anchor Move Point"), "pen", "anchor_move"}}}});
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Line"),
              {ButtonSpec{"Line",
                          "L",
                          "",
                          true,
                          true,
                          "line",
                          "line",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Line"), "line", "line"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Arrow"), "line", "arrow"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Arc"), "line", "arc"}}}});
    // The main part picks the rectangle, whatever shape was last taken from the menu.
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Shape"),
              {ButtonSpec{"Shape", "Sh", "", true, true, "shape", "rect", shapes}});
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Text"),
              {ButtonSpec{"Text",
                          "T",
                          "",
                          true,
                          true,
                          "text",
                          "default",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Text"), "text", "default"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "TextBox"), "text", "textbox"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Vertical Text"), "text", "vertical"}}}});
    add_group(false, QT_TRANSLATE_NOOP("QuillHarbor", "Erase"),
              {ButtonSpec{"Erase",
                          "E",
                          "",
                          true,
                          true,
                          "erase",
                          "auto",
                          {{QT_TRANSLATE_NOOP("QuillHarbor", "Auto-Remove White Pixels"), "erase", "auto"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "Fast Erase White"), "erase", "fast_erase"},
                           {QT_TRANSLATE_NOOP("QuillHarbor", "SVG PowerPoint Prep White"), "erase", "svg_prep"}}}});

    // Highlight: the press has its own action; the menu holds the swatches.
    if (auto* highlight = qobject_cast<DefaultBtnDropdown*>(buttons.value(QStringLiteral("Highlight")))) {
        connect(highlight, &DefaultBtnDropdown::clicked, this, &CanvasToolMenu::on_highlight_clicked);
        // The spec left this list empty, and an empty list would make mark_unavailable() treat the
        // button as not offered.
        m_button_tools[QStringLiteral("Highlight")] = {QStringLiteral("highlight")};
        // The one swatch grid: six highlight colours and room for No Highlight.
        if (!highlight->menu())
            highlight->set_menu(new QMenu(highlight));
        QMenu* menu = highlight->menu();
        auto* grid = new SwatchGrid(qh::color::HIGHLIGHT_SWATCH_COLORS(), 7, SwatchGrid::SWATCH_SIZE, true, menu);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setObjectName(QStringLiteral("highlight_swatches"));
        auto* swatches = new QWidgetAction(menu);
        // The action takes ownership of the grid, and the menu owns the action, so nothing here
        // needs deleting by hand.
        swatches->setDefaultWidget(grid);
        menu->addAction(swatches);
        // A click inside an embedded widget does not close the menu as a plain entry would, so it
        // is closed here, before the colour is applied.
        connect(grid, &SwatchGrid::colorPicked, this, [this, menu](const QColor& color) {
            menu->close();
            on_highlight_color_picked(color);
        });
    }

    // Has to come after the last group, since it goes through the finished button map.
    make_focus_neutral();
    // The three tools that a double click keeps armed. Both halves are watched because the mouse
    // events go to the inner buttons, not to the split control around them.
    for (const char* key : {QT_TRANSLATE_NOOP("QuillHarbor", "Highlight"), "Line", "Callout"}) {
        if (auto* split = qobject_cast<DefaultBtnDropdown*>(buttons.value(QString::fromLatin1(key)))) {
            split->main_button->installEventFilter(this);
            split->dropdown_button->installEventFilter(this);
        }
    }
}

// Makes one labelled group with a button for each spec and records, under the spec's key, the
// button, the tools it can pick and its readable name. The group is returned without being placed;
// add_group() puts it into a layout.
QWidget* CanvasToolMenu::build_group(QWidget* parent, const QString& label, const QList<ButtonSpec>& specs)
{
    // Built under its strip: a group moved in later is restyled button by
    // button, each with its own sheet.
    auto* group = new QWidget(parent);
    // Tighter than a contextual group: the tool menu packs many groups.
    QHBoxLayout* row =
        build_group_layout(group, qh::tr(label.toUtf8().constData()), {}, QMargins(0, 0, 0, 0), 1, 3).row;

    for (const ButtonSpec& spec : specs) {
        const QString tooltip = spec.tooltip.isEmpty() ? QString() : qh::tr(spec.tooltip.toUtf8().constData());
        // The lookup creates the list even for a spec without tools. The key is therefore present
        // in mark_unavailable(), where an empty list counts as not available.
        QStringList& tools = m_button_tools[spec.key];
        if (!spec.tool.isEmpty())
            tools << spec.tool;
        // A tool is listed once however many entries pick it: Shape ends up with just "shape",
        // although all its entries name it.
        for (const Entry& entry : spec.entries)
            if (!entry.tool.isEmpty() && !tools.contains(entry.tool))
                tools << entry.tool;
        // The name is the tooltip if there is one, else a text of more than two letters, else the
        // group's label. PasteSpecial has no tooltip and its text "Paste" has five letters, so it
        // is called Paste; Callout has only "C" and takes its group's label.
        m_button_names[spec.key] = !tooltip.isEmpty() ? tooltip
            : spec.text.size() > 2                    ? qh::tr(spec.text.toUtf8().constData())
                                                      : qh::tr(label.toUtf8().constData());
        if (!spec.split) {
            auto* button = new DefaultButton(spec.text, group);
            button->setFixedSize(26, 26);
            // Added after the button's own sheet, so the padding rule wins while the rest of the
            // style stays. Padding would eat into the fixed 26 pixel square.
            button->setStyleSheet(button->styleSheet() + QStringLiteral("QPushButton { padding: 0; }"));
            button->setToolTip(tooltip);
            button->setCheckable(spec.checkable);
            if (!spec.tool.isEmpty()) {
                // Copied for the lambda, which outlives the spec: the spec is a temporary of the
                // add_group() call.
                const QString tool = spec.tool, subtype = spec.subtype;
                connect(button, &QPushButton::clicked, this, [this, tool, subtype]() { pick(tool, subtype); });
            }
            buttons.insert(spec.key, button);
            row->addWidget(button);
            continue;
        }
        // Paste is the one split button that shows a word in place of a letter or icon width, so
        // it gets 70 pixels instead of 30.
        const int main_width = spec.key == QStringLiteral("PasteSpecial") ? 70 : 30;
        auto* split = new DefaultBtnDropdown(group,
                                             spec.text.size() > 2 ? qh::tr(spec.text.toUtf8().constData()) : spec.text,
                                             {}, tooltip, {}, main_width, 16, 28);
        split->setCheckable(spec.checkable);
        if (!spec.tool.isEmpty()) {
            const QString tool = spec.tool, subtype = spec.subtype;
            connect(split, &DefaultBtnDropdown::clicked, this, [this, tool, subtype]() { pick(tool, subtype); });
        } else if (!spec.entries.isEmpty()) {
            // Nothing of its own to do: the main part opens the entries too,
            // rather than a press that does nothing.
            connect(split, &DefaultBtnDropdown::clicked, split, &DefaultBtnDropdown::show_menu, Qt::QueuedConnection);
        }
        // Entries without a tool become actions with no handler and no tool property, so the icon
        // code leaves them alone.
        for (const Entry& entry : spec.entries) {
            if (entry.separator) {
                split->add_menu_separator();
                continue;
            }
            // Texts of a spec that opts out of translation are used exactly as given.
            const QString text = spec.translate_entries ? qh::tr(entry.text.toUtf8().constData()) : entry.text;
            if (entry.tool.isEmpty()) {
                split->add_menu_action(text);
                continue;
            }
            const QString tool = entry.tool, subtype = entry.subtype;
            QAction* action = split->add_menu_action(text, [this, tool, subtype]() { pick(tool, subtype); });
            // Two strings, tool then subtype, in that order. update_all_icons() draws an icon just
            // for actions that hold exactly two.
            action->setProperty(ENTRY_TOOL, QStringList{tool, subtype});
            // Deselect All has something to take only while something is selected.
            if (tool == QLatin1String("select") && subtype == QLatin1String("none") && split->menu()) {
                QPointer<QAction> deselect(action);
                // Checked each time the menu opens, so no selection signal has to be followed. A
                // missing selection manager counts as nothing selected. The action is the
                // connection's context, so the link ends with the action.
                connect(split->menu(), &QMenu::aboutToShow, action, [this, deselect] {
                    const bool any = m_selection_manager && !m_selection_manager->get_selected_items().isEmpty();
                    if (deselect)
                        unavailable_control::set_available(deselect, any, qh::tr("Nothing is selected"));
                });
                unavailable_control::show_reasons(split->menu());
            }
        }
        buttons.insert(spec.key, split);
        row->addWidget(split);
    }
    return group;
}

// Puts the group into one of the two strips and into the matching list. The lists serve later
// steps: showing groups built into a visible strip, and giving the annotation groups one width.
void CanvasToolMenu::add_group(bool canvas_ops, const QString& label, const QList<ButtonSpec>& specs)
{
    QWidget* group = build_group(canvas_ops ? m_canvas_ops : static_cast<QWidget*>(m_annotations), label, specs);
    if (canvas_ops) {
        m_canvas_ops->layout()->addWidget(group);
        canvas_ops_groups.append(group);
    } else {
        m_annotations->flow->addWidget(group);
        annotation_groups.append(group);
    }
}

void CanvasToolMenu::make_focus_neutral()
{
    // A click on a tool button taking focus would end an inline text edit and
    // drop the very selection the Highlight button is about to act on; Tab
    // still reaches every button, and Space or Return presses it.
    const auto reachable_by_tab = [](QWidget* control) {
        control->setFocusPolicy(Qt::TabFocus);
        if (auto* button = qobject_cast<QPushButton*>(control))
            button->setAutoDefault(true);
    };
    for (QWidget* control : std::as_const(buttons)) {
        if (auto* split = qobject_cast<DefaultBtnDropdown*>(control)) {
            // The container itself must not be a Tab stop, or each split button would take three
            // presses of Tab instead of two.
            control->setFocusPolicy(Qt::NoFocus);
            reachable_by_tab(split->main_button);
            reachable_by_tab(split->dropdown_button);
        } else {
            reachable_by_tab(control);
        }
    }
}

// Places the tool buttons right after the given bar in the Tab order. Does nothing before the
// buttons are built, so a caller that comes too early has to call again, for instance on
// tools_built.
void CanvasToolMenu::follow_in_tab_order(QWidget* bar)
{
    if (!bar || !m_built)
        return;
    // The bar's last Tab stop, in the order Tab walks the window.
    QWidget* anchor = nullptr;
    QWidget* walk = bar->window();
    // The focus chain is a ring, so the walk ends when it is back at the window. The step limit is
    // a second stop, in case the window is not met again.
    for (int steps = 0; walk && steps < 10000; ++steps) {
        walk = walk->nextInFocusChain();
        if (walk == bar->window())
            break;
        // Overwritten at each match, so the last Tab stop inside the bar remains.
        if (bar->isAncestorOf(walk) && (walk->focusPolicy() & Qt::TabFocus))
            anchor = walk;
    }
    if (!anchor)
        return;
    // In the column's order (the order they were made in): the canvas
    // operations, then the annotation tools.
    QWidget* before = anchor;
    for (QWidget* strip : {m_canvas_ops, static_cast<QWidget*>(m_annotations)}) {
        // Qt can only order widgets of the same window; a strip that sits in another one, such as
        // a floating palette, is skipped.
        if (!strip || strip->window() != anchor->window())
            continue;
        for (QWidget* control : strip->findChildren<QWidget*>()) {
            // Takes the buttons that accept Tab. Split containers fall out here because
            // make_focus_neutral() set them to no focus, while their two halves pass.
            if (!(control->focusPolicy() & Qt::TabFocus) || !qobject_cast<QAbstractButton*>(control) ||
                control->window() != anchor->window())
                continue;
            // Each button is chained to the one before it: with anchor A and buttons 1 and 2, the
            // calls are A to 1, then 1 to 2. Chaining them all to A would reverse them.
            QWidget::setTabOrder(before, control);
            before = control;
        }
    }
}

// Gives all annotation groups the width of the widest, so they line up as columns in the flow.
// Groups asking for 58, 90 and 74 pixels all get 90. Before the build there are no groups, so the
// grid is returned with no widths set.
QWidget* CanvasToolMenu::annotations_widget()
{
    int widest = 0;
    for (QWidget* group : std::as_const(annotation_groups))
        widest = std::max(widest, group->sizeHint().width());
    if (widest > 0) {
        for (QWidget* group : std::as_const(annotation_groups))
            group->setFixedWidth(widest);
    }
    return m_annotations;
}

// Swaps the manager and takes over its current mode at once. Links to the old one are cut first,
// or its signals would still move the buttons. Null is accepted and leaves the pressed states as
// they were.
void CanvasToolMenu::set_mode_manager(ModeManager* manager)
{
    if (m_mode_manager)
        disconnect(m_mode_manager, nullptr, this, nullptr);
    m_mode_manager = manager;
    if (!manager)
        return;
    connect(manager, &ModeManager::mode_changed, this, &CanvasToolMenu::on_mode_changed);
    // The subtype itself is not used; a change of it just applies the current mode to the buttons
    // again.
    connect(manager, &ModeManager::subtype_changed, this, [this](const QString&) {
        if (m_mode_manager)
            on_mode_changed(m_mode_manager->current_mode());
    });
    on_mode_changed(manager->current_mode());
}

void CanvasToolMenu::set_selection_manager(SelectionManager* manager) { m_selection_manager = manager; }

// The common end of button presses and menu entries. The signal goes out first so that receivers
// can change the mode; the pressed states are then set from whatever mode results, even if it did
// not change.
void CanvasToolMenu::pick(const QString& tool, const QString& subtype)
{
    emit tool_selected(tool, subtype);
    // A click toggles its own button; only the armed mode says what is pressed.
    if (m_mode_manager)
        on_mode_changed(m_mode_manager->current_mode());
}

// The list is kept as well as applied, because before the build there is nothing to mark;
// ensure_built() applies the kept copy.
void CanvasToolMenu::set_available_tools(const QStringList& tools)
{
    m_available_tools = tools;
    mark_unavailable(tools);
}

// A button counts as available if at least one of its tools is in the list, so a split button
// stays usable even when some of its entries are not offered. Available buttons are not touched.
void CanvasToolMenu::mark_unavailable(const QStringList& tools)
{
    for (auto it = m_button_tools.cbegin(); it != m_button_tools.cend(); ++it) {
        QWidget* control = buttons.value(it.key());
        if (!control)
            continue;
        const bool available = std::any_of(it->cbegin(), it->cend(),
                                           [&](const QString& t) { return tools.contains(t); });
        if (!available)
            unavailable_control::mark(control, m_button_names.value(it.key()));
    }
}

// Shows a state without acting on it: signals are blocked while it is set, so listeners do not
// take it for a user's toggle. For a split button the main half is blocked too, since it can send
// signals of its own. An unknown key finds no control and changes nothing.
void CanvasToolMenu::set_pressed(const QString& key, bool pressed)
{
    QWidget* control = buttons.value(key);
    if (auto* split = qobject_cast<DefaultBtnDropdown*>(control)) {
        const QSignalBlocker a(split), b(split->main_button);
        split->setChecked(pressed);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QSignalBlocker a(button);
        button->setChecked(pressed);
    }
}

// The selected items that say, through a dynamic property, that their text can be highlighted. An
// item without the property reads as false. Empty without a selection manager.
QList<QObject*> CanvasToolMenu::highlight_targets() const
{
    QList<QObject*> targets;
    if (!m_selection_manager)
        return targets;
    for (CanvasObjectItem* item : m_selection_manager->get_selected_items()) {
        if (item && item->property("supports_text_highlight").toBool())
            targets.append(item);
    }
    return targets;
}

// Presses the button of the given mode and releases the others in the list: with Pen armed, Pen is
// pressed and Line, Text and the rest are not.
void CanvasToolMenu::on_mode_changed(ApplicationMode mode)
{
    const bool has_targets = !highlight_targets().isEmpty();
    for (const auto& [mapped_mode, key] : mode_buttons()) {
        // While highlightable objects are selected, a press of Highlight acts on them instead of
        // arming a mode, so its state is left alone here.
        if (key == QStringLiteral("Highlight") && has_targets)
            continue;
        set_pressed(key, mapped_mode == mode);
    }
}

// Finds the scene the user is typing in by climbing from the focused widget to the nearest
// graphics view that has a scene. Focus usually sits on a view's viewport or on a child, hence the
// climb. With no such view the main scene is used, which the button policy set in
// make_focus_neutral() helps to avoid by leaving focus where it was.
QGraphicsScene* CanvasToolMenu::typing_scene()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<QGraphicsView*>(widget); view && view->scene())
            return view->scene();
    }
    return context().main_scene;
}

// Tries the narrowest target first: a selected text range, then selected objects, then the tool
// itself. A range or objects count as handled only if the matching callback is set; otherwise the
// press falls through to the next choice.
void CanvasToolMenu::on_highlight_clicked()
{
    QGraphicsScene* scene = typing_scene();
    const auto range = live_view_rules::text_selection(scene);
    if (range) {
        logger.debug(QStringLiteral("highlight range start %1 length %2").arg(range->start).arg(range->length));
        if (m_range_highlighter) {
            m_range_highlighter(*range);
            return;
        }
    } else {
        logger.debug(QStringLiteral("no text range: %1").arg(live_view_rules::why_no_selection(scene)));
    }
    const QList<QObject*> targets = highlight_targets();
    if (!targets.isEmpty() && m_object_highlighter) {
        m_object_highlighter(targets);
        return;
    }
    // Nothing to highlight directly, so the press arms the tool for drawing a box.
    pick(QStringLiteral("highlight"), QStringLiteral("rect"));
}

// Swaps the registry the colours come from, cutting the links to the old one first so that its
// changes no longer redraw icons here. Null leaves the icons as drawn.
void CanvasToolMenu::set_ui_registry(UiRegistry* registry)
{
    if (m_ui)
        disconnect(m_ui, nullptr, this, nullptr);
    m_ui = registry;
    if (!registry)
        return;
    connect(registry, &UiRegistry::color_changed, this, [this]() { update_all_icons(); });
    // Only the Highlight swatch is drawn in a tool colour or carries the
    // text badge: a case open announces the tool colours, and restyling
    // every tool button for that cost a noticeable part of each open.
    connect(registry, &UiRegistry::text_context_changed, this, [this]() { update_highlight_icon(); });
    connect(registry, &UiRegistry::tool_color_changed, this, [this]() { update_highlight_icon(); });
    // Shows the new registry's colour at once instead of waiting for its next change. Before the
    // build this finds no button and does nothing.
    update_highlight_icon();
}

// Stores the picked colour for text when a text range or highlightable objects are selected, and
// for boxes otherwise. The two are kept apart, so choosing one does not alter the other. The icon
// is not redrawn here; that is left to the registry's tool_color_changed signal.
void CanvasToolMenu::on_highlight_color_picked(const QColor& color)
{
    const bool text = live_view_rules::text_selection(typing_scene()).has_value() || !highlight_targets().isEmpty();
    if (UiRegistry* registry = m_ui)
        registry->set_tool_color(text ? QStringLiteral("highlight.text") : QStringLiteral("highlight.box"), color);
}

// Redraws the button icons and those of the menu entries. Highlight and Select come last because
// they are drawn with colours of their own.
void CanvasToolMenu::update_all_icons()
{
    const QString icon_only = QStringLiteral("ICON_ONLY");
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it) {
        // Buttons without a glyph keep their text. Select is passed over because its icon needs an
        // outline and an accent colour, given below.
        const QString glyph = tool_glyphs::button_glyph(it.key());
        if (glyph.isEmpty() || it.key() == QStringLiteral("Select"))
            continue;
        const QIcon icon = get_tool_icon(glyph, {}, {}, icon_only);
        if (auto* split = qobject_cast<DefaultBtnDropdown*>(it.value()))
            split->set_main_icon(icon);
        else if (auto* button = qobject_cast<DefaultButton*>(it.value()))
            button->set_icon(icon);
    }
    for (QWidget* control : std::as_const(buttons)) {
        auto* split = qobject_cast<DefaultBtnDropdown*>(control);
        if (!split || !split->menu())
            continue;
        for (QAction* action : split->menu()->actions()) {
            // Separators, swatches and entries without a tool carry no such property, so the list
            // is empty and they are skipped.
            const QStringList emits = action->property(ENTRY_TOOL).toStringList();
            if (emits.size() == 2)
                action->setIcon(get_tool_icon(tool_glyphs::entry_glyph(emits[0], emits[1]), {}, {}, icon_only));
        }
    }
    // Forgets the last drawn colour. Otherwise update_highlight_icon() would find it unchanged and
    // keep an icon drawn for the old theme.
    m_drawn_highlight.clear();
    update_highlight_icon();
    if (auto* split = qobject_cast<DefaultBtnDropdown*>(buttons.value(QStringLiteral("Select")))) {
        split->set_main_icon(get_tool_icon(QStringLiteral("svg_icon_Pointer"), DynamicIconGenerator::current_color(),
                                           {}, icon_only, QStringLiteral("svg_icon_Pointer_outline"),
                                           DETAIL_ACCENT_COLOR));
    }
}

// Draws the Highlight icon in the colour a press would use, with a text badge in a text context.
// Returns true only when it really drew. The registry can announce changes that do not concern
// this button, so an unchanged colour and badge end the call early.
bool CanvasToolMenu::update_highlight_icon()
{
    UiRegistry* registry = m_ui;
    const bool text_context = registry && registry->is_text_context();
    QColor highlight = registry
        ? registry->tool_color(text_context ? QStringLiteral("highlight.text") : QStringLiteral("highlight.box"))
        : QColor(Qt::yellow);
    // A registry with no usable colour gets the same yellow as having no registry.
    if (!highlight.isValid())
        highlight = QColor(Qt::yellow);
    // The name includes alpha, so a change of opacity alone also redraws: opaque yellow is
    // "#ffffff00".
    const QString drawn = highlight.name(QColor::HexArgb);
    if (drawn == m_drawn_highlight && text_context == m_drawn_text_badge)
        return false;
    auto* split = qobject_cast<DefaultBtnDropdown*>(buttons.value(QStringLiteral("Highlight")));
    // Leaves before anything is recorded, so a call ahead of the build does not make the first
    // real drawing look already done.
    if (!split)
        return false;
    split->set_main_icon(get_tool_icon(QStringLiteral("highlight_frame"), highlight, {}, QStringLiteral("CENTER_FILL"),
                                       {}, {}, text_context ? QString::fromLatin1(TEXT_BADGE_SVG) : QString()));
    m_drawn_highlight = drawn;
    m_drawn_text_badge = text_context;
    return true;
}

// Serves two jobs: building the buttons when a strip first shows, and turning a double click on
// Highlight, Line or Callout into a tool that stays armed.
bool CanvasToolMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The Show event is passed on afterwards, so the strip appears as usual, now with its buttons.
    if (event->type() == QEvent::Show && !m_built && (watched == m_canvas_ops || watched == m_annotations))
        ensure_built();
    // Qt sends press, release, double click, release. The first click has already run its normal
    // action by now; the double click event stands in for the second press and is consumed here.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const auto& [key, mode] : QList<QPair<QString, ApplicationMode>>{{"Highlight", ApplicationMode::Highlight},
                                                                              {"Line", ApplicationMode::Line},
                                                                              {"Callout", ApplicationMode::Callout}}) {
            auto* split = qobject_cast<DefaultBtnDropdown*>(buttons.value(key));
            if (!split || (watched != split->main_button && watched != split->dropdown_button))
                continue;
            // Filters see the clicks of a disabled button too.
            if (!split->isEnabled())
                return true;
            // The mode is set before it is made persistent. Setting it updates the pressed states
            // through on_mode_changed().
            if (m_mode_manager)
                m_mode_manager->set_mode(mode);
            // Needed on its own: on_mode_changed() skips Highlight while highlightable objects are
            // selected, and does not run without a mode manager.
            set_pressed(key, true);
            // The release that ends this double click is still to come. It is taken too, so the
            // button does not see half a click.
            m_swallow_release = true;
            if (m_mouse_router)
                m_mouse_router->set_tool_persistent(mode);
            return true;
        }
    }
    // Clears the flag at once, so just one release is taken and the next ordinary click works
    // normally.
    if (event->type() == QEvent::MouseButtonRelease && m_swallow_release) {
        m_swallow_release = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
