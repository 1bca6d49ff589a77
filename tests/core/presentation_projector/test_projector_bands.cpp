// A slide too large to render in one turn reaches the projector drawn a band
// of rows per turn: the frame equals a whole render, the last frame shows
// until it is complete, and what is withheld from the courtroom is back on
// the canvas between bands.
#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_service.h"
#include "image_compare.h"
#include "wait.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Counts turns of the event loop and, at each, asks whether the scene is
// as the canvas should show it.
class TurnProbe
{
public:
    // Without a condition the probe just counts turns, and broken stays at 0.
    explicit TurnProbe(std::function<bool()> scene_is_whole = {}) : check(std::move(scene_is_whole))
    {
        // A zero interval makes the timer fire each time the event loop has dealt with its waiting
        // events. Nothing is counted while a test runs without returning to the loop.
        timer.setInterval(0);
        // The lambda holds this object's address, so a probe must not be copied or moved. The
        // connection ends with the timer, which is a member.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++turns;
            if (check && !check())
                ++broken;
        });
        timer.start();
    }
    int turns = 0;
    int broken = 0;

private:
    std::function<bool()> check;
    QTimer timer;
};

// Records the turn each paint came in.
class TurnRect : public QGraphicsRectItem
{
public:
    // The probe is held by reference and has to be alive whenever the item is painted.
    TurnRect(const QRectF& rect, const TurnProbe& probe) : QGraphicsRectItem(rect), probe(probe) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        // A later paint overwrites the number, so this is the turn of the most recent one; -1
        // means not painted yet.
        painted_in = probe.turns;
        QGraphicsRectItem::paint(painter, option, widget);
    }
    int painted_in = -1;

private:
    const TurnProbe& probe;
};

// A page of `count` antialiased outlined rectangles and a few shapes
// across them, so band borders cut through edges.
void fill_page(QGraphicsScene& scene, const QRectF& page, int count)
{
    scene.addRect(page, Qt::NoPen, Qt::white);
    const int columns = 80;
    // Rounded up so that a partly filled last row still fits on the page: 600 rectangles need 7.5
    // rows and get 8.
    const int rows = (count + columns - 1) / columns;
    const qreal w = page.width() / columns;
    const qreal h = page.height() / rows;
    for (int i = 0; i < count; ++i) {
        const QRectF cell(page.left() + (i % columns) * w, page.top() + (i / columns) * h, w * 0.8, h * 0.7);
        scene.addRect(cell, QPen(QColor(20, 40, 160), 1.3), QColor::fromHsv(i * 37 % 360, 160, 230));
    }
    auto* ring = scene.addEllipse(page.adjusted(page.width() / 5, page.height() / 7, -page.width() / 4, 0),
                                  QPen(Qt::darkRed, 7.5), Qt::NoBrush);
    ring->setRotation(3.5);
}

ProjectorService* make_service(QGraphicsScene& scene, const QRectF& page)
{
    // The caller owns the service. The page rectangle is copied into the callback, because the
    // service can ask for it in later turns, after this function has returned.
    auto* service = new ProjectorService(nullptr, 10);
    service->attach_scene(&scene, [page] { return page; });
    return service;
}

} // namespace

TEST(ProjectorRender, RowsDrawnBandByBandGiveTheWholeRender)
{
    struct Case
    {
        const char* name;
        QRectF page;
        QSize frame;
        QList<int> bands; // heights, repeated to the bottom
    };
    const QList<Case> cases = {
        {"landscape page, even bands", {0, 0, 1920, 1080}, {1920, 1080}, {216}},
        {"page scaled down, uneven bands", {-300.5, 40.25, 2600, 1500}, {1280, 720}, {1, 7, 97, 33}},
        {"portrait page between bars", {0, 0, 850, 1100}, {1920, 1080}, {300, 5, 611}},
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        fill_page(scene, c.page, 600);
        const QImage whole = projector_render::render_scene_snapshot(&scene, c.page, c.frame, Qt::black);
        QImage banded = frame_geometry::blank_frame(c.frame, Qt::black);
        int top = 0;
        for (int i = 0; top < c.frame.height(); ++i) {
            const int bottom = std::min(c.frame.height(), top + int(c.bands[i % c.bands.size()]));
            projector_render::render_scene_rows(&scene, c.page, banded, top, bottom);
            top = bottom;
        }
        // Antialiased edges may come out slightly different where a band border crosses them, so
        // each channel may be off by up to 8.
        EXPECT_LE(largest_channel_difference(banded, whole), 8) << c.name;
    }
}

