// Canvas tabs, stage windows and the tool palettes through the real main
// window: the strip's plus, a tab torn out into Stage 2, a click handing the
// canvas and the keys over, closing the stage, and the palette layout
// across restarts (a restart is a second process sharing the home).
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/settings/app_settings.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_registry.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_layout_persistence.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/compare_panes.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/read_only_slide_view.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Carries the phase name from PaletteLayoutSurvivesRestartsAndAFloatedQuitStoresNothing to the
// process it starts. PaletteChild reads it, and skips when it is unset.
constexpr char PHASE_ENV[] = "QH_E2E_PALETTE_PHASE";

// The slide the presentation service has on the canvas: it follows the one
// editable canvas from stage to stage.
QString service_slide()
{
    // Without a service this gives an empty id, which also differs from any known slide. A wait
    // for "another slide than first" therefore has to check for a non-empty id as well.
    PresentationService* service = context().presentation_service;
    return service ? service->current_slide_id : QString();
}

// The layout names its tabs by index, so the id is first turned into its place in ids(). The
// rectangles are computed for the strip's present width, so a point must be asked for again after
// tabs are added or moved. An id with no laid-out tab gives (0, 0), not a failure.
QPoint tab_centre(CanvasTabBar* bar, const QString& id)
{
    const int index = bar->ids().indexOf(id);
    for (const auto& [i, rect] : bar->layout_for(bar->width()).tabs)
        if (i == index)
            return rect.center();
    return {};
}

// A left-button drag on a widget, in steps, as the pointer moves.
void drag_widget(QWidget* widget, QPoint from, QPoint to, int steps = 8)
{
    // The press, every move and the release go to the same widget, even when `to` lies outside it,
    // as in a tab dragged below its strip.
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        // The step is divided as a double, since a whole-number division would stay at 0 until the
        // last step. QPoint rounds the product: over 50 px in 8 steps the first move is 6.25, so 6
        // px, and the eighth has factor 1 and lands exactly on `to`.
        const QPointF p = from + (to - from) * (double(i) / steps);
        // A move has no button of its own, so the first button argument is NoButton. The held left
        // button goes in the second, which is what tells a drag from a hover.
        QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
}

// Presses the tool above `caption` and waits until the mode manager reports `mode`, so that the
// next drag on the canvas is not taken by the tool armed before. False when no such button is
// found or the mode does not arrive in time.
bool arm(QWidget* w, const QString& caption, ApplicationMode mode)
{
    QAbstractButton* b = button_under_caption(w, caption);
    if (!b)
        return false;
    click(b);
    return wait_for([mode] { return context().mode_manager && context().mode_manager->current_mode() == mode; });
}

int rows_on(const CaseFile& file, const QString& slide_id)
{
    // Counts what the case file holds, not what the scene shows, so waiting on it also waits for
    // the object to be stored.
    return file.count(QStringLiteral("canvas_objects"), QStringLiteral("slide_id = '%1'").arg(slide_id));
}

} // namespace

