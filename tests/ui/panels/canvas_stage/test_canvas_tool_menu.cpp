/*
 * Checks a tool menu from its button layout to the glyphs it draws, mostly by clicking buttons or
 * triggering entries and reading the tool and subtype pair that tool_selected carries. Buttons are
 * looked up by key in one map, and helpers turn a missing key or entry into null. State also comes
 * in from outside, through a mode manager that decides which button is pressed and a registry that
 * announces tool colours. Icons are judged by counting pixels and by their cache keys, which
 * differ once an icon has been replaced. The density grid is also tested alone, with tiles made
 * here.
 */
#include "core/modes/mode_manager.h"
#include "core/registries/tool_color_store.h"
#include "core/registries/ui_registry.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/canvas_stage/density_grid.h"
#include "ui/panels/canvas_stage/tool_glyphs.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>

namespace {

// Reads the latest signal, or an empty pair when there was none. It does not clear the spy, so an
// action that sends nothing leaves the previous pair in place; neighbouring cases below therefore
// expect different pairs.
QPair<QString, QString> emitted(QSignalSpy& spy)
{
    return spy.isEmpty() ? QPair<QString, QString>{}
                         : QPair<QString, QString>{spy.last().at(0).toString(), spy.last().at(1).toString()};
}

// Gives null for an unknown key, for a plain button without a menu and for an entry whose text
// does not match exactly, so callers can assert on one result.
QAction* entry(CanvasToolMenu& menu, const QString& key, const QString& text)
{
    auto* split = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value(key));
    if (!split || !split->menu())
        return nullptr;
    for (QAction* action : split->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Keeps the order of the list, so comparing the labels checks the order of the groups too.
QStringList group_labels(const QList<QWidget*>& groups)
{
    QStringList labels;
    for (QWidget* group : groups)
        labels << group->findChild<QLabel*>("CanvasGroupLabel")->text();
    return labels;
}

} // namespace

TEST(CanvasToolMenu, GroupsGoToTheirStripsInOrder)
{
    CanvasToolMenu menu;
    EXPECT_EQ(group_labels(menu.canvas_ops_groups),
              (QStringList{"File", "Position", "Full View", "View Style", "Timeline", "Map", "Move", "Select"}));
    EXPECT_EQ(group_labels(menu.annotation_groups),
              (QStringList{"Callout", "Highlight", "Redact", "Brush", "Pen", "Line", "Shape", "Text", "Erase"}));
    // A click on a tool button never takes the focus from the canvas; Tab
    // reaches every button.
    for (QWidget* control : menu.buttons) {
        // The split button as a whole takes no focus; its main half and its arrow half are
        // separate stops for Tab.
        if (auto* split = qobject_cast<DefaultBtnDropdown*>(control)) {
            EXPECT_EQ(split->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(split->main_button->focusPolicy(), Qt::TabFocus);
            EXPECT_EQ(split->dropdown_button->focusPolicy(), Qt::TabFocus);
        } else {
            EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);
        }
    }
    // Equal annotation widths make a grid of identical tiles.
    menu.annotations_widget();
    // The first group sets the width that all the others must share.
    const int width = menu.annotation_groups.first()->maximumWidth();
    for (QWidget* group : menu.annotation_groups)
        EXPECT_EQ(group->maximumWidth(), width);
    EXPECT_TRUE(menu.density_grid()->spec_for(0).has_value());
}

TEST(CanvasToolMenu, PicksCarryToolAndSubtype)
{
    CanvasToolMenu menu;
    QSignalSpy picked(&menu, &CanvasToolMenu::tool_selected);
    struct Case
    {
        const char* key;
        const char* entry;
        const char* tool;
        const char* subtype;
    };
    // The first column is the button's key, which need not be the tool's name: an entry under
    // "Move" selects the tool "hand".
    const Case cases[] = {
        {"Select", "Lasso Select", "select", "lasso"},
        {"Select", "Deselect All", "select", "none"},
        {"PasteSpecial", "Paste (Pixels)", "paste", "pixels"},
        {"SpecialCopy", "Copy to GIMP", "special_copy", "gimp"},
        {"Shape", "Not Equals", "shape", "not_equals"},
        {"Line", "Arc", "line", "arc"},
        {"Erase", "Fast Erase White", "erase", "fast_erase"},
        {"Pen", "Anchor Move Point", "pen", "anchor_move"},
        {"Callout", "Callout from Highlight", "callout", "from_highlight"},
        {"Move", "Hand (Pan)", "hand", "default"},
    };
    // Each entry is triggered as if picked from the open menu; the assert stops at a missing one
    // and names it before it is dereferenced.
    for (const Case& c : cases) {
        QAction* action = entry(menu, c.key, c.entry);
        ASSERT_NE(action, nullptr) << c.key << " " << c.entry;
        action->trigger();
        EXPECT_EQ(emitted(picked), (QPair<QString, QString>{c.tool, c.subtype})) << c.entry;
    }
    struct Main
    {
        const char* key;
        const char* tool;
        const char* subtype;
    };
    // The main half of a split button picks a default without opening the menu: "Shape" gives a
    // rectangle, "PasteSpecial" the native paste.
    for (const Main& m : {Main{"Shape", "shape", "rect"}, Main{"Line", "line", "line"},
                          Main{"Timeline", "flagtimeline", "default"}, Main{"PasteSpecial", "paste", "native"}}) {
        auto* split = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value(m.key));
        QTest::mouseClick(split->main_button, Qt::LeftButton);
        EXPECT_EQ(emitted(picked), (QPair<QString, QString>{m.tool, m.subtype})) << m.key;
    }
    // "Load" is a plain push button, so the click goes to the control itself, and its subtype is
    // empty.
    QTest::mouseClick(qobject_cast<QPushButton*>(menu.buttons.value("Load")), Qt::LeftButton);
    EXPECT_EQ(emitted(picked), (QPair<QString, QString>{"load", ""}));

