/*
 * Checks how a parked slide takes over the centre of a canvas region and lets go of it again.
 * Unless the known canvas container stands there, show_parked_scene() puts a read-only view in the
 * centre and deletes the widget it displaces; later scenes reuse that view. The view is found
 * through the region, so separate MainStageParkedView objects over one region work on the same
 * view.
 */
#include "ui/palettes/canvas_region.h"
#include "ui/stages/main_stage_parked_view.h"
#include "ui/stages/read_only_slide_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QLabel>
#include <QPointer>

namespace {

// Runs pending deleteLater() deletions at once, as no event loop runs between the steps. Without
// it a displaced widget would still exist when its QPointer is checked.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

enum class Centre { GreyPlaceholder, OtherWidget, Nothing, Canvas };

struct Row
{
    const char* name;
    Centre centre;
    bool container_known;
    bool parks;
};

// What stands in the centre decides nothing but the live case: whatever else
// is there gives way to a fresh read-only view and is deleted.
TEST(MainStageParkedView, EverythingButTheCanvasGivesWayToAFreshView)
{
    const Row rows[] = {
        {"grey placeholder", Centre::GreyPlaceholder, true, true},
        {"another widget", Centre::OtherWidget, true, true},
        {"empty centre", Centre::Nothing, true, true},
        {"canvas in the centre", Centre::Canvas, true, false},
        {"no canvas container known", Centre::Canvas, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CanvasRegion region;
        QPointer<QWidget> canvas = new QWidget;
        QGraphicsScene scene;
        // A new region already has a central widget. Taking it out passes ownership to the caller,
        // so it must be deleted here for the row to start with an empty centre.
        region.takeCentralWidget()->deleteLater();
        settle();
        QPointer<QWidget> before;
        switch (row.centre) {
        case Centre::GreyPlaceholder:
            before = new GreyPlaceholder;
            break;
        case Centre::OtherWidget:
            before = new QLabel(QStringLiteral("stale"));
            break;
        case Centre::Nothing:
            break;
        case Centre::Canvas:
            before = canvas;
            break;
        }
        if (before)
            region.setCentralWidget(before);
        MainStageParkedView parked(&region, row.container_known ? canvas.data() : nullptr);
        EXPECT_EQ(parked.is_live(), row.centre == Centre::Canvas && row.container_known);

        parked.show_parked_scene(&scene, QRectF(0, 0, 160, 90));
        settle();
        if (row.parks) {
            // In the last row the canvas itself was the displaced widget, so this QPointer is null
            // by now.
            ReadOnlySlideView* view = MainStageParkedView(&region, canvas).read_only_view();
            ASSERT_NE(view, nullptr) << "the parked scene shows";
            EXPECT_EQ(region.centralWidget(), view);
            EXPECT_EQ(view->scene(), &scene);
            EXPECT_FALSE(before) << "what stood in the centre is deleted, not set aside";
        } else {
            EXPECT_EQ(region.centralWidget(), canvas.data()) << "the editable canvas is never evicted";
            EXPECT_EQ(parked.read_only_view(), nullptr);
        }
        // A canvas in the centre belongs to the region, and one that was displaced is already
        // null; only a canvas that was never installed has no owner.
        if (canvas && !canvas->parent())
            delete canvas;
    }
}

TEST(MainStageParkedView, LaterScenesReuseTheViewInTheCentre)
{
    CanvasRegion region;
    QGraphicsScene first;
    QGraphicsScene second;
    MainStageParkedView parked(&region, nullptr);
    parked.release_parked_view(); // nothing installed: nothing happens
    EXPECT_EQ(parked.read_only_view(), nullptr);

    parked.show_parked_scene(&first);
    QPointer<ReadOnlySlideView> view = parked.read_only_view();
    ASSERT_TRUE(view);
    MainStageParkedView(&region, nullptr).show_parked_scene(&second);
    settle();
    EXPECT_EQ(parked.read_only_view(), view.data());
    EXPECT_EQ(view->scene(), &second);
    parked.show_parked_scene(nullptr);
    EXPECT_EQ(view->scene(), &second) << "a missing scene changes nothing";

    parked.release_parked_view();
    EXPECT_EQ(view->scene(), nullptr) << "released from the scene the live canvas is about to take";
    EXPECT_EQ(region.centralWidget(), view.data());
}

} // namespace
