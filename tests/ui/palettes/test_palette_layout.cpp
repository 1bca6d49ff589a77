/*
 * Checks when a palette layout may be saved, which stored layouts are taken back, and where
 * palettes and the canvas stand afterwards. The layout tests build a shown window with its own ini
 * file, arrange the docks, and pass region and settings through the save and restore functions.
 * The mount tests use a whole panel instead: panels are built one after another over the same
 * settings, so what one run saved is what the next one reads. There, a saved layout is restored
 * before the window is shown, and a factory that counts its calls builds the Flag Timeline palette
 * on demand.
 */
#include "core/settings/app_settings.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_layout_persistence.h"
#include "ui/palettes/tool_palette_dock.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

using palette_layout::Poison;

// A window holding a canvas region with two docked palettes.
struct Layout
{
    QMainWindow window;
    CanvasRegion* region = new CanvasRegion;
    // Qt's saveState() and restoreState() recognise docks by object name, so the palettes need
    // distinct names that stay the same between save and restore.
    ToolPaletteDock* top = new ToolPaletteDock(QStringLiteral("Canvas"),
                                               QStringLiteral("tool_palette_contextual_controls"));
    ToolPaletteDock* left = new ToolPaletteDock(QStringLiteral("Annotations"),
                                                QStringLiteral("tool_palette_annotations"));
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and writes its file while the temporary
    // directory exists.
    std::unique_ptr<QSettings> settings;

    Layout()
    {
        region->set_canvas_widget(new QLabel(QStringLiteral("canvas")));
        window.setCentralWidget(region);
        for (ToolPaletteDock* d : {top, left}) {
            d->host(new QLabel(QStringLiteral("tools")));
            d->set_home_host(region);
        }
        region->addDockWidget(Qt::TopDockWidgetArea, top);
        region->addDockWidget(Qt::LeftDockWidgetArea, left);
        window.resize(800, 600);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    }
};

struct PoisonCase
{
    // googletest uses this as the suffix of the test name, so it has to be unique in its suite and
    // made of letters, digits and underscores.
    const char* name;
    std::function<void(Layout&)> arrange;
    Poison expected;
};

// Managed, so the dock's own policy does not size it back to its column.
void hold_width(Layout& l, int width)
{
    l.left->set_managed(true);
    // The limit is tested from both sides: at 23 pixels the palette counts as COLLAPSED, at 24 it
    // is accepted.
    l.left->setFixedWidth(width);
}

class PoisonedLayout : public ::testing::TestWithParam<PoisonCase>
{
};

