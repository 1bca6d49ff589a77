// Start-up journeys through the real main window, for parts of the hidden
// canvas page that wait until the user first reaches them. The map editor's
// row (its name box, close button and navigation bar) is built when the
// map editor first opens, names the map in the case file and closes the
// editor; the canvas header's pop-out button takes its arrow when the
// canvas first shows and pops the canvas out and back; the inspector's
// video rows wait for the first video selected, and show its file then.
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/map_object/map_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"
#include "ui/palettes/canvas_region.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/canvas_stage/zoom_slider.h"
#include "ui/widgets/map/map_name_edit.h"
#include "ui/widgets/map/map_nav_bar.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace user;

// The order matters here: the row must be absent after start-up and after a map is placed, and may
// exist only once the map's editor has opened, so each absence is checked before the step that
// could end it.
TEST(Startup3Journey, TheMapEditorsRowIsBuiltWhenTheEditorFirstOpensAndNamesAndClosesIt)
{
    StartedCase started(QStringLiteral("Mooring v. Tide"));
    ASSERT_TRUE(started.opened());
    // These names refer to the members of `started`, so they hold only as long as it lives.
    auto& [s, w, project, file, view] = started;
    UICanvasStage* stage = w->parts().canvas_stage;
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->map_name_container, nullptr) << "the map editor's row was built before any map was edited";
    // The search of the widget tree catches a name box that was built without the stage's pointer
    // being set.
    EXPECT_EQ(stage->findChild<MapNameEdit*>(), nullptr);

    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Map"));
    ASSERT_NE(tool, nullptr);
    click(tool);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("map"); }));
    // The drag runs from 150 left and 100 above the viewport's centre to the same distance beyond
    // it. In an 800 x 600 viewport the centre is (399, 299), so it goes from (249, 199) to (549,
    // 399) and the map lies around the middle.
    const QPoint press = view->viewport()->rect().center() - QPoint(150, 100);
    drag_on_view(view, press, press + QPoint(300, 200));
    MapObjectItem* map = nullptr;
    // The lambda stores what it finds in `map`, so the pointer is set as soon as the wait
    // succeeds.
    ASSERT_TRUE(wait_for([&] { return (map = first_object_of<MapObjectItem>(view)) != nullptr; }));
    const QString map_id = map->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(map_id).has_value(); }));
    EXPECT_EQ(stage->map_name_container, nullptr) << "placing a map opens no editor";

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor opens";
    // Checked before the next wait, whose lambda dereferences the pointer.
    ASSERT_NE(stage->map_name_container, nullptr);
    ASSERT_TRUE(wait_for([&] { return stage->map_name_container->isVisible() && stage->map_nav_bar->isVisible(); }))
        << "the row built for the editor shows";
    EXPECT_FALSE(stage->zoom_slider->isVisible()) << "it takes the canvas controls' place";
    EXPECT_FALSE(stage->toggle_container->isVisible());

    // The name typed in its box is the map's, in the case file too.
    MapNameEdit* name = stage->map_name_edit;
    click(name);
    // The typing starts only once the box has the focus, so that the Tab after it really takes the
    // focus out of the box.
    ASSERT_TRUE(wait_for([&] { return name->hasFocus(); }));
    QTest::keyClicks(name, QStringLiteral("Harbour Approaches"));
    QTest::keyClick(name, Qt::Key_Tab);
    // The row is read afresh on each poll and may be missing, so it is tested before it is
    // dereferenced.
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(map_id);
        return row && section_of(*row, "map").value("name").toString() == QLatin1String("Harbour Approaches");
    })) << "the name reaches the case file";
    EXPECT_EQ(map->name(), QStringLiteral("Harbour Approaches"));

    // Its close button leaves the editor and gives the controls back.
    click(stage->map_close_btn);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "the close button leaves the map editor";
    // Both halves share one wait, so it does not matter which changes first. The row is hidden
    // here, not deleted, since its pointer is still read.
    ASSERT_TRUE(wait_for([&] { return stage->zoom_slider->isVisible() && !stage->map_name_container->isVisible(); }));
    EXPECT_TRUE(stage->toggle_container->isVisible());
}