// Slides 1, 2 and 3 each get an object of their own, then slide 3 travels to Stage 2 and back.
// Each step builds on the strip order and current slide left by the one before, so moving a step
// changes what the later ones expect.
TEST(StageJourney, PlusTearClickAndCloseMoveTheOneCanvas)
{
    // Declared before the session, so it is destroyed after it and the PDF stays on disk as long
    // as the window lives.
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 12.pdf"), 1);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Eastport")));
    // The project path is read only after create_case, when there is a case to open.
    CaseFile file(s.project());
    ASSERT_TRUE(w->parts().main_stage && w->parts().stage_manager) << "canvas tabs are on by default";
    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    const QString first = service_slide();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(wait_for([&] { return strip->current() == first; })) << "the first slide has its tab";

    // Slide 1: a PDF page with a highlight on it.
    GlobalStageCanvas* view = s.view();
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {pdf}));
    // The page item can be there before it has its size. Waiting for a width above 1 keeps the
    // highlight drag below from being aimed at an empty rectangle.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->rect().width() > 1)
                return true;
        return false;
    }));
    CanvasObjectItem* page = nullptr;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_pdf_page())
            page = c;
    ASSERT_TRUE(arm(w, QStringLiteral("Highlight"), ApplicationMode::Highlight));
    const QRect on_page = view_rect_of(view, page);
    // The drag starts 20 px inside the page's corner and covers 70 by 20 px, so it begins on the
    // page and not on the bare canvas.
    drag_on_view(view, on_page.topLeft() + QPoint(20, 20), on_page.topLeft() + QPoint(90, 40));
    ASSERT_TRUE(wait_for([&] { return rows_on(file, first) >= 2; })) << "page and highlight stored";

    // "+" opens a new blank slide in a tab right of the current one: twice,
    // the second time from the first tab, so it lands between the two.
    click_at(strip, QPoint(CanvasTabBar::BRAND_PAD + CanvasTabBar::PLUS_W / 2, 15));
    // The service's slide and the strip's current tab are waited for one after the other, because
    // the strip may follow the slide a moment later.
    ASSERT_TRUE(wait_for([&] { return !service_slide().isEmpty() && service_slide() != first; }));
    const QString second = service_slide();
    ASSERT_TRUE(wait_for([&] { return strip->current() == second; }));
    EXPECT_EQ(strip->ids().indexOf(second), strip->ids().indexOf(first) + 1);
    // The shape tools are not built yet: slide 2 carries a line instead of a rectangle.
    ASSERT_TRUE(arm(w, QStringLiteral("Line"), ApplicationMode::Line));
    drag_on_view(view, port.center() - QPoint(60, 40), port.center() + QPoint(60, 40));
    ASSERT_TRUE(wait_for([&] { return rows_on(file, second) >= 1; })) << "a line on slide 2";

    click_at(strip, tab_centre(strip, first));
    ASSERT_TRUE(wait_for([&] { return service_slide() == first; })) << "a click on a tab switches the slide";
    // With the first tab current, the strip goes from Startup, first, second to Startup, first,
    // third, second. Had the plus added at the end, third would come after second.
    click_at(strip, QPoint(CanvasTabBar::BRAND_PAD + CanvasTabBar::PLUS_W / 2, 15));
    ASSERT_TRUE(wait_for([&] { return service_slide() != first && service_slide() != second; }));
    const QString third = service_slide();
    ASSERT_TRUE(wait_for([&] { return strip->current() == third; }));
    EXPECT_EQ(strip->ids(), (QStringList{MainStageWindow::STARTUP_TAB_ID, first, third, second}))
        << "the plus adds right of the current tab";
    ASSERT_TRUE(arm(w, QStringLiteral("Text"), ApplicationMode::Text));
    click_at(view->viewport(), port.center() - QPoint(100, 25));
    // The box has its row before any key is typed, so the text goes to a box that exists.
    ASSERT_TRUE(wait_for([&] { return rows_on(file, third) >= 1; })) << "a text box on slide 3";
    QTest::keyClicks(view->viewport(), QStringLiteral("Arrival 9:40"));
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Escape);

    // The current tab dragged 40 px below the strip opens Stage 2, showing
    // slide 3 read-only on its real scene, while Stage 1 edits its neighbour.
    const QPoint grab = tab_centre(strip, third);
    // Only y changes: the pointer leaves the strip straight down, so the drag cannot pass for a
    // reordering of tabs.
    drag_widget(strip, grab, QPoint(grab.x(), CanvasTabBar::HEIGHT + 40));
    ASSERT_TRUE(wait_for([&] { return w->parts().stage_manager->windows().size() == 1; })) << "Stage 2 opened";
    StageWindow* stage2 = w->parts().stage_manager->windows().first();
    EXPECT_EQ(stage2->windowTitle(), QStringLiteral("Stage 2"));
    EXPECT_EQ(stage2->tab_bar->ids(), QStringList{third});
    PresentationManager* deck = context().presentation_manager;
    // The pointers are compared, so a copy of the slide's scene would not pass.
    ASSERT_TRUE(wait_for([&] { return stage2->read_only_view->scene() == deck->get_scene(third); }))
        << "the torn slide's real scene";
    EXPECT_FALSE(stage2->read_only_view->isInteractive());
    EXPECT_FALSE(strip->ids().contains(third));
    // Slide 3 stood between first and second, and the tab to its right takes over, not the one to
    // its left.
    EXPECT_EQ(service_slide(), second) << "Stage 1 keeps the canvas, on the neighbouring slide";
    EXPECT_TRUE(w->parts().tool_palette_mount->canvas_region->isAncestorOf(s.view()));

    // A click on Stage 2's view hands it the canvas and the keys.
    click_at(stage2->read_only_view->viewport(), stage2->read_only_view->viewport()->rect().center());
    // Both must hold: the stage counts as live, and the service has moved to the slide that stage
    // shows.
    ASSERT_TRUE(wait_for([&] { return stage2->is_live() && service_slide() == third; }));
    EXPECT_TRUE(stage2->isAncestorOf(s.view())) << "the one editable canvas moved into Stage 2";
    EXPECT_EQ(w->parts().stage_manager->canvas_owner(), QStringLiteral("stage_2"));
    EXPECT_TRUE(w->parts().stage_manager->registry()->is_focused(QStringLiteral("stage_2")));
    EXPECT_TRUE(qobject_cast<ReadOnlySlideView*>(w->parts().tool_palette_mount->canvas_region->centralWidget()))
        << "Stage 1 shows its slide read-only";
    // A click made by the test does not activate a window as the window system would, and key
    // events need an active window for their focus widget.
    QApplication::setActiveWindow(stage2);
    view = s.view();
    CanvasObjectItem* box = nullptr;
    // Keeps the last object found, which is enough here because the text box is the only thing put
    // on slide 3.
    for (CanvasObjectItem* c : canvas_objects(view))
        box = c;
    ASSERT_NE(box, nullptr);
    const QString box_id = box->object_id();
    // The stored position is read before the keys are pressed, so the later difference can only
    // come from the nudges.
    const double x_before = file.object(box_id)->value("rel_x").toDouble();
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] {
        return QApplication::focusWidget() && stage2->isAncestorOf(QApplication::focusWidget());
    })) << "the keyboard focus is in Stage 2";
    for (int i = 0; i < 5; ++i)
        key(stage2, Qt::Key_Right);
    // rel_x is a floating-point value, so a change counts only above 1e-6. Either direction would
    // pass; the test asks that the box moved and was stored.
    EXPECT_TRUE(wait_for([&] { return std::abs(file.object(box_id)->value("rel_x").toDouble() - x_before) > 1e-6; }))
        << "arrow keys in Stage 2 nudge the text box on its slide";

    // Closing Stage 2 brings the canvas and the palettes back to Stage 1.
    QPointer<StageWindow> guard(stage2);
    click_at(stage2->tab_bar, stage2->tab_bar->layout_for(stage2->tab_bar->width()).win_close.center());
    // The QPointer turns null when the window is destroyed, not when it is merely hidden. From
    // here on stage2 must not be used.
    ASSERT_TRUE(wait_for([&] { return !guard; })) << "Stage 2 closed";
    EXPECT_EQ(w->parts().tool_palette_mount->canvas_region->centralWidget(),
              w->parts().canvas_stage->canvas_area_container);
    EXPECT_TRUE(w->parts().tool_palette_mount->canvas_region->isAncestorOf(s.view()));
    EXPECT_EQ(w->parts().tool_palette_mount->annotations_palette->parent(),
              w->parts().tool_palette_mount->canvas_region.data());
    EXPECT_TRUE(w->parts().stage_manager->registry()->is_focused(StageRegistry::MAIN_STAGE_ID));
    // Slide 3 was the one being edited when its stage closed, yet Stage 1 returns to the slide it
    // showed before, not to that one.
    EXPECT_TRUE(wait_for([&] { return service_slide() == second; })) << "Stage 1 edits its own current slide";
    EXPECT_EQ(file.count(QStringLiteral("slides")), 3) << "closing a stage keeps its slides in the deck";
    EXPECT_TRUE(strip->ids().contains(third)) << "and its slide's tab comes back to the strip";
    EXPECT_TRUE(w->is_canvas_surface_visible());
}