TEST(ProjectorService, ALargeSlideIsRenderedAcrossTurnsAndShowsWholeWhenDone)
{
    const QRectF page(0, 0, 1920, 1080);
    QGraphicsScene scene;
    TurnProbe probe;
    // The two markers sit at the top and the bottom of the page, far enough apart to fall in
    // different bands.
    auto* first = new TurnRect({10, 10, 40, 40}, probe);
    auto* last = new TurnRect({10, 1030, 40, 40}, probe);
    scene.addItem(first);
    // Enough items to go past the count from which a slide is rendered in bands; a small scene
    // would not exercise this path.
    fill_page(scene, page, ProjectorService::BANDED_RENDER_ITEMS + 200);
    scene.addItem(last);
    std::unique_ptr<ProjectorService> service(make_service(scene, page));
    ProjectorController* controller = service->controller();

    // Recognised later by its cache key alone, so what its pixels hold does not matter.
    const QImage before(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
    controller->submit_frame(before);
    controller->force_commit();
    // Attached after the first frame was committed, so it counts just what the banded render
    // brings.
    QSignalSpy frames(controller, &ProjectorController::frame_changed);
    service->refresh_and_commit();
    EXPECT_TRUE(service->is_rendering_in_bands());
    EXPECT_EQ(controller->current_frame().cacheKey(), before.cacheKey()) << "the last frame shows meanwhile";
    EXPECT_TRUE(frames.isEmpty());

    WAIT_TRUE(!service->is_rendering_in_bands());
    ASSERT_EQ(frames.size(), 1) << "one frame, once every band is drawn";
    EXPECT_GE(first->painted_in, 0);
    EXPECT_GT(last->painted_in, first->painted_in) << "the top and the bottom were drawn in different turns";
    // This whole render paints both markers again and overwrites their turns, so it has to come
    // after the comparison above.
    EXPECT_LE(
        largest_channel_difference(controller->current_frame(),
                                   projector_render::render_scene_snapshot(&scene, page, {1920, 1080}, Qt::black)),
        8);
}

TEST(ProjectorService, ARefreshDuringBandsStartsAgainAndAnotherSceneDropsThem)
{
    const QRectF page(0, 0, 1920, 1080);
    QGraphicsScene scene;
    fill_page(scene, page, ProjectorService::BANDED_RENDER_ITEMS + 200);
    auto* marker = scene.addRect(1700, 900, 150, 120, Qt::NoPen, Qt::green);
    std::unique_ptr<ProjectorService> service(make_service(scene, page));
    ProjectorController* controller = service->controller();
    QSignalSpy frames(controller, &ProjectorController::frame_changed);

    // Changed after the render began, before its bottom band: the frame
    // offered is the scene as it is at the end.
    service->refresh_and_commit();
    marker->setBrush(Qt::magenta);
    service->refresh();
    WAIT_TRUE(!service->is_rendering_in_bands());
    ASSERT_EQ(frames.size(), 1) << "the first render's commit is kept by the one that replaced it";
    // The marker covers columns 1700 to 1850 and rows 900 to 1020, and this pixel is its centre.
    // Green here would mean that the frame came from the render that was dropped.
    EXPECT_EQ(QColor(controller->current_frame().pixel(1775, 960)), QColor(Qt::magenta));

    // The projector follows another slide before the bands end: nothing of
    // the old one is offered.
    QGraphicsScene other;
    service->refresh_and_commit();
    ASSERT_TRUE(service->is_rendering_in_bands());
    service->attach_scene(&other, [page] { return page; });
    EXPECT_FALSE(service->is_rendering_in_bands());
    const TurnProbe probe;
    // Gives a leftover band many turns in which to run. Without the wait, the checks below would
    // pass simply because nothing had had a chance to happen.
    WAIT_TRUE(probe.turns > 20);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_FALSE(controller->has_pending());
}

TEST(ProjectorService, WhatIsWithheldIsBackOnTheSlideBetweenBands)
{
    const QRectF page(0, 0, 1920, 1080);
    QGraphicsScene scene;
    fill_page(scene, page, ProjectorService::BANDED_RENDER_ITEMS + 200);
    auto* secret = scene.addRect(100, 500, 1700, 80, Qt::NoPen, Qt::red);
    std::unique_ptr<ProjectorService> service(make_service(scene, page));
    int withheld = 0;
    // Hides the strip for one band and returns the function that shows it again. The service has
    // to call that function before it gives control back to the event loop.
    service->set_withhold([&](QGraphicsScene*) -> std::function<void()> {
        ++withheld;
        secret->setVisible(false);
        return [secret] { secret->setVisible(true); };
    });
    // The probe's timer can fire just between bands, when the event loop runs, which is also when
    // the canvas could repaint.
    const TurnProbe probe([secret] { return secret->isVisible(); });

    service->refresh_and_commit();
    WAIT_TRUE(!service->is_rendering_in_bands());
    EXPECT_GT(withheld, 1) << "each band takes it out and puts it back";
    // Without a single turn counted, the zero below would prove nothing.
    EXPECT_GT(probe.turns, 0);
    EXPECT_EQ(probe.broken, 0) << "the canvas never sees it hidden";
    EXPECT_TRUE(secret->isVisible());
    const QImage frame = service->controller()->current_frame();
    ASSERT_FALSE(frame.isNull());
    // This pixel lies inside the withheld strip, which spans columns 100 to 1800 and rows 500 to
    // 580.
    EXPECT_NE(QColor(frame.pixel(960, 540)), QColor(Qt::red)) << "the courtroom never sees it";
}
