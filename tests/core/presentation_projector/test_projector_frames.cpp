// The projector's frames: detached renders, the settle and freeze
// controller, the live refresh triggers, the crossfade and the window.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/ghost_paint.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/document/case_document.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_service.h"
#include "core/presentation_projector/projector_window.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/undo/undo_manager.h"
#include "wait.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <thread>
#include <utility>
#include <vector>

namespace {

// The format matters as well as the colour: QImage's == also compares formats, so the fader tests
// can hold a painted picture against solid() only because both are premultiplied ARGB32.
QImage solid(const QColor& colour, QSize size = {1920, 1080})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Records the scene's ghost flag at every paint.
class FlagProbe : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        // The flag is read inside paint() because the render lowers it again before it returns; a
        // test looking afterwards could not tell whether it had been up.
        seen.append(ghost_paint::active(scene()));
        QGraphicsRectItem::paint(painter, option, widget);
    }
    // One entry per paint, so its size also serves as a paint counter: the kept-frame test at the
    // end compares sizes to tell a redraw from a reused frame.
    QList<bool> seen;
};

// A QGraphicsObject and not a plain item, since the test marks it with a dynamic property, which
// only a QObject can carry. Its 10000-unit bounds would swamp the other items if they were counted
// in the content rect.
class Background : public QGraphicsObject
{
public:
    QRectF boundingRect() const override { return {-5000, -5000, 10000, 10000}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace

TEST(ProjectorRender, GhostFlagIsRaisedAndPutBack)
{
    // Both starting values are needed: a render that simply cleared the flag at its end would pass
    // with false and fail with true.
    for (const bool before : {false, true}) {
        QGraphicsScene scene;
        auto* probe = new FlagProbe(0, 0, 100, 100);
        scene.addItem(probe);
        // Held in an optional so that the scope opened inside the if lives on to the end of the
        // loop body, past the last check. Being declared after the scene, it is also destroyed
        // before it.
        std::optional<ghost_paint::Scope> outer; // an outer capture already running
        if (before)
            outer.emplace(&scene);
        const QImage frame = projector_render::render_scene_snapshot(&scene, {0, 0, 100, 100}, {200, 200});
        ASSERT_FALSE(frame.isNull());
        ASSERT_FALSE(probe->seen.isEmpty());
        EXPECT_TRUE(probe->seen.last()) << "items paint as a ghost during the render";
        EXPECT_EQ(ghost_paint::active(&scene), before) << "the value found is put back";
    }
}

TEST(ProjectorRender, PageFillsTheFrameAndDegenerateInputs)
{
    QGraphicsScene scene;
    scene.addRect(0, 0, 1920, 1080, Qt::NoPen, QColor(200, 0, 0));
    // It lies outside the source rect, whose right edge is at 1920. If the render fitted the whole
    // scene instead of the rect asked for, the page would shrink and the corner checks below would
    // fail.
    scene.addRect(3000, 0, 100, 100, Qt::NoPen, Qt::blue); // parked beside the page
    const QImage frame = projector_render::render_scene_snapshot(&scene, {0, 0, 1920, 1080}, {1920, 1080}, Qt::black);
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
    // The four corners are sampled as well as the centre, because a scale or offset wrong by one
    // pixel would show as a black row or column at the rim.
    for (const QPoint p : {QPoint(0, 0), QPoint(1919, 0), QPoint(0, 1079), QPoint(1919, 1079), QPoint(960, 540)})
        EXPECT_EQ(QColor(frame.pixel(p)), QColor(200, 0, 0)) << p.x() << "," << p.y();

    // Two kinds of bad input are told apart: with nothing to draw (an empty source rect or a null
    // scene) the result is still a frame of the size asked for, filled with the background colour,
    // while an output without area gives a null image.
    const QImage empty_rect = projector_render::render_scene_snapshot(&scene, QRectF(), {1920, 1080}, Qt::black);
    ASSERT_EQ(empty_rect.size(), QSize(1920, 1080));
    EXPECT_EQ(QColor(empty_rect.pixel(960, 540)), QColor(Qt::black));
    EXPECT_EQ(QColor(projector_render::render_scene_snapshot(nullptr, {0, 0, 10, 10}, {8, 8}, Qt::black).pixel(1, 1)),
              QColor(Qt::black));
    EXPECT_TRUE(projector_render::render_scene_snapshot(&scene, {0, 0, 10, 10}, {0, 1080}).isNull());

    // The frame owns its pixels: later scene changes never reach it.
    scene.items().last()->setVisible(false);
    // The item just hidden is the red page itself: items() lists the stack from the top down, so
    // last() is the rect that was added first.
    EXPECT_EQ(QColor(frame.pixel(960, 540)), QColor(200, 0, 0));
}

TEST(ProjectorRender, APortraitPageIsCentredBetweenBlackBars)
{
    QGraphicsScene scene;
    scene.addRect(0, 0, 612, 792, Qt::NoPen, QColor(200, 0, 0)); // a letter page seen on its own
    const QImage frame = projector_render::render_scene_snapshot(&scene, {0, 0, 612, 792}, {1920, 1080}, Qt::black);
    // 612 x 792 scaled to 1080 high is 835 wide: bars of 542 on either side.
    EXPECT_EQ(QColor(frame.pixel(960, 540)), QColor(200, 0, 0));
    // The page's edges fall at about 542.7 and 1377.3. The probes stand some 17 pixels inside them
    // and 23 outside, so smoothing or rounding at the edge cannot decide the result.
    EXPECT_EQ(QColor(frame.pixel(560, 540)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(frame.pixel(1360, 540)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(frame.pixel(520, 540)), QColor(Qt::black));
    EXPECT_EQ(QColor(frame.pixel(1400, 540)), QColor(Qt::black));
}

TEST(ProjectorRender, ContentRectUnitesVisibleObjects)
{
    QGraphicsScene scene;
    auto* background = new Background;
    // This property is what sets the item apart; it is visible and is not named in the list of
    // items to leave out, as the page is.
    background->setProperty("is_background", true);
    scene.addItem(background);
    QGraphicsRectItem* page = scene.addRect(0, 0, 1920, 1080);
    // Without a pen the bounding rect is exactly the rect given. A one-unit pen would widen it by
    // half a unit on each side and spoil the exact comparison below.
    scene.addRect(100, 100, 50, 50, Qt::NoPen);
    scene.addRect(900, 400, 100, 100, Qt::NoPen);
    // Hidden items must not count: this one would stretch the union to 5010 in both directions.
    scene.addRect(5000, 5000, 10, 10)->setVisible(false);
    const QRectF united = projector_render::content_rect(&scene, {page});
    // The margin is 2% of the longer side, the same on all four sides: 0.02 x 900 = 18, so the
    // rect expected is (82, 82) with a size of 936 x 436.
    const double pad = 0.02 * 900; // the union is 900 x 400
    EXPECT_EQ(united, QRectF(100 - pad, 100 - pad, 900 + 2 * pad, 400 + 2 * pad));
    QGraphicsScene bare;
    EXPECT_TRUE(projector_render::content_rect(&bare).isEmpty());
    EXPECT_TRUE(projector_render::content_rect(nullptr).isEmpty());
}

TEST(ProjectorController, ABurstShowsOnlyTheLastFrameOnceSettled)
{
    ProjectorController controller(nullptr, 40);
    QSignalSpy committed(&controller, &ProjectorController::frame_changed);
    controller.submit_frame(solid(Qt::red, {4, 4}));
    controller.submit_frame(solid(Qt::green, {4, 4}));
    controller.submit_frame(solid(Qt::blue, {4, 4}));
    // The three submits run without the event loop in between, so no timer can have fired yet and
    // the count of zero below does not depend on the machine's speed.
    EXPECT_TRUE(controller.is_settling());
    EXPECT_EQ(committed.count(), 0) << "nothing reaches the screen before the settle";
    WAIT_TRUE(!controller.is_settling());
    ASSERT_EQ(committed.count(), 1);
    // The image is read from the signal's own argument as well as from current_frame(), so what
    // listeners receive and what the controller reports must agree.
    EXPECT_EQ(QColor(committed.first().first().value<QImage>().pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(controller.current_frame().pixel(0, 0)), QColor(Qt::blue));
    controller.force_commit();
    EXPECT_EQ(committed.count(), 1) << "nothing pending: nothing committed";
}

TEST(ProjectorController, FreezeHoldsAndVideoIsDropped)
{
    ProjectorController controller(nullptr, 30);
    QSignalSpy committed(&controller, &ProjectorController::frame_changed);
    QSignalSpy video(&controller, &ProjectorController::video_frame);
    controller.submit_frame(solid(Qt::red, {4, 4}));
    // Skips the settle to give the test a known frame on screen, red, against which the freeze can
    // be judged.
    controller.force_commit();
    ASSERT_EQ(committed.count(), 1);

    controller.submit_frame(solid(Qt::green, {4, 4}));
    // Frozen with green still waiting: the freeze must stop a settle that is already running, not
    // just refuse to start new ones.
    controller.freeze();
    EXPECT_FALSE(controller.is_settling());
    // Offers made during the freeze are remembered, though not shown: blue takes green's place as
    // the frame waiting. The forced commit that follows must not let it through either.
    controller.submit_frame(solid(Qt::blue, {4, 4}));
    controller.force_commit();
    controller.push_video_frame(solid(Qt::yellow, {4, 4}));
    EXPECT_FALSE(controller.is_settling()) << "offers while frozen never start the settle";
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(video.count(), 0);
    EXPECT_EQ(QColor(controller.current_frame().pixel(0, 0)), QColor(Qt::red)) << "frozen: the frame stays";

    // The frame kept during the freeze goes through a fresh settle and is not put on screen at
    // once. The count then rises by one only, so green, overtaken by blue, is lost.
    controller.unfreeze();
    EXPECT_TRUE(controller.is_settling());
    WAIT_TRUE(committed.count() == 2);
    EXPECT_EQ(QColor(controller.current_frame().pixel(0, 0)), QColor(Qt::blue)) << "the latest offer";

    controller.submit_frame(solid(Qt::cyan, {4, 4}));
    // Video goes out through its own signal. Had it raised frame_changed too, the wait for a count
    // of 3 below would end at once, with yellow still the current frame instead of cyan.
    controller.push_video_frame(solid(Qt::yellow, {4, 4}));
    EXPECT_EQ(video.count(), 1);
    EXPECT_EQ(QColor(controller.current_frame().pixel(0, 0)), QColor(Qt::yellow)) << "video bypasses the settle";
    EXPECT_TRUE(controller.is_settling()) << "the settle keeps running under video";
    WAIT_TRUE(committed.count() == 3);
    EXPECT_EQ(QColor(controller.current_frame().pixel(0, 0)), QColor(Qt::cyan));
}

TEST(ProjectorLiveService, EditsAreDebouncedAndSwitchesCommitAtOnce)
{
    int refreshes = 0;
    int commits = 0;
    UndoManager undo;
    // The service is not handed the undo manager but finds it through the context, so the slot is
    // filled before the service is made.
    context().undo_manager = &undo;
    // The first callback is the debounced refresh, the second the immediate commit. Separate
    // counters show which of the two paths each event took.
    ProjectorLiveService live([&] { ++refreshes; }, [&] { ++commits; }, nullptr, 40);
    CaseDocument document;
    live.set_document(&document);
    QGraphicsScene scene;
    live.attach(&scene);

    emit undo.command_pushed(QStringLiteral("edit"));
    EXPECT_FALSE(live.is_pending()) << "inactive: nothing is scheduled";

    live.set_active(true);
    // Five edits about 5 ms apart come to some 25 ms, less than the debounce of 40, so no refresh
    // is due when the count is checked. The undo and the redo join the same wait, and all seven
    // signals end in one refresh.
    for (int i = 0; i < 5; ++i) {
        emit undo.command_pushed(QStringLiteral("edit"));
        QTest::qWait(5);
    }
    emit undo.undone(QStringLiteral("edit"));
    emit undo.redone(QStringLiteral("edit"));
    EXPECT_EQ(refreshes, 0);
    WAIT_TRUE(refreshes == 1);
    EXPECT_FALSE(live.is_pending());

    emit undo.command_pushed(QStringLiteral("edit"));
    ASSERT_TRUE(live.is_pending());
    // No slide was active before, yet setting null is still announced as a switch. The later calls
    // with null rely on that too: the commits follow the calls, not a change of value.
    document.set_active_slide(nullptr);
    EXPECT_EQ(commits, 1) << "a slide switch commits at once";
    EXPECT_FALSE(live.is_pending()) << "and drops the pending edit";

    // Attached a second time without a detach. A doubled connection would make the next switch
    // count twice and leave the commits at 3.
    live.attach(&scene);
    document.set_active_slide(nullptr);
    EXPECT_EQ(commits, 2) << "attaching again never doubles a connection";
    live.set_active(false);
    document.set_active_slide(nullptr);
    EXPECT_EQ(commits, 2);
}

// Given the case document, the courtroom follows the slide the document
// settles on; the shared slide state alone switches nothing any more.
TEST(ProjectorLiveService, WithTheCaseDocumentASwitchIsHeardFromTheDocument)
{
    int commits = 0;
    ProjectorLiveService live([] {}, [&] { ++commits; }, nullptr, 40);
    CaseDocument document;
    QGraphicsScene scene;
    live.set_active(true);
    live.attach(&scene);
    // The document comes last here, after the service is active and attached, the reverse of the
    // test above: the order of these calls must not matter.
    live.set_document(&document);

    document.set_active_slide(
        std::make_shared<SlideModel>(0, QByteArray(), CanvasStateNode(), QString(), QStringLiteral("slide-2")));
    EXPECT_EQ(commits, 1) << "the document's switch commits at once";
    live.set_document(&document);
    document.set_active_slide(nullptr);
    EXPECT_EQ(commits, 2) << "heard once, however often it was given";
}

// A map's pan or zoom is no undo step, yet the courtroom must see it; other
// section writes (a drag's position, say) wait for their own undo step.
TEST(ProjectorLiveService, AMapsViewChangeRefreshesTheShow)
{
    MatrixSlideObjects matrix;
    context().matrix = &matrix;
    int refreshes = 0;
    ProjectorLiveService live([&] { ++refreshes; }, [] {}, nullptr, 20);
    QGraphicsScene scene;
    live.attach(&scene);
    live.set_active(true);
    // A transform write, as a drag makes, starts no debounce, even though it comes through the
    // same signal as the map write that does.
    emit matrix.metadata_changed(QStringLiteral("box_1"), {{QStringLiteral("transform"), QVariantMap()}});
    EXPECT_FALSE(live.is_pending());
    emit matrix.metadata_changed(QStringLiteral("map_1"), {{QStringLiteral("map"), QVariantMap()}});
    EXPECT_TRUE(live.is_pending());
    WAIT_TRUE(refreshes == 1);
    // Detached and the slot emptied before the local matrix goes out of scope, so that no later
    // test finds a pointer to a destroyed matrix in the shared context.
    live.detach();
    context().matrix = nullptr;
}

// The preview's render due while a large slide is still being built in
// steps would show it half built and be made again once it is whole.
TEST(ProjectorLiveService, ADebouncedRenderWaitsForTheSlideBeingBuilt)
{
    MatrixSlideObjects matrix;
    context().matrix = &matrix;
    bool building = true;
    int asked = 0;
    // Only the middle callback is supplied, the one that answers whether the slide is still being
    // built. Counting its calls shows how often the service asks.
    matrix.set_hydration_control({{},
                                  [&] {
                                      ++asked;
                                      return building;
                                  },
                                  {}});
    int refreshes = 0;
    int commits = 0;
    ProjectorLiveService live([&] { ++refreshes; }, [&] { ++commits; }, nullptr, 10);
    CaseDocument document;
    live.set_document(&document);
    QGraphicsScene scene;
    live.attach(&scene);
    live.set_active(true);
    // Reports a change directly, with no undo manager or matrix signal involved, and enters the
    // same debounce as they do.
    live.note_change();
    // At least three askings prove that the service looks again after each debounce. One that
    // asked once and gave up would never reach this count, and the render would be lost.
    WAIT_TRUE(asked >= 3);
    EXPECT_EQ(refreshes, 0) << "nothing rendered while the slide is being built";
    EXPECT_TRUE(live.is_pending()) << "the render is still owed";
    // No signal tells the service that building is over: its next look finds out, and the owed
    // render runs without a new edit.
    building = false;
    WAIT_TRUE(refreshes == 1);
    EXPECT_FALSE(live.is_pending());

    // A switch still commits at once.
    building = true;
    document.set_active_slide(nullptr);
    EXPECT_EQ(commits, 1);
    live.detach();
    context().matrix = nullptr;
}

namespace {

class DrawnBox : public CanvasObjectItem
{
public:
    explicit DrawnBox(const QString& id) : CanvasObjectItem(id) {}
    QRectF boundingRect() const override { return {0, 0, 50, 50}; }
};

} // namespace

// Work still being made on the slide holds a finished edit's render until
// that work is done: words being typed, an item held by the mouse, a
// drawing tool's gesture, a drawing left open between its presses (a path
// built point by point).
TEST(ProjectorLiveService, ARenderWaitsForWorkInProgressOnTheSlide)
{
    MatrixSlideObjects matrix;
    context().matrix = &matrix;
    QGraphicsScene scene;
    // The text must not be empty: a caret in an empty box does not count as work, as the next test
    // shows.
    auto* words = new QGraphicsTextItem(QStringLiteral("Gate log"));
    scene.addItem(words);
    auto* held = new QGraphicsRectItem(0, 0, 40, 40);
    held->setFlag(QGraphicsItem::ItemIsMovable);
    scene.addItem(held);
    auto* drawn = new DrawnBox(QStringLiteral("path_1"));
    scene.addItem(drawn);
    struct Work
    {
        const char* name;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const std::vector<Work> table = {
        {"typing",
         [&] {
             // The order matters: a text item can take the focus only once its interaction flags
             // make it focusable, otherwise setFocusItem() would leave the scene without a focus
             // item. The end step undoes the two in reverse.
             words->setTextInteractionFlags(Qt::TextEditorInteraction);
             scene.setFocusItem(words);
         },
         [&] {
             words->clearFocus();
             words->setTextInteractionFlags(Qt::NoTextInteraction);
         }},
        {"an item held", [&] { held->grabMouse(); }, [&] { held->ungrabMouse(); }},
        {"a drawing", [&] { matrix.set_in_drawing_mode(true); }, [&] { matrix.set_in_drawing_mode(false); }},
        {"a drawing between its presses", [&] { drawn->set_is_draft(true); }, [&] { drawn->set_is_draft(false); }},
    };
    for (const Work& work : table) {
        SCOPED_TRACE(work.name);
        int refreshes = 0;
        // Each row has its own undo manager and service, so refreshes count from zero and no
        // connection or owed render carries over. The service is declared later and so goes first.
        UndoManager undo;
        context().undo_manager = &undo;
        ProjectorLiveService live([&] { ++refreshes; }, {}, nullptr, 10);
        live.attach(&scene);
        live.set_active(true);
        work.begin();
        // Asked before any edit is pushed: the answer comes from the state of the scene and the
        // matrix, not from a pending render.
        EXPECT_TRUE(live.is_work_in_progress());
        emit undo.command_pushed(QStringLiteral("edit"));
        // Six debounces: a render would have come by now.
        QTest::qWait(60);
        EXPECT_EQ(refreshes, 0) << "nothing rendered while the work is being made";
        EXPECT_TRUE(live.is_pending()) << "the render is still owed";
        // Nothing is pushed after this, so the render that follows can only be the one still owed
        // from the edit made during the work.
        work.end();
        EXPECT_FALSE(live.is_work_in_progress());
        WAIT_TRUE(refreshes == 1);
        live.detach();
        context().undo_manager = nullptr;
    }
    context().matrix = nullptr;
}

// A new box whose caret waits in it, nothing typed yet, holds nothing half
// made: its placement renders; the first word typed holds the next render.
TEST(ProjectorLiveService, AnEmptyBoxBeingTypedIntoLetsItsPlacementRender)
{
    MatrixSlideObjects matrix;
    context().matrix = &matrix;
    UndoManager undo;
    context().undo_manager = &undo;
    QGraphicsScene scene;
    auto* box = new QGraphicsTextItem;
    scene.addItem(box);
    box->setTextInteractionFlags(Qt::TextEditorInteraction);
    scene.setFocusItem(box);
    int refreshes = 0;
    ProjectorLiveService live([&] { ++refreshes; }, {}, nullptr, 10);
    live.attach(&scene);
    live.set_active(true);
    // The box has the focus and is editable, just as in the typing row above; only its lack of
    // text makes the answer false.
    EXPECT_FALSE(live.is_work_in_progress());
    emit undo.command_pushed(QStringLiteral("Add text box"));
    WAIT_TRUE(refreshes == 1);
    // One character is enough to turn the answer, with the focus and the flags left as they were.
    box->setPlainText(QStringLiteral("G"));
    EXPECT_TRUE(live.is_work_in_progress()) << "a word being typed";
    emit undo.command_pushed(QStringLiteral("edit"));
    QTest::qWait(60);
    EXPECT_EQ(refreshes, 1) << "nothing rendered while the word is typed";
    live.detach();
    context().undo_manager = nullptr;
    context().matrix = nullptr;
}

// A slide switch swaps the scene and keeps what the service listens to; a
// matrix put in the slot since is listened to from the next swap on, and
// an edit still waiting for the slide left is dropped.
TEST(ProjectorLiveService, ASceneSwapKeepsItsSourcesAndFollowsANewMatrix)
{
    // Declared before the service, as is the first scene used, and kept alive throughout, since
    // the test comes back to this matrix after another one has taken its place.
    MatrixSlideObjects first;
    context().matrix = &first;
    int refreshes = 0;
    ProjectorLiveService live([&] { ++refreshes; }, [] {}, nullptr, 10);
    QGraphicsScene left;
    QGraphicsScene shown;
    live.attach(&left);
    live.set_active(true);
    emit first.z_stack_changed({QStringLiteral("box_1")});
    ASSERT_TRUE(live.is_pending());
    // A new scene is attached straight over the old one, with no detach in between. The pending
    // edit goes, but the matrix connection must stay, which the next signal checks.
    live.attach(&shown);
    EXPECT_FALSE(live.is_pending()) << "the slide left's edit is dropped";
    EXPECT_EQ(live.scene(), &shown);
    emit first.z_stack_changed({QStringLiteral("box_1")});
    EXPECT_TRUE(live.is_pending()) << "the swap keeps listening";
    WAIT_TRUE(refreshes == 1);
    {
        MatrixSlideObjects second;
        // Filling the slot changes nothing by itself; the service looks into it at the next
        // attach, and only then moves its connection over.
        context().matrix = &second;
        live.attach(&left);
        emit second.z_stack_changed({QStringLiteral("box_2")});
        EXPECT_TRUE(live.is_pending()) << "a new matrix is listened to";
        WAIT_TRUE(refreshes == 2);
        emit first.z_stack_changed({QStringLiteral("box_1")});
        EXPECT_FALSE(live.is_pending()) << "and the one it replaced no more";
    }
    // Back to a matrix whose connection was cut when the other was made.
    context().matrix = &first;
    // The second matrix has been destroyed by now, and Qt drops a destroyed sender's connections.
    // The first has to be connected anew here; a service that merely remembered having connected
    // it before would stay deaf to it.
    live.attach(&shown);
    emit first.z_stack_changed({QStringLiteral("box_1")});
    EXPECT_TRUE(live.is_pending());
    WAIT_TRUE(refreshes == 3);
    live.detach();
    context().matrix = nullptr;
}

TEST(FrameFader, FirstFrameAtOnceThenCrossfadesRestartFromTheIncomingFrame)
{
    QWidget host;
    // A fade of 1000 is long beside the 30 ms wait below, so the second fade is still near its
    // start when the third frame interrupts it.
    FrameFader fader(&host, 1000);
    const QImage red = solid(Qt::red, {8, 8});
    const QImage green = solid(Qt::green, {8, 8});
    const QImage blue = solid(Qt::blue, {8, 8});
    fader.set_frame(red);
    EXPECT_FALSE(fader.is_fading()) << "the first frame shows without a fade";
    EXPECT_EQ(fader.progress(), 1.0);

    fader.set_frame(green);
    EXPECT_TRUE(fader.is_fading());
    EXPECT_EQ(fader.previous_frame(), red);
    // Lets the fade move off zero, so that the progress of 0.0 checked after the next frame is a
    // real restart and not a value that had not changed yet.
    QTest::qWait(30);
    fader.set_frame(blue);
    EXPECT_EQ(fader.previous_frame(), green) << "restarted from the frame that was fading in";
    EXPECT_EQ(fader.frame(), blue);
    EXPECT_DOUBLE_EQ(fader.progress(), 0.0);

    // The second argument asks for the frame without a fade. It also lets go of the previous
    // frame, so nothing is left to mix with.
    fader.set_frame(red, true);
    EXPECT_FALSE(fader.is_fading()) << "a video frame stops the fade";
    EXPECT_TRUE(fader.previous_frame().isNull());
    EXPECT_EQ(fader.progress(), 1.0);

    // Painted half way: an even mix of the two, nothing darker.
    fader.set_frame(blue);
    // Set by hand, so the mix does not depend on timing. Half of 255 is about 128 for red and for
    // blue. Drawing both frames at half strength over black would leave red near 64, the darkening
    // this check rules out.
    fader.set_progress(0.5);
    QImage out(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    fader.paint(painter, out.rect());
    painter.end();
    const QColor mid(out.pixel(4, 4));
    EXPECT_NEAR(mid.red(), 128, 3);
    EXPECT_NEAR(mid.green(), 0, 3);
    EXPECT_NEAR(mid.blue(), 128, 3);
}

// A fade from a settled frame starts on the picture already painted: its
// target is repainted from the fade's first step on, and once more only when
// a fade restarted mid-way jumps to the frame that was fading in. The fade
// runs to its end on its own clock.
TEST(FrameFader, AFadeFromASettledFrameStartsWithoutARepaintAndEndsOnTheNewFrame)
{
    // It only counts its paint events and draws nothing: the fader is judged by the repaints it
    // asks of its host, while the picture is checked separately.
    struct Host : QWidget
    {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } host;
    host.resize(64, 36);
    host.show();
    // A window not yet exposed gets no paint events, so the counts below would mean nothing
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    FrameFader fader(&host, 200);
    const QImage red = solid(Qt::red, {16, 9});
    const QImage green = solid(Qt::green, {16, 9});
    const QImage blue = solid(Qt::blue, {16, 9});
    // Draws what the fader would show at this moment without touching the host's count. 64 x 36
    // has the same shape as the 16 x 9 frames, so there are no bars and the result can equal a
    // solid image.
    const auto picture = [&fader] {
        QImage out(64, 36, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        fader.paint(painter, out.rect());
        return out;
    };
    const auto flushed_paints = [&host] {
        // update() only posts a request. Delivering those requests here paints the host now
        // without running timers, so the fade does not move on while its paints are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return std::exchange(host.paints, 0);
    };
    // Throws away the paints caused by showing the window, so that the counts start clean.
    flushed_paints();
    fader.set_frame(red);
    EXPECT_EQ(flushed_paints(), 1) << "the first frame is painted at once";
    const QImage settled = picture();

    fader.set_frame(green);
    EXPECT_TRUE(fader.is_fading());
    EXPECT_EQ(picture(), settled) << "the fade starts on the picture shown";
    EXPECT_EQ(flushed_paints(), 0) << "so it is not painted again";
    // The wait runs the event loop, which lets the fade's own clock step. Both a repaint and some
    // progress are required, as either alone could come from elsewhere.
    WAIT_TRUE(host.paints > 0 && fader.progress() > 0.0);
    EXPECT_LT(fader.progress(), 1.0);

    flushed_paints();
    fader.set_frame(blue);
    // On screen was a mix of red and green; the restarted fade begins on pure green. The picture
    // therefore changes at progress 0, and that is why this restart needs a repaint when the one
    // from settled red did not.
    EXPECT_EQ(picture(), solid(Qt::green, {64, 36})) << "restarted from the frame fading in, alone";
    EXPECT_EQ(flushed_paints(), 1) << "mid-fade the picture jumps: it is painted";

    WAIT_TRUE(!fader.is_fading());
    EXPECT_EQ(fader.progress(), 1.0);
    EXPECT_TRUE(fader.previous_frame().isNull());
    EXPECT_EQ(picture(), solid(Qt::blue, {64, 36}));
}

// The panel preview draws a 1920 x 1080 frame about a seventh of its size: a
// two-pixel outline must survive on all four sides (sampling the big frame
// dropped whole edges of a drawn rectangle).
TEST(FrameFader, ThinLinesSurviveASmallPreview)
{
    QWidget host;
    FrameFader fader(&host);
    QImage frame = solid(Qt::white);
    {
        QPainter p(&frame);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRect(214, 100, 285, 179));
        p.drawRect(QRect(1201, 603, 400, 300));
    }
    // As the fader's first frame it shows without a fade, so the paints below contain this frame
    // alone.
    fader.set_frame(frame);
    // At 250 wide the scale is 250 / 1920, about 0.13, so a two-pixel line covers about a quarter
    // of a preview pixel; at 160 it is a sixth. Only averaging keeps such a line, since picking
    // single source pixels can step over it.
    for (const QSize preview : {QSize(250, 141), QSize(331, 186), QSize(160, 90)}) {
        SCOPED_TRACE(preview.width());
        QImage out(preview, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::red);
        QPainter painter(&out);
        fader.paint(painter, out.rect());
        painter.end();
        const QRect box = frame_geometry::letterbox_rect(frame.size(), preview);
        // Carries frame coordinates into the letterboxed picture. For the 250-wide preview the
        // left edge at 214 lands at about 27.9, which int() cuts to 27.
        const double k = double(box.width()) / frame.width();
        // The darkest pixel across each edge, looked for a pixel either side.
        auto darkest_across = [&](QPointF a, bool vertical_edge) {
            int best = 255;
            const QPoint c(box.left() + int(a.x() * k), box.top() + int(a.y() * k));
            // The search reaches two pixels to each side, which takes in the rounding of int() and
            // a line shared between two neighbouring pixels.
            for (int d = -2; d <= 2; ++d) {
                const QPoint q = vertical_edge ? c + QPoint(d, 0) : c + QPoint(0, d);
                if (out.rect().contains(q))
                    best = std::min(best, qGray(out.pixel(q)));
            }
            return best;
        };
        for (const QRect& r : {QRect(214, 100, 285, 179), QRect(1201, 603, 400, 300)}) {
            // drawRect strokes a QRect's far edges at left + width and top + height.
            const double left = r.x(), right = r.x() + r.width(), top = r.y(), bottom = r.y() + r.height();
            // Edges are probed at their middle, far from the corners, where the stroke of an
            // adjoining side could darken the pixel and hide a missing line.
            const QPointF mid = QRectF(r).center();
            // Averaged into a few pixels the line is grey, but it is there.
            EXPECT_LT(darkest_across({left, mid.y()}, true), 230) << "left edge";
            EXPECT_LT(darkest_across({right, mid.y()}, true), 230) << "right edge";
            EXPECT_LT(darkest_across({mid.x(), top}, false), 230) << "top edge";
            EXPECT_LT(darkest_across({mid.x(), bottom}, false), 230) << "bottom edge";
        }
    }
}

TEST(ProjectorWindow, BlankCaptionBandClicksAndEscape)
{
    ProjectorController controller(nullptr, 20);
    // Committed before the window exists: the window has to fetch the current frame when it is
    // made, as it will not hear the signal that already went out.
    controller.submit_frame(solid(QColor(200, 0, 0)));
    controller.force_commit();
    ProjectorWindow window(&controller);
    window.resize(1920, 1080);
    EXPECT_EQ(window.fader()->frame().size(), QSize(1920, 1080)) << "takes the controller's frame at once";

    CaptionState caption;
    caption.lines = {CaptionLine{QStringLiteral("Did you see the truck?"), QStringLiteral("Q."), true}};
    window.set_caption(caption);
    const QImage with_band = window.grab().toImage();
    // The row numbers below hold only if the grab has one pixel for each unit of the window.
    ASSERT_EQ(with_band.height(), 1080);
    // 1080 x 0.22 = 237 rows of band; the frame is letterboxed into the 843 above.
    EXPECT_EQ(QColor(with_band.pixel(5, 1079)), DEFAULT_CAPTION_STYLE.band_color);
    // Rows 842 and 843 lie on either side of the boundary (1080 - 237 = 843), so the two checks
    // together fix the band's top to the pixel.
    EXPECT_EQ(QColor(with_band.pixel(5, 843)), DEFAULT_CAPTION_STYLE.band_color);
    EXPECT_EQ(QColor(with_band.pixel(960, 842)), QColor(200, 0, 0));
    // 843 rows at 16:9 give a width of about 1499, which leaves bars of some 210 pixels, so x =
    // 100 is well inside the left one.
    EXPECT_EQ(QColor(with_band.pixel(100, 400)), QColor(Qt::black)) << "pillarbox left of the 1499-wide frame";

    window.set_blank(true);
    const QImage blank = window.grab().toImage();
    for (const QPoint p : {QPoint(960, 400), QPoint(5, 1079), QPoint(960, 1000)})
        EXPECT_EQ(QColor(blank.pixel(p)), QColor(Qt::black)) << "blank hides the caption too";
    // A frame committed while the window is blank must still be taken in, so that lifting the
    // blank shows it and not the red one from before.
    controller.submit_frame(solid(QColor(0, 0, 200)));
    controller.force_commit();
    window.set_blank(false);
    window.set_caption(EMPTY_CAPTION);
    // Ends any fade by hand; otherwise the grab could catch a mix of the old and the new frame.
    window.fader()->set_progress(1.0);
    EXPECT_EQ(QColor(window.grab().toImage().pixel(960, 540)), QColor(0, 0, 200)) << "the newest frame at once";

    QSignalSpy advance(&window, &ProjectorWindow::advance_requested);
    QSignalSpy escape(&window, &ProjectorWindow::escape_requested);
    EXPECT_EQ(window.cursor().shape(), Qt::BlankCursor);
    // Right before left, so that the count of zero shows the button is told apart and not merely
    // that no click has come yet.
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_EQ(advance.count(), 0);
    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_EQ(advance.count(), 1);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << "a press shows the cursor";
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);
}

TEST(ProjectorService, ADeletedSceneOrAZeroSizeOffersNothing)
{
    ProjectorService service(nullptr, 20);
    QSignalSpy committed(service.controller(), &ProjectorController::frame_changed);
    auto* scene = new QGraphicsScene(0, 0, 100, 100);
    service.attach_scene(scene, [] { return QRectF(0, 0, 100, 100); });
    service.refresh();
    // Forcing the commit after each refresh takes the settle out of the test: a frame that was
    // offered would be counted at once, so an unchanged count means none was.
    service.controller()->force_commit();
    ASSERT_EQ(committed.count(), 1);
    // Deleted without telling the service, which must notice by itself that its scene has gone and
    // leave the last frame in place.
    delete scene;
    service.refresh();
    service.controller()->force_commit();
    EXPECT_EQ(committed.count(), 1) << "a deleted scene: the current frame stays";

    QGraphicsScene other(0, 0, 100, 100);
    service.attach_scene(&other);
    // A render to a size without area gives a null image, and that must not be offered as a frame,
    // or the screen would lose its picture.
    service.set_output_size({0, 0});
    service.refresh();
    service.controller()->force_commit();
    EXPECT_EQ(committed.count(), 1) << "a zero-sized output renders nothing";
}

TEST(ProjectorLiveService, ALandedMapTileRendersAgainUntilDetached)
{
    int refreshes = 0;
    ProjectorLiveService live([&] { ++refreshes; }, {}, nullptr, 10);
    LiveTileCache tiles;
    QGraphicsScene scene;
    live.attach(&scene);
    live.set_tile_cache(&tiles);
    live.set_active(true);
    // Tiles land on the cache's pool threads.
    std::thread([&tiles] { emit tiles.tile_ready(); }).join();
    // join() returns only after the emit has, so the signal is sent before this wait begins; the
    // wait then runs the event loop in which the debounce can fire.
    WAIT_TRUE(refreshes == 1);
    live.detach();
    emit tiles.tile_ready();
    // Shown not to happen: the debounce would have fired by now.
    QTest::qWait(50);
    EXPECT_EQ(refreshes, 1);
}

// A slide switched back to with nothing changed since its frame was drawn
// shows that frame again without drawing the slide a second time; an edit
// or a record written meanwhile (on any slide) draws it again.
TEST(ProjectorService, ASlideSwitchedBackToShowsItsKeptFrameUntilSomethingChanges)
{
    UndoManager undo;
    context().undo_manager = &undo;
    CaseDocument document;
    ProjectorService service(nullptr, 20);
    // Its callbacks do nothing and it is not set active: it is here only to count changes, and the
    // count has to rise all the same.
    ProjectorLiveService live([] {}, {}, nullptr, 40);
    live.set_document(&document);
    // The projector service asks for the count through a function and so needs no knowledge of the
    // live service. A kept frame is good only as long as the count has not moved since it was
    // drawn.
    service.set_change_count([&live] { return live.changes(); });
    QGraphicsScene a(0, 0, 100, 100);
    QGraphicsScene b(0, 0, 100, 100);
    auto* on_a = new FlagProbe(0, 0, 100, 100);
    on_a->setBrush(Qt::red);
    a.addItem(on_a);
    auto* on_b = new FlagProbe(0, 0, 100, 100);
    on_b->setBrush(Qt::blue);
    b.addItem(on_b);
    QSignalSpy committed(service.controller(), &ProjectorController::frame_changed);
    const auto show = [&](QGraphicsScene* scene) {
        service.attach_scene(scene, [] { return QRectF(0, 0, 100, 100); });
        // Attaching must not itself raise the count, or a kept frame would be out of date at each
        // switch and the slide would be drawn again.
        live.attach(scene);
        // Commits without the settle, so the signal's last entry is already this slide's frame
        // when it is read on the next line.
        service.refresh_and_commit();
        const QImage frame = committed.last().at(0).value<QImage>();
        // The centre is sampled because a square page in a wide frame has bars at its sides.
        return frame.pixelColor(frame.width() / 2, frame.height() / 2);
    };
    EXPECT_EQ(show(&a), QColor(Qt::red));
    EXPECT_EQ(show(&b), QColor(Qt::blue));
    // Taken after the first showing instead of assuming 1, since what counts is that the number
    // does not grow, not how many paints one render makes.
    const qsizetype drawn = on_a->seen.size();
    EXPECT_EQ(show(&a), QColor(Qt::red));
    EXPECT_EQ(on_a->seen.size(), drawn) << "switched back with nothing changed: not drawn again";

    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"an undo step pushed", [&] { emit undo.command_pushed(QStringLiteral("edit")); }},
        {"an undo step undone", [&] { emit undo.undone(QStringLiteral("edit")); }},
        {"a record written", [&] { emit document.object_changed(QStringLiteral("r"), ObjectChange::Sections); }},
        {"a record added", [&] { emit document.object_added(QStringLiteral("r")); }},
        {"a record removed", [&] { emit document.object_removed(QStringLiteral("r")); }},
    };
    int shade = 0;
    for (const auto& [what, change] : changes) {
        // Moves away to the other slide first, so that each row tests a real switch back and not a
        // refresh of the slide already shown.
        EXPECT_EQ(show(&b), QColor(Qt::blue)) << what;
        // The red part runs 40, 80, 120, 160, 200 over the five rows, so a frame kept from an
        // earlier row has the wrong colour and cannot pass.
        const QColor colour(40 * ++shade, 200, 0);
        // The new brush alone does not tell the change count anything; it is the signal sent next
        // that makes the kept frame out of date.
        on_a->setBrush(colour);
        change();
        EXPECT_EQ(show(&a), colour) << what << ": drawn again";
    }
}