    // Placeholders and the Special Copy main part do nothing.
    picked.clear();
    // The spy was just emptied, so any signal from these three actions would show up as an entry.
    entry(menu, "ViewStyle", "View Style 1")->trigger();
    entry(menu, "Redact", "Redact 1")->trigger();
    QTest::mouseClick(qobject_cast<DefaultBtnDropdown*>(menu.buttons.value("SpecialCopy"))->main_button,
                      Qt::LeftButton);
    EXPECT_TRUE(picked.isEmpty());

    // Highlight with no text range and no targets arms the box tool.
    menu.on_highlight_clicked();
    // The pair matches what picking the box highlight would send, so the tool is armed even with
    // nothing to highlight.
    EXPECT_EQ(emitted(picked), (QPair<QString, QString>{"highlight", "rect"}));
}

TEST(CanvasToolMenu, SpecialCopyEntriesFollowTheHarnessSwitch)
{
    struct Case
    {
        const char* value;
        int entries;
    };
    // The value counts, not just its presence: unset and "0" both give 5 entries, "1" adds two
    // more.
    for (const Case& c : {Case{nullptr, 5}, Case{"1", 7}, Case{"0", 5}}) {
        if (c.value)
            qputenv("QH_CLIPBOARD_HARNESS", c.value);
        else
            qunsetenv("QH_CLIPBOARD_HARNESS");
        // A new menu for each case, made after the variable has its value, so that its entries
        // reflect that value.
        CanvasToolMenu menu;
        auto* split = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value("SpecialCopy"));
        EXPECT_EQ(split->menu()->actions().size(), c.entries) << (c.value ? c.value : "unset");
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    qunsetenv("QH_CLIPBOARD_HARNESS");
}

TEST(CanvasToolMenu, ButtonsMirrorTheModeAndDoubleClickKeepsTheToolArmed)
{
    // Declared before the menu, so it outlives the menu that is handed its address.
    ModeManager modes(nullptr);
    CanvasToolMenu menu;
    menu.set_mode_manager(&modes);
    // Works for split buttons only: a plain button or an unknown key would make the cast null.
    auto pressed = [&](const char* key) {
        return qobject_cast<DefaultBtnDropdown*>(menu.buttons.value(key))->isChecked();
    };
    struct Case
    {
        ApplicationMode mode;
        const char* key;
    };
    // The mode and the button's key can differ: FlagTimeline lights "Timeline" and Hand lights
    // "Move".
    for (const Case& c : {Case{ApplicationMode::Pen, "Pen"}, Case{ApplicationMode::FlagTimeline, "Timeline"},
                          Case{ApplicationMode::Map, "Map"}, Case{ApplicationMode::Hand, "Move"}}) {
        modes.set_mode(c.mode);
        EXPECT_TRUE(pressed(c.key)) << c.key;
        // Checks that the earlier button is released too, as one mode shows one pressed button.
        EXPECT_FALSE(pressed("Select")) << c.key;
    }
    // Focus belongs to none of these tools, so all the buttons tested must come up.
    modes.set_mode(ApplicationMode::Focus);
    for (const char* key : {"Select", "Pen", "Move", "Map", "Timeline", "Line"})
        EXPECT_FALSE(pressed(key)) << key;

    QSignalSpy picked(&menu, &CanvasToolMenu::tool_selected);
    auto* line = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value("Line"));
    // The double click sets the mode through the manager directly. The spy is still empty at the
    // end, so neither the clicks nor the release that follows may also send a pick, which would
    // arm the tool a second time.
    QTest::mouseDClick(line->main_button, Qt::LeftButton);
    EXPECT_EQ(modes.current_mode(), ApplicationMode::Line);
    EXPECT_TRUE(pressed("Line"));
    QTest::mouseRelease(line->main_button, Qt::LeftButton); // swallowed
    EXPECT_TRUE(picked.isEmpty());
}

