/*
 * Drives a GlobalStageCanvas through scene switches, resizing, adding items, presses, mode changes
 * and rendering, and reads the results back from the canvas, its scene and its signals. Most tests
 * first publish a registry in the app context, because batch_open() looks there to see whether a
 * press or an addition left a batch open. Mouse input enters at the viewport, and PressRouter
 * stands in for a tool that takes the press or fails on it. Slide scenes are locals declared after
 * the canvas, so they die before it; tests therefore finish by putting the startup scene back.
 */
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/stage/canvas_event_router.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/slide_back_navigator.h"
#include "core/stage/stage_background_item.h"
#include "core/stage/stage_object_mounter.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Gives the same fixed rectangle as bounds and as item_rect(), so a test knows the item's exact
// size when it checks centring or typed coordinates.
class BoxItem : public CanvasObjectItem
{
public:
    explicit BoxItem(const QString& id = {}, const QRectF& rect = {0, 0, 100, 50}) : CanvasObjectItem(id), m_rect(rect)
    {
    }
    QRectF boundingRect() const override { return m_rect; }
    std::optional<QRectF> item_rect() const override { return m_rect; }

private:
    QRectF m_rect;
};

// An unregistered item that keeps a container, as every placed object does.
class ContainedBox : public CanvasObjectItem
{
public:
    ContainedBox() : CanvasObjectItem(CanvasItemOptions{}) {}
    QRectF boundingRect() const override { return {0, 0, 20, 20}; }
};

// A router that consumes presses, or throws from them.
class PressRouter : public CanvasEventRouter
{
public:
    // Read at each press, so one router can first consume a press and later fail on another.
    bool throws = false;
    int presses = 0;
    bool handle_event(GlobalStageCanvas*, QEvent* event) override
    {
        // Only presses are claimed. Moves and releases get false, which leaves the canvas to end
        // the gesture itself.
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        // Counted before the throw, so a failing press still proves that the router was reached.
        ++presses;
        // The message carries a path on purpose: the logging test looks for that path in the
        // output.
        if (throws)
            throw std::runtime_error("tool failed at /home/someone/case.pdf");
        return true;
    }
};

// Dereferences the context pointer without a check, so a ShellRegistry must be alive in the
// calling test.
bool batch_open() { return context().matrix->is_batch_updating(); }

// The registry the canvas and its items use, published as the window does.
struct ShellRegistry
{
    MatrixSlideObjects registry;
    // Declare it first in a test. Locals die in reverse order, so the canvas and its items are
    // gone before the pointer is cleared and the registry is destroyed.
    ShellRegistry() { context().matrix = &registry; }
    ~ShellRegistry() { context().matrix = nullptr; }
};

} // namespace

TEST(GlobalStageCanvas, SceneSwitchFindsOrCreatesOneBackground)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    // Attached after construction, so the counts below cover only the set_scene() calls made here.
    QSignalSpy changed(&canvas, &GlobalStageCanvas::scene_changed);
    auto* startup = canvas.scene();
    ASSERT_NE(canvas.canvas_item(), nullptr);
    EXPECT_DOUBLE_EQ(canvas.canvas_item()->zValue(), 0.0);
    EXPECT_FALSE(static_cast<StageBackgroundItem*>(canvas.canvas_item())->is_stage_object());

    canvas.set_scene(startup); // already shown: nothing
    EXPECT_EQ(changed.count(), 0);

    QGraphicsScene slide;
    canvas.set_scene(&slide);
    ASSERT_EQ(changed.count(), 1);
    QGraphicsItem* background = canvas.canvas_item();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->scene(), &slide);
    // A slide's background lies at -10, against 0 in the startup scene, which puts it beneath
    // items left at Qt's default z value of 0.
    EXPECT_DOUBLE_EQ(background->zValue(), -10.0);

    canvas.set_scene(startup);
    canvas.set_scene(&slide); // shown again: the same background, no second one
    EXPECT_EQ(canvas.canvas_item(), background);
    int backgrounds = 0;
    // Walks the scene itself, because canvas_item() returns a single item and could not reveal a
    // second background left behind.
    for (QGraphicsItem* item : slide.items())
        backgrounds += StageBackgroundItem::is_background_item(item) ? 1 : 0;
    EXPECT_EQ(backgrounds, 1);
    canvas.set_scene(startup); // the slide scene dies before the view
}