TEST(Startup3Journey, TheCanvasHeadersArrowComesWithTheCanvasAndPopsItOutAndBack)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // The case is not created yet: with the dashboard showing, the header exists but its page has
    // never been seen, the only time the empty arrow can be checked.
    ASSERT_TRUE(wait_for([&] { return w->isVisible() && w->parts().dashboard->isVisible(); }));
    ToolPaletteMount* mount = w->parts().tool_palette_mount;
    ASSERT_NE(mount, nullptr);
    CanvasRegionHeader* header = mount->canvas_region_header;
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->pop_out_button->text().isEmpty()) << "the hidden canvas page measured its arrow at start";

    ASSERT_TRUE(create_case(w, QStringLiteral("Pier v. Slip")));
    ASSERT_TRUE(wait_for([&] { return header->isVisible(); }));
    EXPECT_EQ(header->pop_out_button->text(), CanvasRegionHeader::POP_OUT_GLYPH);
    EXPECT_GT(header->pop_out_button->width(), 0);
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);

    click(header->pop_out_button);
    ASSERT_TRUE(wait_for([&] { return mount->region_floater->is_floating(); })) << "the arrow pops the canvas out";
    EXPECT_EQ(header->pop_out_button->text(), CanvasRegionHeader::DOCK_BACK_GLYPH);
    // A widget's window() is its topmost ancestor, so a result other than `w` proves that the
    // canvas has left the main window, which the floating flag alone does not.
    ASSERT_TRUE(wait_for([&] { return view->window() != w && view->isVisible(); })) << "the canvas has a window";
    click(header->pop_out_button);
    ASSERT_TRUE(wait_for([&] { return !mount->region_floater->is_floating(); })) << "and docks it back";
    EXPECT_EQ(header->pop_out_button->text(), CanvasRegionHeader::POP_OUT_GLYPH);
    ASSERT_TRUE(wait_for([&] { return view->window() == w && view->isVisible(); }));
}

TEST(Startup3Journey, TheInspectorsVideoRowsComeWithTheFirstSelectedVideo)
{
    // Declared before the session, so it is destroyed after it: the clip's folder outlives the
    // window that uses it.
    QTemporaryDir files;
    const QString mp4 = video_journey::make_mp4(files.filePath(QStringLiteral("witness Harlan.mp4")));
    ASSERT_FALSE(mp4.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Harlan v. Quay")));
    // A widget is visible only if its ancestors are, so the panel must be open for the later check
    // that the rows show.
    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    SelectionProperties* inspector = w->parts().selection_properties;
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->findChild<InspectorVideoSection*>(), nullptr) << "video rows built before any video";

    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    VideoControllerItem* video = nullptr;
    ASSERT_TRUE(wait_for([&] { return (video = video_journey::video_on(s.view())) != nullptr; }, 30000));
    // Scrolls the video into view and lets pending events run before its place is worked out, so
    // that the click lands on it.
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return inspector->findChild<InspectorVideoSection*>() != nullptr; }))
        << "a selected video brings its rows";
    InspectorVideoSection* rows = inspector->findChild<InspectorVideoSection*>();
    // The accessor must return the section already in the tree, not a second one.
    EXPECT_EQ(inspector->video_rows(), rows) << "one set of rows";
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); }));
    // Only the file names are compared, so the two paths may differ in their folders.
    EXPECT_EQ(QFileInfo(rows->path_box()->text()).fileName(), QFileInfo(video->video_path()).fileName());
    // A click close to the viewport's corner, away from the video, drops the selection. The rows
    // must be hidden and not deleted, as `rows` is read again.
    click_at(view->viewport(), QPoint(4, 4));
    ASSERT_TRUE(wait_for([&] { return !rows->isVisible(); })) << "letting the video go hides them";
}