namespace {

// A glyph the icon factory can draw: the file exists and is a readable SVG.
void expect_drawable_glyph(const QString& glyph)
{
    // The asserts below leave only this helper, not the calling test, so the trace names the glyph
    // that failed while the caller goes on to the next one.
    SCOPED_TRACE(glyph.toStdString());
    ASSERT_FALSE(glyph.isEmpty());
    // A glyph name is the bare file name; the folder and the .svg ending are added here.
    const QString file = QDir(DynamicIconGenerator::program_icons_dir()).filePath(glyph + QStringLiteral(".svg"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    QSvgRenderer renderer(file);
    ASSERT_TRUE(renderer.isValid());
    // All glyphs share one 64 by 64 drawing area, so they come out at the same scale.
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 64, 64));
}

// Opaque pixels of an icon: an icon is more than an empty frame.
int inked(const QIcon& icon)
{
    const QImage image = icon.pixmap(64, 64).toImage();
    int count = 0;
    // A pixel counts when it is more than half opaque (alpha above 128 of 255), so faint smoothed
    // edges do not make an empty icon look drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    return count;
}

} // namespace

// Every button and every tool entry of the menus draws a real glyph from the
// icons folder, not a lettered placeholder tile.
TEST(CanvasToolMenu, EveryToolAndEntryShowsItsGlyph)
{
    qputenv("QH_CLIPBOARD_HARNESS", "1"); // every entry the menu can show
    CanvasToolMenu menu;
    // The entries are made together with the menu, so the switch can be removed again before
    // anything is checked.
    qunsetenv("QH_CLIPBOARD_HARNESS");
    int entries = 0;
    for (auto it = menu.buttons.constBegin(); it != menu.buttons.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        auto* split = qobject_cast<DefaultBtnDropdown*>(it.value());
        // These two faces are exceptions: one shows text and the other a colour swatch. Only the
        // face check is skipped for them; their menu entries are still examined below.
        const bool text_only = it.key() == QStringLiteral("PasteSpecial");
        const bool swatch = it.key() == QStringLiteral("Highlight");
        if (!text_only && !swatch) {
            expect_drawable_glyph(tool_glyphs::button_glyph(it.key()));
            // The face is the main half of a split button, or the control itself when it is a
            // plain button.
            QPushButton* face = split ? split->main_button : qobject_cast<QPushButton*>(it.value());
            ASSERT_NE(face, nullptr);
            EXPECT_GT(inked(face->icon()), 60);
            EXPECT_TRUE(face->text().isEmpty()) << face->text().toStdString(); // no letters beside the glyph
        }
        if (!split || !split->menu())
            continue;
        for (QAction* action : split->menu()->actions()) {
            // Entries that pick a tool carry a property with two strings, tool and subtype. An
            // action without it yields an empty list and is passed over.
            const QStringList emits = action->property("tool_entry").toStringList();
            if (emits.size() != 2)
                continue;
            SCOPED_TRACE(action->text().toStdString());
            expect_drawable_glyph(tool_glyphs::entry_glyph(emits[0], emits[1]));
            // The entry icons need less ink than the button faces, 40 pixels against 60.
            EXPECT_GT(inked(action->icon()), 40);
            ++entries;
        }
    }
    // Guards the loop itself: if the property were renamed, every action would be skipped and the
    // test would otherwise pass without checking anything.
    EXPECT_GE(entries, 50); // every shape, select, pen, brush, line, text, erase, copy and paste entry
}