TEST(GlobalStageCanvas, PageViewerStageModeClearsTheBackgroundBrush)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    ModeStageManager stage(nullptr, StageMode::Canvas);
    canvas.set_stage_manager(&stage);
    auto* background = static_cast<StageBackgroundItem*>(canvas.canvas_item());
    EXPECT_EQ(background->brush().style(), Qt::SolidPattern);
    // Nothing is called on the canvas between this change and the check, so the canvas has to
    // follow the manager by itself and restyle the background it already has.
    stage.set_mode(StageMode::PageViewer);
    EXPECT_EQ(background->brush().style(), Qt::NoBrush);
    // The manager is declared after the canvas and dies first, so it is detached while both still
    // exist.
    canvas.set_stage_manager(nullptr);
}

TEST(GlobalStageCanvas, ResizeCanvasClampsAndMovesTheBackground)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    QSignalSpy resized(&canvas, &GlobalStageCanvas::canvas_resized);
    struct Case
    {
        double w, h;
        int ew, eh;
    };
    // Each row holds the size asked for, then the whole pixels expected. 1280.9 becomes 1280, so
    // fractions are cut off and not rounded; 0 and -5 rise to 1; 250000 and 1e12 fall to 100000.
    // Since 1e12 does not fit a 32-bit int, the limit has to be applied before the conversion.
    const Case cases[] = {
        {1280, 720, 1280, 720}, {0, -5, 1, 1}, {250000, 1e12, 100000, 100000}, {1280.9, 720.2, 1280, 720}};
    for (const Case& c : cases) {
        canvas.resize_canvas(c.w, c.h);
        EXPECT_EQ(canvas.canvas_width(), c.ew);
        EXPECT_EQ(canvas.canvas_height(), c.eh);
        EXPECT_EQ(static_cast<StageBackgroundItem*>(canvas.canvas_item())->rect(), QRectF(0, 0, c.ew, c.eh));
        // The signal carries the clamped width, not the one asked for: 100000 in the third case.
        EXPECT_EQ(resized.last().at(0).toDouble(), c.ew);
    }
    // One signal for each call, including those whose size was clamped.
    EXPECT_EQ(resized.count(), 4);
}

TEST(GlobalStageCanvas, AddToCanvasClosesTheBatchAndCentres)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    // Without a scene the item comes back unplaced, and the stack still owns it.
    canvas.setScene(nullptr);
    BoxItem orphan;
    EXPECT_EQ(canvas.add_to_canvas(&orphan), &orphan);
    EXPECT_EQ(orphan.scene(), nullptr);
    // Leaving early must close the batch as well, or later registry changes would join a batch
    // that nobody ends.
    EXPECT_FALSE(batch_open());

    QGraphicsScene slide;
    canvas.set_scene(&slide);
    // On the heap, because a QGraphicsScene takes ownership of the items added to it and deletes
    // them with itself.
    auto* item = new BoxItem({}, QRectF(0, 0, 200, 100));
    canvas.add_to_canvas(item, false);
    EXPECT_EQ(item->scene(), &slide);
    EXPECT_FALSE(batch_open());

    // Item signals are relayed once, however often the item is added.
    canvas.add_to_canvas(item, false);
    QSignalSpy moved(&canvas, &GlobalStageCanvas::item_position_changed);
    QSignalSpy reshaped(&canvas, &GlobalStageCanvas::item_geometry_changed);
    // Emitted by hand, so the relay is tested apart from any real move. The arguments are item, x
    // and y, which makes index 2 below the y value, 4.
    emit item->position_changed(item, 3, 4);
    emit item->geometry_changed(item);
    // A second connection made by the repeated addition would give a count of 2 here.
    ASSERT_EQ(moved.count(), 1);
    EXPECT_DOUBLE_EQ(moved.at(0).at(2).toDouble(), 4.0);
    EXPECT_EQ(reshaped.count(), 1);
    canvas.center_item_on_canvas(item);
    // Middle of a canvas that this test never resizes. The 200 by 100 rectangle centred there has
    // its top-left corner at (860, 490).
    EXPECT_EQ(item->sceneBoundingRect().center(), QPointF(960, 540));

    // Typed coordinates put the rectangle's top-left corner on the point.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    // Qt ignores setSelected() on an item that lacks ItemIsSelectable, so the flag has to be set
    // first.
    item->setSelected(true);
    canvas.update_selected_item_position(10, 20);
    // The position equals the typed point because this rectangle starts at (0, 0). One starting at
    // (5, 5) would need the position (5, 15) to put its corner on the same point.
    EXPECT_EQ(item->scenePos(), QPointF(10, 20));
    canvas.setScene(canvas.startup_scene());
}

