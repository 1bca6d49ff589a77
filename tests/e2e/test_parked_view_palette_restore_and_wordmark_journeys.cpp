// Journeys through the real main window: Stage 1's read-only view while a
// stage window holds the canvas, the Flag Timeline palette's place across a
// restart, and the start screen's wordmark.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_dock.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/read_only_slide_view.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"
#include "ui/widgets/effects/glow_watermark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr char PHASE_ENV[] = "QH_E2E_FLAG_PALETTE_PHASE";

QString service_slide()
{
    PresentationService* service = context().presentation_service;
    return service ? service->current_slide_id : QString();
}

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
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPointF p = from + (to - from) * (double(i) / steps);
        QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
}

// Read-only views and grey placeholders standing outside every window.
int orphaned_stand_ins()
{
    int n = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (!widget->parent() && (qobject_cast<ReadOnlySlideView*>(widget) || qobject_cast<GreyPlaceholder*>(widget)))
            ++n;
    return n;
}

} // namespace

// The canvas handed to Stage 2 and taken back by a click on Stage 1's tab,
// twice: each time Stage 1 shows its slide on a read-only view of its own,
// and each return deletes that view instead of keeping it aside.
TEST(ParkedViewJourney, StageOnesReadOnlyViewLivesOnlyWhileTheCanvasIsAway)
{
    StartedCase started(QStringLiteral("Holloway v. Pratt"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(w->parts().main_stage && w->parts().stage_manager);
    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    CanvasRegion* region = w->parts().tool_palette_mount->canvas_region;
    QWidget* canvas = w->parts().canvas_stage->canvas_area_container;
    const QString first = service_slide();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(wait_for([&] { return strip->current() == first; }));
    // The strip's plus opens a new slide in a tab of its own.
    click_at(strip, QPoint(CanvasTabBar::BRAND_PAD + CanvasTabBar::PLUS_W / 2, 15));
    ASSERT_TRUE(wait_for([&] { return !service_slide().isEmpty() && service_slide() != first; }));
    const QString second = service_slide();
    ASSERT_TRUE(wait_for([&] { return strip->current() == second; }));
    const int slides = file.count(QStringLiteral("slides"));

    const QPoint grab = tab_centre(strip, second);
    drag_widget(strip, grab, QPoint(grab.x(), CanvasTabBar::HEIGHT + 40));
    ASSERT_TRUE(wait_for([&] { return w->parts().stage_manager->windows().size() == 1; })) << "Stage 2 opened";
    StageWindow* stage2 = w->parts().stage_manager->windows().first();
    ASSERT_TRUE(wait_for([&] { return service_slide() == first; })) << "Stage 1 keeps the canvas";

    PresentationManager* deck = context().presentation_manager;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click_at(stage2->read_only_view->viewport(), stage2->read_only_view->viewport()->rect().center());
        ASSERT_TRUE(wait_for([&] { return stage2->is_live() && service_slide() == second; }))
            << "a click on Stage 2 hands it the canvas";
        QPointer<ReadOnlySlideView> parked = qobject_cast<ReadOnlySlideView*>(region->centralWidget());
        ASSERT_TRUE(parked) << "Stage 1 shows its slide read-only";
        EXPECT_EQ(parked->scene(), deck->get_scene(first));
        EXPECT_TRUE(parked->isVisible());

        click_at(strip, tab_centre(strip, first));
        ASSERT_TRUE(wait_for([&] { return region->centralWidget() == canvas && service_slide() == first; }))
            << "choosing Stage 1's tab takes the canvas back";
        EXPECT_TRUE(wait_for([&] { return !parked; })) << "the read-only view went with the return";
        EXPECT_EQ(orphaned_stand_ins(), 0) << "no view or placeholder kept aside";
    }
    EXPECT_EQ(file.count(QStringLiteral("slides")), slides) << "handing the canvas about changes no slide";
    s.window->close();
    s.window.reset();
}

// The start screen left alone while another application has the focus: its
// wordmark's orbs keep travelling. Resized, the window keeps the letters as
// wide as the wordmark, at most 180 points.
TEST(WordmarkJourney, TheStartScreensWordmarkTravelsUntouchedAndFollowsTheWidth)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    GlowWatermark* mark = nullptr;
    ASSERT_TRUE(wait_for([&] {
        auto* page = w->findChild<start_screen::WelcomePage*>();
        mark = page ? page->watermark() : nullptr;
        return mark && mark->isVisible();
    })) << "the start screen shows its wordmark";
    ASSERT_TRUE(wait_for([&] { return mark->is_animating(); }));

    QWidget elsewhere; // another application's window
    elsewhere.resize(300, 200);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    const double at = mark->travelled();
    EXPECT_TRUE(wait_for([&] { return mark->travelled() > at + 0.1 * mark->perimeter(); }, 30000))
        << "the orbs rested while the start screen showed";
    elsewhere.hide();

    const auto spans_the_width = [&] {
        const double wanted = mark->width() - 20;
        return mark->scaled_point_size() >= GlowWatermark::MAX_POINT_SIZE - 0.01 ||
            std::abs(mark->text_rect().width() - wanted) < 0.05 * wanted;
    };
    for (const QSize size : {QSize(1700, 1000), QSize(1300, 640), QSize(1900, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        w->resize(size);
        EXPECT_TRUE(wait_for([&] { return mark->isVisible() && spans_the_width(); }))
            << "letters " << mark->text_rect().width() << " px wide on a " << mark->width() << "x" << mark->height()
            << " wordmark";
    }
}

// The child phases, each a program start sharing one home: "move" shows the
// Flag Timeline palette from Window Tools, drags it by its grip to the
// canvas region's right edge and quits; "check" finds it there, shown,
// without anyone asking for it.
TEST(FlagPaletteRestartJourney, PaletteChild)
{
    const QString phase = qEnvironmentVariable(PHASE_ENV);
    if (phase.isEmpty())
        GTEST_SKIP() << "runs only as a child of TheFlagTimelinePaletteIsWhereTheUserLeftItAfterARestart";
    StartedCase started(QStringLiteral("Flag palette ") + phase);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasRegion* region = w->parts().tool_palette_mount->canvas_region;
    auto palette = [&] { return w->findChild<ToolPaletteDock*>(QStringLiteral("flag_timeline_panel")); };
    if (phase == QLatin1String("move") || phase == QLatin1String("move-hide")) {
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
        ASSERT_TRUE(wait_for([&] { return palette() && palette()->isVisible(); }));
        EXPECT_EQ(region->dockWidgetArea(palette()), Qt::LeftDockWidgetArea);
        QWidget* grip = palette()->grip;
        drag_on_screen(grip, grip->rect().center(),
                       region->mapToGlobal(QPoint(region->width() - 6, region->height() / 2)));
        ASSERT_TRUE(wait_for([&] {
            return region->dockWidgetArea(palette()) == Qt::RightDockWidgetArea && !palette()->isFloating();
        })) << "the Flag Timeline palette docked on the right";
        if (phase == QLatin1String("move-hide")) {
            ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
            ASSERT_TRUE(wait_for([&] { return !palette()->isVisible(); })) << "the second choice hides it";
        }
    } else if (phase == QLatin1String("check-hidden")) {
        EXPECT_TRUE(!palette() || !palette()->isVisible()) << "hidden as the user left it";
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")));
        ASSERT_TRUE(wait_for([&] { return palette() && palette()->isVisible(); })) << "the entry shows it";
        EXPECT_EQ(region->dockWidgetArea(palette()), Qt::RightDockWidgetArea) << "where the user had put it";
        EXPECT_FALSE(palette()->isFloating());
        EXPECT_NE(palette()->findChild<QAbstractButton*>(), nullptr) << "it shows its flag types";
    } else {
        ASSERT_NE(palette(), nullptr) << "the palette is there at start";
        EXPECT_TRUE(wait_for([&] { return palette()->isVisible(); })) << "shown, as it was when the user quit";
        EXPECT_EQ(region->dockWidgetArea(palette()), Qt::RightDockWidgetArea) << "still on the right after a restart";
        EXPECT_FALSE(palette()->isFloating());
    }
    EXPECT_GE(file.count(QStringLiteral("slides")), 1) << "the case file holds its slide";
    s.window->close();
    s.window.reset();
}

TEST(FlagPaletteRestartJourney, TheFlagTimelinePaletteIsWhereTheUserLeftItAfterARestart)
{
    const auto run_phase = [](const char* phase) {
        return run_child(QStringLiteral("FlagPaletteRestartJourney.PaletteChild"),
                         {{QLatin1String(PHASE_ENV), QString::fromLatin1(phase)}});
    };
    const ChildRun moved = run_phase("move");
    ASSERT_TRUE(moved.finished && moved.exit_code == 0) << moved.out.toStdString();
    const ChildRun checked = run_phase("check");
    EXPECT_TRUE(checked.finished && checked.exit_code == 0) << checked.out.toStdString();
}

// Left hidden on the right, the palette is not built at the next start; Window
// Tools then shows it on the right, where the user had put it.
TEST(FlagPaletteRestartJourney, AHiddenFlagTimelinePaletteComesBackWhereTheUserPutItWhenAskedFor)
{
    const auto run_phase = [](const char* phase) {
        return run_child(QStringLiteral("FlagPaletteRestartJourney.PaletteChild"),
                         {{QLatin1String(PHASE_ENV), QString::fromLatin1(phase)}});
    };
    const ChildRun moved = run_phase("move-hide");
    ASSERT_TRUE(moved.finished && moved.exit_code == 0) << moved.out.toStdString();
    const ChildRun checked = run_phase("check-hidden");
    EXPECT_TRUE(checked.finished && checked.exit_code == 0) << checked.out.toStdString();
}