// Select's pointer carries its outline in the accent blue, whatever the theme.
TEST(CanvasToolMenu, SelectsOutlineIsDrawnInTheAccentBlue)
{
    CanvasToolMenu menu;
    auto* select = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value(QStringLiteral("Select")));
    ASSERT_NE(select, nullptr);
    const QImage image = select->main_button->icon().pixmap(64, 64).toImage();
    int accent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts nearly opaque pixels within 11 steps of 111, 188, 247 in each channel, so red
            // may run from 100 to 122. The tolerance takes in the slight shifts that smoothing
            // causes along the outline.
            accent += c.alpha() > 200 && std::abs(c.red() - 111) < 12 && std::abs(c.green() - 188) < 12 &&
                std::abs(c.blue() - 247) < 12;
        }
    EXPECT_GT(accent, 20);
}

TEST(DensityGrid, CompactHidesLabelsAndMovesThemIntoTooltips)
{
    DensityGrid grid;
    // Four tiles of 60 pixels, each with a label above a button. At a width of 140 no more than
    // two fit side by side (three would need 180), so they wrap into several rows.
    for (int i = 0; i < 4; ++i) {
        auto* tile = new QWidget;
        auto* column = new QVBoxLayout(tile);
        auto* label = new QLabel(QString("Tool %1").arg(i), tile);
        // The same object name that the tool menu's group labels carry.
        label->setObjectName("CanvasGroupLabel");
        column->addWidget(label);
        column->addWidget(new QPushButton("x", tile));
        tile->setFixedWidth(60);
        grid.flow->addWidget(tile);
    }
    grid.show();
    // Measures the height for a width and a density without applying either: after both calls the
    // current density is still 0.
    const int full = grid.height_at(140, 0);
    const int compact = grid.height_at(140, 1);
    EXPECT_GT(full, compact);
    EXPECT_EQ(grid.current_density(), 0);
    grid.apply_density(5); // clamped to compact
    EXPECT_EQ(grid.current_density(), 1);
    auto* first_button = grid.flow->itemAt(0)->widget()->findChild<QPushButton*>();
    // The hidden label's text moves to the button below it, so the tool can still be identified.
    EXPECT_EQ(first_button->toolTip(), "Tool 0");
    EXPECT_TRUE(grid.flow->itemAt(0)->widget()->findChild<QLabel*>("CanvasGroupLabel")->isHidden());
    // The height predicted for compact before it was applied must still hold now that the labels
    // are really hidden.
    EXPECT_EQ(grid.height_at(140, 1), compact);
    grid.apply_density(0);
    EXPECT_FALSE(grid.flow->itemAt(0)->widget()->findChild<QLabel*>("CanvasGroupLabel")->isHidden());
}

namespace {

// A colour store held in memory. Its table is public so that a test can change a colour behind the
// menu's back and announce it separately, as opening another case would.
class SwatchColours : public ToolColorStore
{
public:
    QHash<QString, QString> channels{{"highlight.box", "#ffff00"}, {"highlight.text", "#ffff00"}};
    std::optional<QString> get_color(const QString& key) const override
    {
        // An unknown key gives no value at all, which is different from an empty colour string.
        return channels.contains(key) ? std::optional<QString>(channels.value(key)) : std::nullopt;
    }
    bool set_color(const QString& key, const QString& color) override
    {
        channels.insert(key, color);
        return true;
    }
};

} // namespace