TEST(StageJourney, WhileTheStartScreenIsLentStartupRaisesItsStage)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Willow Freight")));
    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    // create_case leaves a slide's tab current, so Startup is made current before it is dragged.
    strip->set_current(MainStageWindow::STARTUP_TAB_ID);
    // "Move to New Stage" of the Startup tab is not offered (pinned), so the
    // tab is dragged out.
    const QPoint grab = tab_centre(strip, MainStageWindow::STARTUP_TAB_ID);
    drag_widget(strip, grab, QPoint(grab.x(), CanvasTabBar::HEIGHT + 40));
    ASSERT_TRUE(wait_for([&] { return w->parts().stage_manager->windows().size() == 1; }));
    StageWindow* stage = w->parts().stage_manager->windows().first();
    EXPECT_TRUE(stage->is_hosting_surface()) << "the start screen moved into the stage";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    // While the stage holds the start screen, the menu entry must not put a second Startup tab on
    // the strip, as there would be nothing to show in it.
    EXPECT_FALSE(strip->ids().contains(MainStageWindow::STARTUP_TAB_ID)) << "no empty Startup tab on the main strip";
    EXPECT_TRUE(stage->isVisible());
    // Closing the stage gives the start screen back.
    QPointer<StageWindow> guard(stage);
    stage->close();
    ASSERT_TRUE(wait_for([&] { return !guard; }));
    // The same menu entry as before, now with the opposite result: with no stage holding it, the
    // start screen shows in the main window.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    EXPECT_TRUE(wait_for(
        [&] { return !w->is_canvas_surface_visible() && w->parts().dashboard && w->parts().dashboard->isVisible(); }));
}

