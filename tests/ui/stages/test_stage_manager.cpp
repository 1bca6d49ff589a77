/*
 * Checks how StageManager moves one shared canvas widget between the main stage's region, extra
 * stage windows and a floating window, with tabs, palettes and borrowed pages moving alongside.
 * Rig builds the windows, a deck with a scene per slide and the manager, and copies the main tab
 * bar into the StageRegistry. Most tests tear a tab off with move_to_new_stage, hand the canvas
 * over by emitting the read-only view's clicked signal, and bring it home by closing the stage or
 * calling focus_stage. Deletions are deferred, so settle() has to run before a test looks at what
 * is gone. A separate test checks the colours around a slide under different themes.
 */
#include "core/presentation/presentation_manager.h"
#include "core/stage/stage_registry.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_dock.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/read_only_slide_view.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"
#include "ui/stages/utility_surfaces.h"
#include "ui/widgets/theme/centre_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A main window with a canvas region around a canvas area, a deck of
// parked scenes and the stage manager, wired as the shell wires Stage 1.
struct Rig
{
    // Members are destroyed in reverse order, so the owner window goes last, after the manager and
    // the deck that the manager points to.
    QWidget owner;
    // A QPointer turns null when its widget is deleted, so the checks can report a destroyed
    // canvas or region instead of reading a dangling pointer.
    QPointer<CanvasRegion> region = new CanvasRegion;
    QPointer<QWidget> canvas = new QWidget;
    PresentationManager deck;
    QList<QGraphicsScene*> scenes;
    MainStageWindow* main = nullptr;
    CanvasRegionFloater* floater = nullptr;
    std::unique_ptr<StageManager> manager;
    ToolPaletteDock* palette = nullptr;

    // with_region set to false hides the region from the manager alone; the widget still exists
    // inside the main stage, so a test can put the canvas there by hand.
    explicit Rig(int slides = 4, bool with_region = true)
    {
        canvas->setObjectName(QStringLiteral("canvas_area_container"));
        region->set_canvas_widget(canvas);
        main = new MainStageWindow(new QWidget, region, &owner);
        auto* column = new QVBoxLayout(&owner);
        column->addWidget(main);
        palette = new ToolPaletteDock(QStringLiteral("Annotations"), QStringLiteral("tool_palette_annotations"));
        region->addDockWidget(Qt::LeftDockWidgetArea, palette);
        palette->set_home_host(region);
        floater = new CanvasRegionFloater(region, nullptr, nullptr, &owner, &owner);
        floater->set_canvas_widget(canvas);
        for (int i = 0; i < slides; ++i) {
            const QString id = QStringLiteral("slide_%1").arg(i);
            // The deck is the scene's parent and frees it; the scenes list holds plain pointers
            // for comparison.
            auto* scene = new QGraphicsScene(&deck);
            // Every rectangle is one unit wider than the one before, so slide_2 gets 102 by 100
            // and no two slides have the same scene size.
            scene->addRect(0, 0, 100 + i, 100);
            deck.set_scene(id, scene);
            scenes << scene;
            // Ids count from 0 and titles from 1: slide_0 is titled "Slide 1".
            main->tab_bar->add_tab(id, QStringLiteral("Slide %1").arg(i + 1));
        }
        StageManager::Host host;
        host.owner = &owner;
        host.main_stage = main;
        host.canvas_region = with_region ? region.data() : nullptr;
        host.canvas_container = canvas;
        host.presentation_manager = &deck;
        // Holds the floater weakly, so the answer is false once it has been deleted.
        host.canvas_floating = [f = QPointer<CanvasRegionFloater>(floater)] { return f && f->is_floating(); };
        manager = std::make_unique<StageManager>(host);
        // Can be set only now, since it captures the manager, which has just been built. It lets
        // the manager veto a pop-out while a stage holds the canvas.
        floater->may_move_canvas = [m = manager.get()] { return m->may_float_canvas(); };
        StageRegistry* reg = manager->registry();
        CanvasTabBar* bar = main->tab_bar;
        // The tabs were added before tabs_changed is connected below, so the registry has to be
        // given the starting list by hand.
        reg->set_tabs(StageRegistry::MAIN_STAGE_ID, bar->ids());
        manager->track_current(StageRegistry::MAIN_STAGE_ID, bar);
        manager->track_order(StageRegistry::MAIN_STAGE_ID, bar);
        // Changes the manager makes to the bar while rendering are not written back, or the bar
        // and the registry would feed each other. With the manager as context object, the
        // connection ends when the manager does.
        QObject::connect(bar, &CanvasTabBar::tabs_changed, manager.get(), [this] {
            if (!manager->is_rendering())
                manager->registry()->set_tabs(StageRegistry::MAIN_STAGE_ID, main->tab_bar->ids());
        });
        owner.resize(900, 600);
        owner.show();
    }