// A case open announces the tool colours: only the Highlight swatch is drawn
// in them, and it is redrawn only when what it shows changes; no other tool
// button is restyled for it.
TEST(CanvasToolMenu, OnlyAChangedToolColourRedrawsTheHighlightSwatch)
{
    // The colours and the registry are declared before the menu that refers to them, so they are
    // destroyed after it.
    SwatchColours colours;
    UiRegistry ui;
    ui.set_tool_color_store(&colours);
    CanvasToolMenu menu;
    menu.set_ui_registry(&ui);
    auto* highlight = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value(QStringLiteral("Highlight")));
    auto* callout = qobject_cast<DefaultBtnDropdown*>(menu.buttons.value(QStringLiteral("Callout")));
    ASSERT_TRUE(highlight && callout);
    // An icon's cache key stays the same until the icon is replaced, so comparing keys reveals a
    // redraw even when the pixels would look alike.
    const qint64 other = callout->main_button->icon().cacheKey();
    qint64 swatch = highlight->main_button->icon().cacheKey();
    const QStringList keys{QStringLiteral("highlight.box"), QStringLiteral("highlight.text")};

    // The steps run in order and build on each other: each one compares with the swatch the
    // previous step left, so moving or removing one changes what the rest should expect.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool redrawn;
    } steps[] = {
        {"an open with the same colours", [&] { ui.announce_tool_colors(keys); }, false},
        {"the same colour told again", [&] { emit ui.tool_color_changed(keys[0], QColor("#ffff00")); }, false},
        {"another case's box colour",
         [&] {
             // Writing to the table tells nobody; the menu learns of the new colour from the
             // announcement on the next line.
             colours.channels.insert(keys[0], QStringLiteral("#0099ff"));
             ui.announce_tool_colors(keys);
         },
         true},
        {"the text colour while boxes are drawn",
         [&] {
             // The swatch is showing the box colour, so a new text colour must not redraw it yet.
             // It becomes visible in the next step, when text is the target.
             colours.channels.insert(keys[1], QStringLiteral("#ff0000"));
             ui.announce_tool_colors(keys);
         },
         false},
        {"text becomes the target", [&] { ui.set_text_context(true); }, true},
        {"back to boxes", [&] { ui.set_text_context(false); }, true},
    };
    for (const Step& step : steps) {
        step.act();
        const qint64 now = highlight->main_button->icon().cacheKey();
        EXPECT_EQ(now != swatch, step.redrawn) << step.what;
        EXPECT_EQ(callout->main_button->icon().cacheKey(), other) << step.what;
        // The new key becomes the baseline, so a redraw in one step is not counted again in the
        // next.
        swatch = now;
    }
    const QImage drawn = highlight->main_button->icon().pixmap(QSize(24, 24)).toImage();
    bool blue = false;
    // One exact match is enough, and both loops stop at it. rgb() leaves out transparency, so the
    // colour alone is compared.
    for (int y = 0; y < drawn.height() && !blue; ++y)
        for (int x = 0; x < drawn.width() && !blue; ++x)
            blue = drawn.pixelColor(x, y).rgb() == QColor("#0099ff").rgb();
    EXPECT_TRUE(blue) << "the swatch shows the case's box colour";
}

// Made ahead a step at a time, the menu is built only by its last step: the
// buttons and their glyphs come first, announced once; a first show meanwhile
// finishes it, and later steps do nothing.
TEST(CanvasToolMenu, MadeAheadStepByStepItIsAnnouncedOnceWhenWhole)
{
    // Two runs: 1 finishes the menu at once after its first step, and any other value, here 99,
    // makes the remaining steps one by one.
    for (const int shown_after : {1, 99}) {
        SCOPED_TRACE(shown_after == 1 ? "shown after the first step" : "every step made ahead");
        QWidget ops_host;
        QWidget grid_host;
        // With WhenShown the constructor leaves the building to later calls; the two hosts are the
        // widgets the strips are built into, and they outlive the menu.
        CanvasToolMenu menu(nullptr, &ops_host, &grid_host, CanvasToolMenu::Build::WhenShown);
        int announced = 0;
        // Connected before the first step, so no announcement can be missed.
        QObject::connect(&menu, &CanvasToolMenu::tools_built, [&] { ++announced; });
        // True means that the step did some work. The buttons already exist after it, yet the menu
        // does not count as built and nothing is announced.
        EXPECT_TRUE(menu.build_ahead_step()) << "the buttons";
        EXPECT_FALSE(menu.buttons.isEmpty());
        EXPECT_FALSE(menu.is_built());
        EXPECT_EQ(announced, 0);
        // Starts at 1 for the step above. The call that returns false ends the loop uncounted, so
        // true, true, false in all gives 2 steps.
        int steps = 1;
        if (shown_after == 1)
            menu.ensure_built();
        else
            while (menu.build_ahead_step())
                ++steps;
        EXPECT_TRUE(menu.is_built());
        EXPECT_EQ(announced, 1);
        // Once the menu is whole, both ways of building it do nothing and the announcement is not
        // repeated.
        EXPECT_FALSE(menu.build_ahead_step()) << "nothing left";
        menu.ensure_built();
        EXPECT_EQ(announced, 1) << "announced once";
        EXPECT_LE(steps, 3);
        auto* pen = qobject_cast<QWidget*>(menu.buttons.value(QStringLiteral("Pen")));
        ASSERT_NE(pen, nullptr);
        // The host has no parent and is therefore its own window, so equal windows mean that the
        // button sits somewhere inside it.
        EXPECT_EQ(pen->window(), grid_host.window()) << "built in the strip that shows it";
    }
}