TEST(GlobalStageCanvas, AnAddedItemIsStampedWithTheDocumentOpenAtThatMoment)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    BirthDocument open{true, 4, QStringLiteral("/cases/alder/exhibit-4.pdf")};
    // Captured by reference, so assigning to the local later changes what the canvas reads. No
    // item may be added once that local is gone.
    canvas.set_birth_document([&open] { return open; });

    auto* born_on_page = new ContainedBox;
    canvas.add_to_canvas(born_on_page, false);
    // Fatal on failure, since the lines below dereference the container.
    ASSERT_NE(born_on_page->container(), nullptr);
    EXPECT_TRUE(born_on_page->container()->is_pdf_item());
    EXPECT_EQ(born_on_page->container()->page_number(), 4);
    EXPECT_EQ(born_on_page->container()->properties.value(QStringLiteral("source_document")).toString(), open.path);

    // Read at each addition: the document closed since stamps nothing.
    open = BirthDocument{};
    auto* born_later = new ContainedBox;
    canvas.add_to_canvas(born_later, false);
    EXPECT_FALSE(born_later->container()->is_pdf_item());
    // The key must be absent altogether; an empty path stored under it would fail here.
    EXPECT_FALSE(born_later->container()->properties.contains(QStringLiteral("source_document")));
    canvas.setScene(canvas.startup_scene());
}

TEST(GlobalStageCanvas, AFailingToolNeverEscapesThePressAndClosesTheBatch)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    PressRouter router;
    canvas.set_mouse_router(&router);

    // A consumed press keeps the gesture's batch open until the release.
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(batch_open());
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_FALSE(batch_open());

    router.throws = true;
    EXPECT_NO_THROW(QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, QPoint(50, 50)));
    EXPECT_EQ(router.presses, 2);
    // Checked before the release: a press that failed starts no gesture, so its batch may not wait
    // for the button to come up.
    EXPECT_FALSE(batch_open());
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    // The router dies before the canvas, so the canvas must let go of it first.
    canvas.set_mouse_router(nullptr);
}

// A press on the slide stays with the canvas whether a tool or an item takes
// it or nothing does: passed up, it reached the main window, where a press on
// a dock seam (one a selection had just moved under the pointer) starts a
// drag of it that the canvas's release never ends.
TEST(GlobalStageCanvas, APressOnTheSlideNeverReachesTheWindowAroundIt)
{
    ShellRegistry shell;
    QWidget window;
    struct Presses : QObject
    {
        int count = 0;
        // Counts what arrives at the window and returns false, so the window still handles the
        // event as usual.
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
    } presses;
    window.installEventFilter(&presses);
    // Owned by the window, which outlives the slide scene below; hence the return to the startup
    // scene at the end.
    auto* canvas = new GlobalStageCanvas(&window);
    canvas->resize(400, 300);
    window.resize(400, 300);
    window.show();
    QGraphicsScene slide;
    canvas->set_scene(&slide);

    // Nothing on the slide takes it, then a tool does.
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    PressRouter router;
    canvas->set_mouse_router(&router);
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    // Proves that the second press really arrived, so the zero below is not the result of a press
    // that went nowhere.
    EXPECT_EQ(router.presses, 1);
    EXPECT_EQ(presses.count, 0);
    canvas->set_mouse_router(nullptr);
    canvas->setScene(canvas->startup_scene());
}