// The child phases of the palette journey: "move" drags the Annotations
// palette's grip to the region's right edge and quits; "float" checks it is
// still there, floats it by double-clicking its grip and quits.
TEST(StageJourney, PaletteChild)
{
    const QString phase = qEnvironmentVariable(PHASE_ENV);
    // In an ordinary run of the whole suite there is no phase, and the test has nothing to check
    // alone.
    if (phase.isEmpty())
        GTEST_SKIP() << "runs only as a child of PaletteLayoutSurvivesRestartsAndAFloatedQuitStoresNothing";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // The two phases share one home, so each makes a case under its own name, "Palette move" and
    // "Palette float".
    ASSERT_TRUE(create_case(w, QStringLiteral("Palette ") + phase));
    ToolPaletteMount* mount = w->parts().tool_palette_mount;
    ASSERT_TRUE(mount);
    CanvasRegion* region = mount->canvas_region;
    AnnotationsPalette* palette = mount->annotations_palette;
    // Visible alone is not enough: the palette must also have a dock area before its side can be
    // checked or its grip dragged.
    ASSERT_TRUE(
        wait_for([&] { return palette->isVisible() && region->dockWidgetArea(palette) != Qt::NoDockWidgetArea; }));
    if (phase == QLatin1String("move")) {
        // Fixes the starting side, since ending on the right proves a move only if the palette
        // began on the left.
        EXPECT_EQ(region->dockWidgetArea(palette), Qt::LeftDockWidgetArea);
        // The grip is the palette's title bar: drag it to the right edge.
        QWidget* grip = palette->grip;
        // The drop point is 6 px inside the right edge at half height: for a region of 1000 by 600
        // that is (994, 300).
        drag_on_screen(grip, grip->rect().center(),
                       region->mapToGlobal(QPoint(region->width() - 6, region->height() / 2)));
        // Both conditions are needed, because a palette let go in mid-air could still be floating.
        ASSERT_TRUE(wait_for([&] {
            return region->dockWidgetArea(palette) == Qt::RightDockWidgetArea && !palette->isFloating();
        })) << "the Annotations palette docked on the right";
    } else {
        EXPECT_EQ(region->dockWidgetArea(palette), Qt::RightDockWidgetArea) << "still on the right after a restart";
        QTest::mouseDClick(palette->grip, Qt::LeftButton, {}, palette->grip->rect().center());
        ASSERT_TRUE(wait_for([&] { return palette->isFloating(); })) << "a double-click on the grip floats it";
    }
    // Closing comes before destroying the window, so the process quits as a user's would, and the
    // parent then looks at what that quit stored.
    s.window->close();
    s.window.reset();
}