TEST_P(PoisonedLayout, IsJudgedAndNeverWritten)
{
    Layout l;
    // Not a real layout. Nothing parses it here; it just has to differ from what save_state()
    // would write, so that an overwrite is noticed.
    const QByteArray before = QByteArrayLiteral("previous complete layout");
    l.settings->setValue(palette_layout::DOCK_STATE_KEY, before);
    GetParam().arrange(l);
    // Lets posted layout and visibility events take effect, so poisoned() judges the arrangement
    // after it has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(palette_layout::poisoned(l.region), GetParam().expected);
    const bool saved = palette_layout::save_state(l.region, *l.settings);
    EXPECT_EQ(saved, GetParam().expected == Poison::NONE);
    if (!saved) {
        EXPECT_EQ(l.settings->value(palette_layout::DOCK_STATE_KEY).toByteArray(), before)
            << "the stored layout stays byte-identical";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoisonedLayout,
    ::testing::Values(PoisonCase{"default_layout", [](Layout&) {}, Poison::NONE},
                      PoisonCase{"hidden_palette_of_any_size",
                                 [](Layout& l) {
                                     // Far below the 24 pixels at which a visible palette is
                                     // accepted; hiding it takes it out of the size check.
                                     l.left->setFixedWidth(5);
                                     l.left->hide();
                                 },
                                 Poison::NONE},
                      PoisonCase{"floating", [](Layout& l) { l.left->setFloating(true); }, Poison::FLOATING},
                      PoisonCase{"collapsed_23px", [](Layout& l) { hold_width(l, 23); }, Poison::COLLAPSED},
                      PoisonCase{"exactly_24px", [](Layout& l) { hold_width(l, 24); }, Poison::NONE},
                      PoisonCase{"docked_in_the_application_window",
                                 [](Layout& l) { l.window.addDockWidget(Qt::RightDockWidgetArea, l.left); },
                                 Poison::AWAY_FROM_HOME},
                      PoisonCase{"in_another_top_level_window",
                                 [](Layout& l) {
                                     auto* other = new QMainWindow(&l.window, Qt::Window);
                                     other->setCentralWidget(new QLabel);
                                     other->addDockWidget(Qt::LeftDockWidgetArea, l.left);
                                     // Shown so that the NONE verdict is reached for a palette on
                                     // screen and not for a hidden one, which passes at whatever
                                     // size.
                                     other->show();
                                 },
                                 Poison::NONE}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad stored blobs are refused whole: the palettes stay where they were.
struct BlobCase
{
    const char* name;
    std::function<QByteArray(const QByteArray& good)> make;
};

class StoredBlob : public ::testing::TestWithParam<BlobCase>
{
};

TEST_P(StoredBlob, IsRefusedWhole)
{
    Layout l;
    // A layout with the annotations palette on the right, saved and damaged.
    l.region->addDockWidget(Qt::RightDockWidgetArea, l.left);
    const QByteArray good = l.region->saveState(palette_layout::TOOL_PALETTE_STATE_VERSION);
    // Moved back to the left before the restore, so a blob applied even in part would show as a
    // palette on the right.
    l.region->addDockWidget(Qt::LeftDockWidgetArea, l.left);
    l.settings->setValue(palette_layout::DOCK_STATE_KEY, GetParam().make(good));
    EXPECT_FALSE(palette_layout::restore_state(l.region, *l.settings));
    EXPECT_EQ(l.region->dockWidgetArea(l.left), Qt::LeftDockWidgetArea);
}

// Changes the version and nothing else: the four bytes at offset 4 are overwritten in
// QDataStream's big-endian order, so 10 is stored as 00 00 00 0a, while the length and the dock
// data stay as they were. The case is therefore refused for its version alone.
QByteArray with_version(const QByteArray& good, int version)
{
    QByteArray out = good;
    QDataStream s(&out, QIODevice::ReadWrite);
    s.device()->seek(4);
    s << qint32(version);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredBlob,
    ::testing::Values(BlobCase{"version_10", [](const QByteArray& g) { return with_version(g, 10); }},
                      BlobCase{"truncated", [](const QByteArray& g) { return g.left(g.size() / 2); }},
                      BlobCase{"garbage", [](const QByteArray&) { return QByteArray("\xff\x00not a layout", 14); }},
                      BlobCase{"oversized",
                               [](const QByteArray& g) {
                                   // The front is a valid layout; since g is not empty, the
                                   // padding takes the total past MAX_STATE_BYTES whatever the
                                   // length of g.
                                   return g + QByteArray(palette_layout::MAX_STATE_BYTES, '\0');
                               }},
                      BlobCase{"empty", [](const QByteArray&) { return QByteArray(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteLayout, AGoodBlobRestoresThePalettePlace)
{
    Layout l;
    l.region->addDockWidget(Qt::RightDockWidgetArea, l.left);
    ASSERT_TRUE(palette_layout::save_state(l.region, *l.settings));
    // Undoes the saved arrangement first; without this, the area check below would pass even if
    // restore_state() moved nothing.
    l.region->addDockWidget(Qt::LeftDockWidgetArea, l.left);
    EXPECT_TRUE(palette_layout::restore_state(l.region, *l.settings));
    EXPECT_EQ(l.region->dockWidgetArea(l.left), Qt::RightDockWidgetArea);
    QSettings empty(l.dir.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
    EXPECT_FALSE(palette_layout::restore_state(l.region, empty));
}

TEST(PaletteLayout, StageHostsOfTheWrongTypeReadAsEmpty)
{
    QTemporaryDir dir;
    QSettings s(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    for (const QVariant& bad : {QVariant(QStringLiteral("tool_palette_annotations")), QVariant(42),
                                QVariant(QStringList{QStringLiteral("a")})}) {
        s.setValue(palette_layout::STAGE_HOSTS_KEY, bad);
        EXPECT_TRUE(palette_layout::load_stage_hosts(s).isEmpty());
    }
    s.setValue(palette_layout::STAGE_HOSTS_KEY,
               QVariantMap{{QStringLiteral("tool_palette_annotations"), QStringLiteral("slide_1")},
                           {QStringLiteral("tool_palette_color"), QString()}});
    const auto hosts = palette_layout::load_stage_hosts(s);
    EXPECT_EQ(hosts.size(), 1) << "an entry with an empty value is dropped";
    // One entry is stored at this point. If an empty record were taken as nothing to save, that
    // entry would come back on the next load.
    palette_layout::save_stage_hosts({}, s);
    EXPECT_TRUE(palette_layout::load_stage_hosts(s).isEmpty()) << "an empty record replaces the old one";
}

TEST(CanvasFloater, PopOutAndDockBackPutTheSameCanvasBack)
{
    QMainWindow owner;
    auto* region = new CanvasRegion;
    auto* header = new CanvasRegionHeader;
    region->setMenuWidget(header);
    // A QPointer turns null when its widget is deleted, which lets the end of the test tell
    // whether the canvas outlived the float window.
    QPointer<QWidget> canvas = new QLabel(QStringLiteral("canvas"));
    region->set_canvas_widget(canvas);
    owner.setCentralWidget(region);
    CanvasRegionFloater floater(region, nullptr, header, &owner);
    floater.set_canvas_widget(canvas);
    ASSERT_TRUE(floater.pop_out());
    EXPECT_FALSE(floater.pop_out());
    EXPECT_EQ(header->pop_out_button->text(), CanvasRegionHeader::DOCK_BACK_GLYPH);
    EXPECT_EQ(region->centralWidget()->objectName(), QStringLiteral("canvas_region_float_placeholder"));
    // Closing the float window from its frame docks back exactly once.
    floater.float_window()->close();
    EXPECT_FALSE(floater.is_floating());
    EXPECT_EQ(region->centralWidget(), canvas.data());
    EXPECT_EQ(header->pop_out_button->text(), CanvasRegionHeader::POP_OUT_GLYPH);
    // deleteLater() takes effect when its event is delivered, and no event loop runs here.
    // Delivering those events now would delete the canvas too if it were still a child of a
    // discarded float window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(canvas);
    // While something else holds the canvas, both directions are refused.
    floater.may_move_canvas = [] { return false; };
    // The canvas is docked again at this point, so the refusal comes from may_move_canvas and not
    // from the floating state.
    EXPECT_FALSE(floater.pop_out());
}

} // namespace

namespace {

TEST(ToolPaletteMount, ToggleKeysAnswerWhetherAPaletteWasThere)
{
    QMainWindow window;
    ToolPaletteMount mount(&window, nullptr);
    EXPECT_FALSE(mount.toggle_palette(QStringLiteral("color"))) << "no colour palette is mounted";
    EXPECT_FALSE(mount.toggle_palette(QStringLiteral("flag_timeline")));
    EXPECT_FALSE(mount.toggle_palette(QStringLiteral("nonsense")));
    // The window is not shown, so isVisible() would be false throughout; isVisibleTo() tells
    // whether the palette would appear with it.
    const bool shown = mount.contextual_palette->isVisibleTo(&window);
    EXPECT_TRUE(mount.toggle_palette(QStringLiteral("canvas_tools")));
    EXPECT_TRUE(mount.toggle_palette(QStringLiteral("contextual"))) << "the same palette under its second key";
    // Both keys toggle one palette, so the two calls cancel out. With a different palette behind
    // each key, this state would differ from shown.
    EXPECT_EQ(mount.contextual_palette->isVisibleTo(&window), shown);
    EXPECT_TRUE(mount.toggle_palette(QStringLiteral("annotations")));
}

// The shell's order: a mount over a real canvas panel, mounted, then the
// saved layout restored. The Flag Timeline palette is built at the restore
// when it was left showing, else when first asked for; either way the place
// the user gave it in one run is where the next run puts it.
struct MountedPanel
{
    QMainWindow window;
    UICanvasStage* stage = new UICanvasStage(nullptr, false);
    ToolPaletteMount mount{&window, stage};
    int built = 0;

    MountedPanel()
    {
        window.setCentralWidget(stage);
        // The factory captures this, so a MountedPanel must stay where it was constructed. It gets
        // the region as the parent for the new dock and counts each build.
        mount.set_flag_timeline_factory([this](QMainWindow* region) {
            ++built;
            auto* dock = new ToolPaletteDock(QStringLiteral("Flag Timeline"), QStringLiteral("flag_timeline_panel"),
                                             region, Qt::Horizontal, true);
            dock->host(new QLabel(QStringLiteral("flag types")));
            dock->hide();
            return dock;
        });
        mount.mount();
        // The canvas operations the shell hosts later give the top bar its height.
        auto* ops = new QLabel(QStringLiteral("canvas operations"));
        ops->setMinimumHeight(40);
        mount.contextual_palette->content->host_canvas_ops(ops);
        window.resize(1200, 800);
    }
};

TEST(ToolPaletteMount, TheFlagTimelinePalettesPlaceComesBackInTheNextRun)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("palettes.ini")), QSettings::IniFormat);
    {
        // The scope ends the first run: its window and mount are destroyed before the second panel
        // is built, and the settings alone carry the state over.
        MountedPanel first;
        EXPECT_EQ(first.mount.flag_timeline_dock, nullptr) << "built before anyone asked for it";
        EXPECT_EQ(first.built, 0);
        ToolPaletteDock* dock = first.mount.mount_flag_timeline();
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(first.built, 1);
        EXPECT_EQ(dock->parent(), first.mount.canvas_region.data());
        EXPECT_EQ(dock->palette_home_host, first.mount.canvas_region.data());
        EXPECT_EQ(first.mount.canvas_region->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        EXPECT_FALSE(first.mount.restore_state(settings)) << "nothing saved yet";
        first.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.window));
        EXPECT_FALSE(dock->isVisible()) << "hidden until asked for";
        EXPECT_TRUE(first.mount.has_palette(QStringLiteral("flag_timeline")));
        EXPECT_TRUE(first.mount.toggle_palette(QStringLiteral("flag_timeline")));
        EXPECT_TRUE(dock->isVisible());
        first.mount.canvas_region->addDockWidget(Qt::RightDockWidgetArea, dock);
        EXPECT_EQ(first.mount.mount_flag_timeline(), dock);
        EXPECT_EQ(first.built, 1) << "built once";
        // A poisoned layout is not written, and the docks may need some event turns to settle
        // after the move, so the test waits for NONE before saving and prints the verdict if it is
        // not reached.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return palette_layout::poisoned(first.mount.canvas_region) == Poison::NONE;
        })) << int(palette_layout::poisoned(first.mount.canvas_region));
        first.mount.save_state(settings);
    }
    MountedPanel second;
    ASSERT_TRUE(second.mount.restore_state(settings));
    second.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second.window));
    // This run does not call toggle_palette() or mount_flag_timeline(), so a dock found here was
    // built as a result of the restore.
    ToolPaletteDock* dock = second.mount.flag_timeline_dock;
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(second.mount.canvas_region->dockWidgetArea(dock), Qt::RightDockWidgetArea) << "where the user left it";
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(dock->isFloating());
}