TEST(GlobalStageCanvas, PressesGoToTheTextEditorWhileItHasFocus)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    auto* editor = new QGraphicsTextItem(QStringLiteral("Objection."));
    // Qt makes a text item focusable once it has interaction flags; without them the setFocus() on
    // the editor below would be ignored.
    editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    slide.addItem(editor);
    // Focus is handed down in order: the view, then its scene, then the item that should receive
    // the typing.
    canvas.setFocus();
    slide.setFocus();
    editor->setFocus();
    PressRouter router;
    canvas.set_mouse_router(&router);

    // Given this press, the router would count it and a batch would stay open until the release.
    // Neither may happen while the editor has focus.
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_FALSE(batch_open());
    EXPECT_EQ(router.presses, 0);
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, QPoint(300, 250));
    canvas.set_mouse_router(nullptr);
    canvas.setScene(canvas.startup_scene());
}

TEST(GlobalStageCanvas, DrawingModesTurnMouseTrackingOn)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    ModeManager modes(nullptr);
    canvas.set_mode_manager(&modes);
    struct Case
    {
        ApplicationMode mode;
        bool tracking;
    };
    // The modes alternate, so each step needs a real change: on, off, on again, off again. A
    // canvas that only ever turned tracking on would fail at Callout.
    for (const Case& c : {Case{ApplicationMode::Pen, true}, Case{ApplicationMode::Callout, false},
                          Case{ApplicationMode::Highlight, true}, Case{ApplicationMode::Map, false}}) {
        modes.set_mode(c.mode);
        EXPECT_EQ(canvas.viewport()->hasMouseTracking(), c.tracking) << AppMode::to_string(c.mode).toStdString();
    }
}

// Items that take hover keep the viewport's moves coming in every mode, so
// their cursors show in select mode too, after a drawing mode was left.
TEST(GlobalStageCanvas, HoverItemsKeepTheViewportTrackedOutsideDrawingModes)
{
    GlobalStageCanvas canvas;
    ModeManager modes(nullptr);
    canvas.set_mode_manager(&modes);
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    // Hover is switched on after the slide is already shown, so no later scene switch helps the
    // canvas notice it.
    slide.addRect(QRectF(0, 0, 40, 20))->setAcceptHoverEvents(true);
    // Callout alone turns tracking off, as the test above shows, but must not do so here. Select
    // is entered twice, each time straight from a drawing mode.
    for (ApplicationMode mode : {ApplicationMode::Pen, ApplicationMode::Select, ApplicationMode::Callout,
                                 ApplicationMode::Highlight, ApplicationMode::Select}) {
        modes.set_mode(mode);
        EXPECT_TRUE(canvas.viewport()->hasMouseTracking()) << AppMode::to_string(mode).toStdString();
    }
    canvas.setScene(canvas.startup_scene());
}

TEST(GlobalStageCanvas, RenderLeavesTheWhiteStageOut)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    // Without NoPen the outline would widen the item's bounds, and the image would no longer
    // measure exactly 40 by 20.
    auto* box = slide.addRect(QRectF(0, 0, 40, 20), QPen(Qt::NoPen), QBrush(Qt::red));
    // Moved off the origin to show that the image is cropped to the item. Measured from (0, 0) it
    // would be 140 by 120.
    box->setPos(100, 100);
    const QImage image = canvas.render_to_image();
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::red));

    box->hide();
    // The result is still a valid image of one pixel, not a null one.
    EXPECT_EQ(canvas.render_to_image().size(), QSize(1, 1)); // nothing to paint
    canvas.setScene(canvas.startup_scene());
}