// The order matters: "move" leaves the layout that "float" expects to find, and the bytes stored
// after the first are the measure for the second.
TEST(StageJourney, PaletteLayoutSurvivesRestartsAndAFloatedQuitStoresNothing)
{
    const auto run_phase = [](const char* phase) {
        return run_child(QStringLiteral("StageJourney.PaletteChild"),
                         {{QLatin1String(PHASE_ENV), QString::fromLatin1(phase)}});
    };
    const auto stored = [] { return app_settings()->value(palette_layout::DOCK_STATE_KEY).toByteArray(); };

    const ChildRun moved = run_phase("move");
    // The child's output is the failure message, so a check that failed over there can be read
    // here.
    ASSERT_TRUE(moved.finished && moved.exit_code == 0) << moved.out.toStdString();
    const QByteArray after_move = stored();
    // Without this, two empty values would be equal at the end and the test would pass with
    // nothing ever stored.
    ASSERT_FALSE(after_move.isEmpty()) << "quitting stored the layout";
    const ChildRun floated = run_phase("float");
    ASSERT_TRUE(floated.finished && floated.exit_code == 0) << floated.out.toStdString();
    EXPECT_EQ(stored(), after_move) << "a layout with a floating palette is not stored: the blob is byte-identical";
}

// Run with QH_CANVAS_COMPARE=1: the region header's compare button opens
// the other slide in a compare window; clicking that window switches the
// deck to its slide.
TEST(StageJourney, AFocusedComparePaneSwitchesTheDeck)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Hawthorn Supply")));
    const QString first = service_slide();
    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    click_at(strip, QPoint(CanvasTabBar::BRAND_PAD + CanvasTabBar::PLUS_W / 2, 15));
    ASSERT_TRUE(wait_for([&] { return !service_slide().isEmpty() && service_slide() != first; }));
    const QString second = service_slide();
    QAbstractButton* add = button(w, QStringLiteral("Add a compare canvas view"));
    ASSERT_NE(add, nullptr) << "the compare button shows with QH_CANVAS_COMPARE=1";
    click(add);
    ASSERT_TRUE(w->parts().canvas_compare_controller);
    ASSERT_TRUE(wait_for([&] { return w->parts().canvas_compare_controller->windows().size() == 1; }));
    ComparePane* pane = w->parts().canvas_compare_controller->windows().first();
    // Of the two slides the second is current, so the next one wraps round to the first: place 1
    // plus 1, modulo 2, is 0.
    EXPECT_EQ(pane->slide_id(), first) << "the next slide after the current one, wrapping";
    click_at(pane, pane->rect().center());
    EXPECT_TRUE(wait_for([&] { return service_slide() == first; })) << "the focused pane's slide is on the canvas";
    EXPECT_TRUE(pane->is_active());
    QPointer<ComparePane> guard(pane);
    pane->close();
    ASSERT_TRUE(wait_for([&] { return !guard; }));
    // Slide 1 came to the canvas through the pane, and it stays there once the pane is gone.
    EXPECT_EQ(service_slide(), first) << "closing the active pane leaves the canvas where it is";
    (void)second;
}

TEST(StageJourney, WindowToolsShowHideAndResetThePalettes)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Linden Row")));
    ToolPaletteMount* mount = w->parts().tool_palette_mount;
    ASSERT_TRUE(mount);
    ContextualControlsPalette* canvas = mount->contextual_palette;
    AnnotationsPalette* annotations = mount->annotations_palette;
    // Both palettes must be showing first, as the menu entries below toggle: the first choice
    // hides the palette only if it was visible.
    ASSERT_TRUE(wait_for([&] { return canvas->isVisible() && annotations->isVisible(); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Canvas Tools Palette")));
    EXPECT_TRUE(wait_for([&] { return !canvas->isVisible(); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Contextual Controls Palette")));
    EXPECT_TRUE(wait_for([&] { return canvas->isVisible(); })) << "both entries name the same palette";
    // choose_menu gives false for an entry that cannot be chosen, so here the false result is the
    // expected one.
    EXPECT_FALSE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Color Palette")))
        << "no colour palette: its entry is shown disabled";
    EXPECT_TRUE(canvas->isVisible() && annotations->isVisible()) << "nothing changes";
    // The palette is floated first so that Reset Layout has something to undo.
    QTest::mouseDClick(annotations->grip, Qt::LeftButton, {}, annotations->grip->rect().center());
    ASSERT_TRUE(wait_for([&] { return annotations->isFloating(); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Reset Layout")));
    EXPECT_TRUE(wait_for([&] {
        return !annotations->isFloating() &&
            mount->canvas_region->dockWidgetArea(annotations) == Qt::LeftDockWidgetArea;
    })) << "Reset Layout docks the palette back on the left";
}
