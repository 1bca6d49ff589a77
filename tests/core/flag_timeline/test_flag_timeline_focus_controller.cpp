/*
 * Exercises the controller that opens a timeline as a full editor in a view and puts the canvas
 * back on leaving. Tests mostly drive it through the mode manager: setting Focus mode and a focus
 * item enters, while another mode or no focus item leaves. Entering hides the other items, adds a
 * backdrop, selects the timeline and fits it to the view's width. The saved transform and
 * visibility must return on exit without a change to what is stored. Keys and double-clicks are
 * sent to a real view, so they pass through the controller before they reach the timeline.
 */
#include "flag_test_fixture.h"

#include "core/flag_timeline/flag_timeline_focus_controller.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QTest>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QUndoStack>

namespace {

// Keeps a shown view, a mode manager and the controller around one timeline. Unlike a test of the
// timeline alone, it needs real widget geometry, because the fitted scale comes from the
// viewport's width.
class FlagTimelineEditorTest : public FlagFixture
{
protected:
    // The controller takes the scene, the mode manager and the view, so these exist before it. The
    // view gets a fixed size and is shown, which gives the viewport a settled width. The timeline
    // stands away from the origin, so a mix-up of item and scene coordinates would show.
    void SetUp() override
    {
        FlagFixture::SetUp();
        undo = &history;
        undo->clear();
        context().undo_manager = undo;
        selection = std::make_unique<SelectionManager>(matrix.get());
        context().selection_manager = selection.get();
        scene.setSceneRect(0, 0, 1920, 1080);
        view = std::make_unique<QGraphicsView>(&scene);
        view->resize(824, 500);
        view->show();
        modes = std::make_unique<ModeManager>();
        editor = std::make_unique<FlagTimelineFocusController>(&scene, modes.get(), view.get());
        line = timeline();
        line->setPos(200, 300);
        line->create_anchor_flag();
    }
    // The controller goes first, while the view, the scene and the mode manager it works with
    // still exist. Commands and deferred deletions follow, and the selection manager is removed
    // from the context before it is destroyed.
    void TearDown() override
    {
        editor.reset();
        undo->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.reset();
        context().selection_manager = nullptr;
        selection.reset();
        context().undo_manager = nullptr;
        FlagFixture::TearDown();
    }

    // Enters the way the program does: the controller is never called here, it reacts to the mode
    // and the focus item.
    void open(FlagTimelineItem* t)
    {
        modes->set_mode(ApplicationMode::Focus);
        modes->set_focus_item(t);
    }
    // Keeps a missing entry apart from a stored false. An item whose visibility was never saved
    // must still have no entry after the editor has hidden and shown it.
    std::optional<bool> stored_visibility(const QString& id) const
    {
        const QVariant v = section(id, QStringLiteral("interaction")).value(QStringLiteral("is_visible"));
        return v.isValid() ? std::optional<bool>(v.toBool()) : std::nullopt;
    }
    // The key goes to the view and not to the timeline, so the result also covers keys that the
    // editor takes although the timeline has no use for them.
    bool send_key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
    // mapFromScene gives viewport pixels, rounded to whole ones, and a view receives its mouse
    // events on the viewport widget, so the event is sent there.
    void double_click_at_scene(const QPointF& scene_point)
    {
        const QPointF at = view->mapFromScene(scene_point);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // The expected scale is the viewport width less the padding, divided by the frame's width in
    // the scene. With 1200 pixels left after the padding, a frame 600 wide would get 2. It reads
    // the current width, so it has to be evaluated again after a resize.
    double fitted_scale(const FlagTimelineItem* t) const
    {
        return (view->viewport()->width() - FlagTimelineFocusController::FIT_PADDING_PX) /
            t->mapRectToScene(t->frame()).width();
    }

    UndoManager history;
    UndoManager* undo = nullptr;
    std::unique_ptr<SelectionManager> selection;
    std::unique_ptr<QGraphicsView> view;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<FlagTimelineFocusController> editor;
    FlagTimelineItem* line = nullptr;
};

} // namespace

TEST_F(FlagTimelineEditorTest, EnteringHidesTheRestForDisplayOnlyFitsTheWidthAndLeavingPutsItBack)
{
    // One box stands beside the timeline and one is its child. Entering hides the first and must
    // leave the second shown, together with the flags. The stored visibility is read before and
    // after to show that the hiding concerns the display and is not saved.
    BoxItem* beside = box(QStringLiteral("Box"), {}, QRectF(0, 0, 50, 50));
    BoxItem* inside = box(QStringLiteral("Box"), {}, QRectF(0, 0, 20, 20));
    inside->setParentItem(line);
    const std::optional<bool> stored_before = stored_visibility(beside->object_id());
    // A scale with a rotation makes the saved transform distinct: the editor has to drop the
    // rotation while open and return the exact transform afterwards.
    view->setTransform(QTransform::fromScale(0.5, 0.5).rotate(10));
    const QTransform before = view->transform();

    open(line);
    ASSERT_TRUE(editor->is_active());
    EXPECT_EQ(editor->timeline(), line);
    EXPECT_EQ(line->edit_mode(), true);
    EXPECT_FALSE(beside->isVisible());
    EXPECT_TRUE(inside->isVisible());
    EXPECT_TRUE(line->flags().first()->isVisible());
    EXPECT_EQ(stored_visibility(beside->object_id()), stored_before);
    ASSERT_NE(editor->backdrop(), nullptr);
    EXPECT_EQ(editor->backdrop()->scene(), &scene);
    // Half a step below the timeline puts the backdrop just behind it. The backdrop also reaches
    // at least 4000 units past the scene on each side, so the slide's edge does not show while
    // editing.
    EXPECT_DOUBLE_EQ(editor->backdrop()->zValue(), line->zValue() - 0.5);
    EXPECT_TRUE(editor->backdrop()->boundingRect().contains(scene.sceneRect().adjusted(-4000, -4000, 4000, 4000)));
    EXPECT_NEAR(view->transform().m11(), fitted_scale(line), 1e-9);
    EXPECT_EQ(view->transform().m12(), 0.0); // the rotation is dropped
    EXPECT_EQ(selection->get_selected_items(), (SelectionManager::ItemList{line}));

    modes->set_mode(ApplicationMode::Select);
    EXPECT_FALSE(editor->is_active());
    EXPECT_TRUE(beside->isVisible());
    EXPECT_FALSE(line->edit_mode());
    EXPECT_EQ(editor->backdrop(), nullptr);
    EXPECT_EQ(view->transform(), before);
    EXPECT_EQ(stored_visibility(beside->object_id()), stored_before);
}

// The palette and the dock take their room after the editor opened: the
// timeline is fitted again, and leaving still gives back the slide's view.
TEST_F(FlagTimelineEditorTest, AResizeWhileOpenFitsAgainAndLeavingRestoresTheSlidesView)
{
    view->setTransform(QTransform::fromScale(0.5, 0.5));
    const QTransform before = view->transform();
    open(line);
    ASSERT_NEAR(view->transform().m11(), fitted_scale(line), 1e-9);
    // The new fit may come a little later than the resize, so the test waits for it. The lambda
    // computes the target anew on each pass, because the viewport's width changes as well.
    view->resize(600, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(view->transform().m11() - fitted_scale(line)) < 1e-9; }));
    modes->set_mode(ApplicationMode::Select);
    EXPECT_EQ(view->transform(), before);
    view->resize(700, 500);
    // Gives a fit that might still be queued the chance to run before the transform is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->transform(), before) << "closed, the editor fits nothing";
}