    ~Rig()
    {
        // Stages close while the region, main stage and deck are still alive, so the canvas and
        // borrowed pages have somewhere to return to. The pending deletions are then carried out
        // before any member goes.
        manager->close_all_stages();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Carries out pending deleteLater calls at once, without running the event loop, so a QPointer
    // check straight after it is reliable.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Where the canvas area is, counted physically: exactly one place.
    int places() const
    {
        // Adds up three possible homes from the real widget tree, not from what the manager
        // reports. With the canvas in stage_2, the region's centre is a read-only view and adds 0,
        // the stage window adds 1 and the floater 0, which gives 1. A result of 0 means lost, 2
        // means claimed twice.
        int n = 0;
        if (region && region->centralWidget() == canvas)
            ++n;
        // A window must both say it holds the canvas and really contain it; a claim without the
        // widget adds nothing and shows up as a wrong total.
        for (StageWindow* w : manager->windows())
            if (w->holds_canvas() && w->isAncestorOf(canvas))
                ++n;
        if (floater->is_floating() && floater->float_window() && floater->float_window()->isAncestorOf(canvas))
            ++n;
        return n;
    }

    // Called after a step, whose name goes into the failure messages. The ASSERT leaves this
    // function and not the calling test, and it comes first because the next line dereferences the
    // canvas.
    void expect_invariant(const QString& step) const
    {
        ASSERT_TRUE(canvas) << step.toStdString() << ": the canvas was destroyed";
        EXPECT_NE(canvas->parentWidget(), nullptr) << step.toStdString() << ": the canvas is unparented";
        EXPECT_EQ(places(), 1) << step.toStdString();
        EXPECT_FALSE(manager->canvas_owner().isEmpty()) << step.toStdString();
        StageRegistry* reg = manager->registry();
        // Shared by all stages, so it catches a tab listed under two stages as well as one listed
        // twice in the same stage.
        QSet<QString> seen;
        for (const QString& stage : reg->stages())
            for (const QString& tab : reg->tabs_of(stage)) {
                EXPECT_FALSE(seen.contains(tab)) << step.toStdString() << ": " << tab.toStdString() << " held twice";
                seen.insert(tab);
            }
        // Compares lists, so the order of tabs in a window's bar must match the registry too.
        for (StageWindow* w : manager->windows())
            EXPECT_EQ(w->tab_bar->ids(), reg->tabs_of(w->stage_id)) << step.toStdString();
        // The palette's home stays the region even while it is docked in another stage; that is
        // where it goes back to.
        EXPECT_TRUE(palette && palette->palette_home_host == region);
    }
};

TEST(StageManager, TearingAnUnfocusedSlideParksItReadOnlyOnItsRealScene)
{
    Rig rig;
    StageWindow* w = rig.manager->move_to_new_stage(QStringLiteral("slide_2"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->stage_id, QStringLiteral("stage_2"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stage 2"));
    // Tearing a tab off does not move the canvas, so the new stage starts on its read-only page.
    EXPECT_EQ(w->current_page(), StageWindow::READ_ONLY_PAGE);
    EXPECT_EQ(w->read_only_view->scene(), rig.scenes[2]) << "the real scene, not a picture";
    EXPECT_FALSE(w->read_only_view->isInteractive());
    EXPECT_EQ(rig.manager->registry()->owner_of(QStringLiteral("slide_2")), QStringLiteral("stage_2"));
    EXPECT_FALSE(rig.main->tab_bar->ids().contains(QStringLiteral("slide_2")));
    rig.expect_invariant(QStringLiteral("tear"));
}

TEST(StageManager, AClickHandsTheCanvasOverAndClosingBringsCanvasPaletteAndPageHome)
{
    Rig rig;
    // Gives Stage 1 a slide of its own to show once the canvas has left it.
    rig.main->tab_bar->set_current(QStringLiteral("slide_0"));
    StageWindow* w = rig.manager->move_to_new_stage(QStringLiteral("slide_1"));
    // Attached after the tear, so the single focus change counted below is the handoff.
    QSignalSpy focus(rig.manager->registry(), &StageRegistry::focus_changed);
    emit w->read_only_view->clicked();
    EXPECT_TRUE(w->is_live());
    EXPECT_TRUE(w->isAncestorOf(rig.canvas));
    EXPECT_EQ(rig.manager->canvas_owner(), QStringLiteral("stage_2"));
    ASSERT_EQ(focus.count(), 1);
    EXPECT_TRUE(qobject_cast<ReadOnlySlideView*>(rig.region->centralWidget()))
        << "Stage 1 shows its current slide read-only";
    EXPECT_FALSE(rig.floater->pop_out()) << "no pop-out while a stage holds the canvas";
    rig.expect_invariant(QStringLiteral("focus"));

    // A palette and a borrowed page ride along, then everything comes home.
    w->palette_region->addDockWidget(Qt::RightDockWidgetArea, rig.palette);
    const QString surface = utility_surfaces::utility_tab_ids().value(0);
    // Shown in the main stage first, so that its tab exists there before dock_tab moves it.
    rig.main->show_utility_tab(surface);
    rig.manager->dock_tab(QStringLiteral("stage_2"), surface);
    EXPECT_TRUE(w->is_hosting_surface());
    // The pointer w dangles once settle() has run; the guard is what tells that the window is
    // gone, and w is not used after that.
    QPointer<StageWindow> guard(w);
    w->close();
    rig.settle();
    EXPECT_FALSE(guard);
    EXPECT_EQ(rig.region->centralWidget(), rig.canvas.data());
    EXPECT_EQ(rig.palette->parent(), rig.region.data());
    // An index of 0 or more means the borrowed page is back in the main stack.
    EXPECT_EQ(rig.main->stack()->indexOf(rig.main->utility_page(surface)) >= 0, true);
    EXPECT_TRUE(rig.manager->registry()->is_focused(StageRegistry::MAIN_STAGE_ID));
    rig.expect_invariant(QStringLiteral("close"));
}

TEST(StageManager, ASecondSurfaceDockedIntoAStageSendsTheFirstPageHome)
{
    Rig rig;
    const QStringList ids = utility_surfaces::utility_tab_ids();
    ASSERT_GE(ids.size(), 2);
    rig.main->show_utility_tab(ids[0]);
    rig.main->show_utility_tab(ids[1]);
    StageWindow* w = rig.manager->move_to_new_stage(ids[0]);
    ASSERT_EQ(w->hosted_surface_id(), ids[0]);
    // A stage window hosts one surface page at a time. Docking ids[1] must send the page of ids[0]
    // back into the main stack and its tab back to the main stage in the registry, or page and
    // owner would disagree.
    rig.manager->dock_tab(w->stage_id, ids[1]);
    EXPECT_EQ(w->hosted_surface_id(), ids[1]);
    EXPECT_FALSE(rig.main->is_lent(ids[0]));
    EXPECT_GE(rig.main->stack()->indexOf(rig.main->utility_page(ids[0])), 0);
    EXPECT_EQ(rig.manager->registry()->owner_of(ids[0]), StageRegistry::MAIN_STAGE_ID);
}

TEST(StageManager, AStageWithNoRegionToReturnTheCanvasToRefusesToClose)
{
    Rig rig(3, false);
    // Without a region no stage can take the canvas either; put it there by hand.
    StageWindow* w = rig.manager->move_to_new_stage(QStringLiteral("slide_1"));
    // Takes the canvas out of the region without deleting it, so that the stage window can adopt
    // it.
    rig.region->takeCentralWidget();
    w->host_live_canvas(rig.canvas);
    QPointer<StageWindow> guard(w);
    w->close();
    // If close() had scheduled the window for deletion, it would happen here, so a guard that is
    // still set means the close was refused.
    rig.settle();
    ASSERT_TRUE(guard);
    EXPECT_TRUE(w->isAncestorOf(rig.canvas)) << "the canvas is never destroyed with the window";
    // Leave the rig as it found it.
    rig.region->set_canvas_widget(w->release_live_canvas());
}

TEST(StageManager, GivingTheCanvasBackNeverDeletesAForeignCentre)
{
    Rig rig;
    StageWindow* w = rig.manager->move_to_new_stage(QStringLiteral("slide_1"));
    emit w->read_only_view->clicked();
    ASSERT_TRUE(w->is_live());
    QPointer<QWidget> foreign = new QLabel(QStringLiteral("someone else's"));
    // Acts as another owner that fills the centre while the canvas is away: the parked view goes
    // and a label takes its place.
    rig.region->takeCentralWidget()->deleteLater();
    rig.region->setCentralWidget(foreign);
    EXPECT_FALSE(rig.manager->focus_stage(StageRegistry::MAIN_STAGE_ID));
    // Gives any deletion scheduled for the label the chance to happen before the check that it
    // survived.
    rig.settle();
    EXPECT_TRUE(foreign);
    EXPECT_TRUE(w->isAncestorOf(rig.canvas)) << "a refused return leaves the canvas where it was";
}

// Stage 1's read-only view and placeholder live only while they stand in
// its centre: each handoff away builds them anew, each return deletes them.
TEST(StageManager, StageOnesParkedViewIsBuiltFreshAndDeletedOnEveryReturn)
{
    Rig rig;
    rig.main->tab_bar->set_current(QStringLiteral("slide_0"));
    StageWindow* w = rig.manager->move_to_new_stage(QStringLiteral("slide_1"));
    // Counts parked views and placeholders that have no parent, across the whole application and
    // hidden ones included. Those sitting in the region or in a stage window have a parent and are
    // not counted.
    const auto strays = [] {
        int n = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (!widget->parent() &&
                (qobject_cast<ReadOnlySlideView*>(widget) || qobject_cast<GreyPlaceholder*>(widget)))
                ++n;
        return n;
    };
    // The second round shows that a new view is built after the first one was deleted.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        emit w->read_only_view->clicked();
        ASSERT_TRUE(w->is_live());
        QPointer<ReadOnlySlideView> parked = qobject_cast<ReadOnlySlideView*>(rig.region->centralWidget());
        ASSERT_TRUE(parked) << "Stage 1 shows its slide read-only";
        EXPECT_EQ(parked->scene(), rig.scenes[0]);
        ASSERT_TRUE(rig.manager->focus_stage(StageRegistry::MAIN_STAGE_ID));
        rig.settle();
        EXPECT_EQ(rig.region->centralWidget(), rig.canvas.data());
        EXPECT_FALSE(parked) << "the view that stood in the centre is deleted with the return";
        EXPECT_EQ(strays(), 0) << "no view or placeholder waits outside the region";
        rig.expect_invariant(QStringLiteral("round"));
    }
}

// Random tears, docks, focus moves, closes and floats: after every step the
// canvas is in exactly one place and no tab is held twice.
TEST(StageManager, RandomSequencesKeepOneOwner)
{
    for (int round = 0; round < 50; ++round) {
        Rig rig(5);
        // The seed depends on the round alone, so a failing round replays the same steps every
        // time it is run.
        QRandomGenerator rng(0x5eed + round);
        for (int step = 0; step < 30; ++step) {
            StageRegistry* reg = rig.manager->registry();
            // Read anew at every step, because the step before may have opened or closed a stage.
            const QStringList stages = reg->stages();
            const QString stage = stages.at(rng.bounded(int(stages.size())));
            const QStringList tabs = reg->tabs_of(stage);
            // A stage can run out of tabs, and there is then no element to pick; an empty tab
            // makes the actions below that need one do nothing.
            const QString tab = tabs.isEmpty() ? QString() : tabs.at(rng.bounded(int(tabs.size())));
            QString what;
            switch (rng.bounded(6)) {
            case 0:
                what = QStringLiteral("tear ") + tab;
                if (!tab.isEmpty())
                    rig.manager->move_to_new_stage(tab);
                break;
            case 1: {
                // The target may be the stage that already holds the tab, so docking a tab where
                // it already is belongs to the mix.
                const QString target = stages.at(rng.bounded(int(stages.size())));
                what = QStringLiteral("dock ") + tab + QStringLiteral(" into ") + target;
                if (!tab.isEmpty())
                    rig.manager->dock_tab(target, tab);
                break;
            }
            case 2:
                what = QStringLiteral("focus ") + stage;
                // The tab is made current before the focus moves, so the canvas arrives on the
                // chosen slide.
                if (CanvasTabBar* bar = rig.manager->bar_for(stage); bar && !tab.isEmpty()) {
                    bar->set_current(tab);
                    rig.manager->focus_stage(stage);
                }
                break;
            case 3:
                what = QStringLiteral("close ") + stage;
                // A stage for which window_of gives no window is passed over.
                if (StageWindow* w = rig.manager->window_of(stage))
                    w->close();
                break;
            case 4:
                what = QStringLiteral("float");
                // The manager may refuse this while a stage holds the canvas; the invariant has to
                // hold either way.
                rig.floater->toggle();
                break;
            default:
                what = QStringLiteral("close tab ") + tab;
                if (!tab.isEmpty())
                    rig.manager->close_tab_in_stage(stage, tab);
                break;
            }
            rig.settle();
            rig.expect_invariant(QStringLiteral("round %1 step %2: %3").arg(round).arg(step).arg(what));
            // Stops at the first broken step, since later steps would only pile up failures that
            // follow from it.
            if (::testing::Test::HasFailure())
                return;
        }
        // Puts the canvas back in the region before Rig's destructor starts closing stages.
        if (rig.floater->is_floating())
            rig.floater->dock_back();
    }
}

} // namespace

// A stage window's slide sits in the centre column's surround: dark, or a
// light grey under the light theme, where the white page still shows its edge.
TEST(ReadOnlySlideView, TheSurroundFollowsTheTheme)
{
    // Declared before the view, so the scene is still there when the view is destroyed.
    QGraphicsScene scene;
    scene.addRect(QRectF(0, 0, 160, 90), Qt::NoPen, Qt::white);
    ReadOnlySlideView view;
    // The page is 160 by 90 and the view much wider in proportion. Height limits the fit: 160 / 90
    // is about 1.78, which makes the page about 284 wide and leaves some 58 pixels on either side.
    // The sample at x = 3 therefore falls in the surround and the centre falls on the page.
    view.resize(400, 160);
    view.show_scene(&scene, QRectF(0, 0, 160, 90));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint beside(3, view.viewport()->height() / 2); // left of the fitted page
    const QPoint middle = view.viewport()->rect().center();
    // Light comes again after dark to prove that the change works in both directions; "default" is
    // expected to look like dark.
    for (const char* theme : {"light", "dark", "light", "default"}) {
        // The view is already on screen, so it has to pick up the new theme by itself.
        centre_look::set_theme(QLatin1String(theme));
        const bool light = QLatin1String(theme) == QLatin1String("light");
        const QImage shown = view.viewport()->grab().toImage();
        if (light) {
            EXPECT_GT(qGray(shown.pixel(beside)), 180) << theme;
            EXPECT_NE(shown.pixelColor(beside), QColor(Qt::white)) << theme << ": the page's edge shows";
        } else {
            EXPECT_EQ(shown.pixelColor(beside), QColor(64, 64, 64)) << theme;
        }
        EXPECT_EQ(shown.pixelColor(middle), QColor(Qt::white)) << theme;
    }
    // The theme is global and outlives this view, so the test leaves it on a fixed value.
    centre_look::set_theme(QStringLiteral("dark"));
}