TEST(StageObjectMounter, MountsTopLevelAndSkipsItemsAlreadyInTheScene)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    StageObjectMounter mounter(canvas);

    auto* item = new BoxItem("no-row");
    item->setPos(7, 8);
    mounter.mount("no-row", item); // no stored row: top level, position kept
    EXPECT_EQ(item->scene(), &slide);
    EXPECT_EQ(item->parentItem(), nullptr);
    EXPECT_EQ(item->pos(), QPointF(7, 8));

    // Differs from the first position, so a second mount that placed the item again would show up.
    item->setPos(30, 40);
    mounter.mount("no-row", item); // already there: nothing moves
    EXPECT_EQ(item->pos(), QPointF(30, 40));

    canvas.setScene(nullptr);
    // Can live on the stack because no scene is expected to take it.
    BoxItem stray("stray");
    mounter.mount("stray", &stray); // no scene: nothing
    EXPECT_EQ(stray.scene(), nullptr);
    canvas.setScene(canvas.startup_scene());
}

namespace {

// Q_INTERFACES lets qobject_cast find the navigator behind a QObject pointer, and QObject has to
// stay the first base for moc. The history flag and the signal are independent: a test that
// changes one must see to the other.
class SlideLinks : public QObject, public SlideBackNavigator
{
    Q_OBJECT
    Q_INTERFACES(SlideBackNavigator)
public:
    int backs = 0;
    bool history = false;
    bool can_go_back() const override { return history; }
    // Leaves the history flag as it is, so going back twice in a row works and both calls are
    // counted.
    bool back() override
    {
        ++backs;
        return true;
    }
signals:
    void can_go_back_changed(bool can_go_back);
};

} // namespace

TEST(GlobalStageCanvas, EscapeFollowsSlideLinksBackFirst)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    canvas.show();
    SlideLinks links;
    canvas.attach_slide_link_navigator(&links);
    ASSERT_NE(canvas.slide_link_back_button(), nullptr);
    // Asks for the button's own hidden flag, which does not depend on whether its parents are on
    // screen.
    EXPECT_TRUE(canvas.slide_link_back_button()->isHidden());

    QTest::keyClick(canvas.viewport(), Qt::Key_Escape); // nothing to go back to
    EXPECT_EQ(links.backs, 0);
    // The signal announces the change, but can_go_back() answers from this flag, so both must
    // agree before Escape is pressed.
    links.history = true;
    emit links.can_go_back_changed(true);
    EXPECT_FALSE(canvas.slide_link_back_button()->isHidden());
    EXPECT_EQ(canvas.slide_link_back_button()->pos(), QPoint(12, 12));
    // Sent to the canvas itself, where the earlier Escape went to the viewport.
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_EQ(links.backs, 1);
    canvas.slide_link_back_button()->click();
    EXPECT_EQ(links.backs, 2);
    emit links.can_go_back_changed(false);
    EXPECT_TRUE(canvas.slide_link_back_button()->isHidden());
}

TEST(GlobalStageCanvas, HandlerFailuresAreLoggedRedactedNotPrinted)
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    PressRouter router;
    router.throws = true;
    canvas.set_mouse_router(&router);
    // Capturing starts after the setup, so the text examined comes from the press alone.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    canvas.set_mouse_router(nullptr);
    // Both streams are joined because the test does not care which of them the log uses.
    const QString all = QString::fromStdString(out + err);
    EXPECT_TRUE(all.contains("ERROR")) << all.toStdString();
    EXPECT_TRUE(all.contains("mouse press failed")) << all.toStdString();
    // Looks for the start of the thrown path, the part that holds the account name. A log line
    // that kept just the file name would still pass.
    EXPECT_FALSE(all.contains("/home/someone")) << all.toStdString();
}

#include "test_global_stage_canvas.moc"