TEST_F(FlagTimelineEditorTest, AnObjectHiddenBeforeStaysHiddenAndOneDeletedMeanwhileIsSkipped)
{
    // The qualified call uses the plain Qt method, so the box is hidden before the editor opens
    // without going through a setVisible of its own class. On leaving, just the items that the
    // editor itself hid may be shown again.
    BoxItem* hidden = box();
    hidden->QGraphicsItem::setVisible(false);
    BoxItem* doomed = box();
    open(line);
    // Deleted while the editor is open and has it among the hidden items. Leaving must not touch
    // it through an old pointer.
    delete doomed;
    modes->set_focus_item(nullptr);
    EXPECT_FALSE(editor->is_active());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(FlagTimelineEditorTest, FocusingASecondTimelineLeavesTheFirstBeforeEnteringIt)
{
    FlagTimelineItem* second = timeline();
    second->setPos(900, 100);
    open(line);
    ASSERT_FALSE(second->isVisible());
    // The switch comes without a stop in between. The first timeline has to be left in full, with
    // its edit mode off and its backdrop removed, and then it is hidden again like the other items
    // around the second one. Two backdrops here would mean that the first was left behind.
    modes->set_focus_item(second);
    EXPECT_EQ(editor->timeline(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(line->edit_mode());
    EXPECT_TRUE(second->edit_mode());
    int backdrops = 0;
    for (QGraphicsItem* item : scene.items())
        backdrops += dynamic_cast<FlagTimelineBackdrop*>(item) != nullptr;
    EXPECT_EQ(backdrops, 1);
    // After the switch the restore has to cover the first timeline too, as it was hidden when the
    // second was entered.
    modes->set_focus_item(nullptr);
    EXPECT_TRUE(line->isVisible());
}

// Shown larger on the slide than the editor's canvas holds, a timeline is
// still fitted to the canvas's width: it never runs past the canvas's edges.
TEST_F(FlagTimelineEditorTest, ATimelineShownLargeOnTheSlideIsFittedToTheCanvasWidth)
{
    view->setTransform(QTransform::fromScale(6, 6));
    // These two checks set up the case: the frame is no wider than the scene, and the view's scale
    // is above the fitted one. At scale 6 a frame 600 wide takes 3600 pixels, far more than a view
    // of 824, so entering has to shrink it.
    ASSERT_LE(line->mapRectToScene(line->frame()).width(), scene.sceneRect().width());
    ASSERT_LT(fitted_scale(line), 6.0);
    open(line);
    ASSERT_TRUE(editor->is_active());
    EXPECT_NEAR(view->transform().m11(), fitted_scale(line), 1e-9);
    const QRect shown = view->mapFromScene(line->mapRectToScene(line->frame())).boundingRect();
    EXPECT_TRUE(view->viewport()->rect().contains(shown)) << shown.x() << "," << shown.width();
}

TEST_F(FlagTimelineEditorTest, AVeryWideTimelineGetsTheSmallestScale)
{
    // With a view 824 pixels wide the plain fit would be at most 824 / 400000, about 0.002. The
    // controller stops at its lower bound instead.
    line->apply_rect_change(QRectF(0, 0, 400000, FlagTimelineItem::DEFAULT_TL_H));
    open(line);
    EXPECT_DOUBLE_EQ(view->transform().m11(), FlagTimelineFocusController::MIN_FIT_SCALE);
}

TEST_F(FlagTimelineEditorTest, RequestExitWhileIdleChangesNothing)
{
    // The return value tells whether there was an editor to leave. When idle, the call must not
    // reset the mode, so Pen stays. After a real exit the mode is Select and no focus item is
    // left.
    modes->set_mode(ApplicationMode::Pen);
    EXPECT_FALSE(editor->request_exit());
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Pen);

    open(line);
    EXPECT_TRUE(editor->request_exit());
    EXPECT_FALSE(editor->is_active());
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_EQ(modes->focused_item(), nullptr);
}

TEST_F(FlagTimelineEditorTest, TheEditorTakesTheTimelinesKeysAndEscapeLeaves)
{
    open(line);
    EXPECT_TRUE(send_key(Qt::Key_M));
    EXPECT_EQ(line->flags().size(), 2);
    EXPECT_EQ(undo->stack()->count(), 1);
    // Up with no flag selected moves nothing in the editor.
    const QPointF at = line->pos();
    // The timeline itself refuses Up without a selected flag, but the editor still accepts it.
    // Otherwise the press could reach the canvas, where the timeline is the selected item, and
    // move it.
    EXPECT_TRUE(send_key(Qt::Key_Up));
    EXPECT_EQ(line->pos(), at);
    EXPECT_TRUE(send_key(Qt::Key_Escape));
    EXPECT_FALSE(editor->is_active());
    EXPECT_EQ(modes->focused_item(), nullptr);
}

TEST_F(FlagTimelineEditorTest, ADoubleClickOnTheAxisAddsAFlagAndOneOutsideLeavesToThePreviousMode)
{
    modes->set_mode(ApplicationMode::Select);
    open(line);
    // The click at day 3.25 on the axis reaches the timeline and adds a flag. The point at (-100,
    // -100) lies outside the frame and is taken as a wish to leave.
    const double x = line->content_to_local_x(3.25);
    double_click_at_scene(line->mapToScene(QPointF(x, line->axis_y())));
    EXPECT_TRUE(editor->is_active());
    EXPECT_EQ(line->flags().size(), 2);

    double_click_at_scene(line->mapToScene(QPointF(-100, -100)));
    EXPECT_FALSE(editor->is_active());
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_EQ(modes->focused_item(), nullptr);
}

TEST_F(FlagTimelineEditorTest, TheBackdropPaintsTheBackgroundAndAFaintGridWhenAsked)
{
    line->set_background_color(QStringLiteral("#336699"));
    // One backdrop serves both pictures, so it has to read the colour and the grid setting from
    // the timeline when it paints. The exposed rectangle is filled in by hand, as no view does it
    // here.
    FlagTimelineBackdrop backdrop(QRectF(0, 0, 100, 100), line);
    const auto painted = [&backdrop] {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        option.exposedRect = QRectF(0, 0, 100, 100);
        backdrop.paint(&painter, &option, nullptr);
        return image;
    };
    QImage plain = painted();
    EXPECT_EQ(plain.pixelColor(41, 41), QColor(QStringLiteral("#336699")));
    EXPECT_EQ(plain.pixelColor(40, 10), QColor(QStringLiteral("#336699")));
    line->set_grid_enabled(true);
    QImage grid = painted();
    // Pixel (40, 10) lies on a grid line and (41, 41) beside the lines. The first is just required
    // to differ from the background, which leaves the strength of the faint grid open.
    EXPECT_NE(grid.pixelColor(40, 10), QColor(QStringLiteral("#336699")));
    EXPECT_EQ(grid.pixelColor(41, 41), QColor(QStringLiteral("#336699")));
}

TEST_F(FlagTimelineEditorTest, RevealWithAnEmptyIdDoesNothing)
{
    EXPECT_FALSE(reveal_timeline(QString()));
    EXPECT_FALSE(editor->is_active());
}

TEST_F(FlagTimelineEditorTest, RevealOpensTheEditorOfALiveTimelineWithoutASlideSwitchToAskFor)
{
    // The mode manager is in the context just for this call, since revealing opens the editor
    // through it. The false result means that no slide switch was asked for, not that nothing
    // happened: the editor is open afterwards.
    context().mode_manager = modes.get();
    EXPECT_FALSE(reveal_timeline(line->object_id()));
    context().mode_manager = nullptr;
    EXPECT_EQ(editor->timeline(), line);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Focus);
}