// Left hidden, the palette is not built at the next start; asked for later,
// it comes back where the user had put it, not at its default place.
TEST(ToolPaletteMount, AHiddenFlagTimelinePaletteIsBuiltWhenAskedForAtItsSavedPlace)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("palettes.ini")), QSettings::IniFormat);
    {
        MountedPanel first;
        first.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.window));
        ASSERT_TRUE(first.mount.toggle_palette(QStringLiteral("flag_timeline")));
        ToolPaletteDock* dock = first.mount.flag_timeline_dock;
        ASSERT_NE(dock, nullptr) << "the entry builds it";
        EXPECT_EQ(first.mount.canvas_region->dockWidgetArea(dock), Qt::LeftDockWidgetArea) << "its default place";
        first.mount.canvas_region->addDockWidget(Qt::RightDockWidgetArea, dock);
        // The second toggle hides it, so the saved layout holds a hidden palette whose place is on
        // the right.
        ASSERT_TRUE(first.mount.toggle_palette(QStringLiteral("flag_timeline")));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return palette_layout::poisoned(first.mount.canvas_region) == Poison::NONE;
        })) << int(palette_layout::poisoned(first.mount.canvas_region));
        EXPECT_FALSE(dock->isVisible());
        first.mount.save_state(settings);
    }
    // Run 0 restores and saves again without the palette having been built; run 1 restores what
    // run 0 wrote. If that save dropped the place of an unbuilt palette, run 1 would find it in
    // the default left area.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the run after" : "a run that never asked for it, then one more");
        MountedPanel next;
        ASSERT_TRUE(next.mount.restore_state(settings));
        next.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&next.window));
        EXPECT_EQ(next.built, 0) << "a hidden palette is not built at start";
        EXPECT_TRUE(next.mount.has_palette(QStringLiteral("flag_timeline"))) << "the Window entry stays enabled";
        if (run == 0) {
            // Saved again without having been built: its place is kept.
            next.mount.save_state(settings);
            continue;
        }
        ASSERT_TRUE(next.mount.toggle_palette(QStringLiteral("flag_timeline")));
        ToolPaletteDock* dock = next.mount.flag_timeline_dock;
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(next.built, 1);
        EXPECT_EQ(dock->parent(), next.mount.canvas_region.data());
        // The factory names no dock area and the default is the left one, so the right area has to
        // come from the saved layout.
        EXPECT_EQ(next.mount.canvas_region->dockWidgetArea(dock), Qt::RightDockWidgetArea) << "where the user left it";
        EXPECT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }));
        EXPECT_FALSE(dock->isFloating());
    }
}

} // namespace
