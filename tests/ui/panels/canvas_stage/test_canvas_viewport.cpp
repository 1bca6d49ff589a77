#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/project_object_row_store.h"
#include "core/storage/slide_store.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_object_mounter.h"
#include "ui/panels/canvas_stage/zoom_controller.h"
#include "ui/panels/canvas_stage/zoom_slider.h"
#include "case_on_disk.h"
#include "wait.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

class BoxItem : public CanvasObjectItem
{
public:
    explicit BoxItem(const QString& id = {}, const QRectF& rect = {0, 0, 100, 50}) : CanvasObjectItem(id), m_rect(rect)
    {
    }
    QRectF boundingRect() const override { return m_rect; }

private:
    QRectF m_rect;
};

// A canvas with an exact 1000 x 800 viewport.
// The registry the canvas and its items use, published as the window does.
struct ShellRegistry
{
    MatrixSlideObjects registry;
    ShellRegistry() { context().matrix = &registry; }
    ~ShellRegistry() { context().matrix = nullptr; }
};

struct Fixture
{
    ShellRegistry shell;
    GlobalStageCanvas canvas;
    Fixture()
    {
        canvas.setFrameShape(QFrame::NoFrame);
        canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.resize(1000, 800);
        canvas.show();
        QCoreApplication::processEvents();
    }
    QPointF center() const { return canvas.mapToScene(canvas.viewport()->rect().center()); }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixel = {})
    {
        QWheelEvent event(QPointF(500, 400), canvas.viewport()->mapToGlobal(QPointF(500, 400)), pixel, angle,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.viewport(), &event);
    }
};

// The paints of the canvas' viewport.
class Paints : public QObject
{
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// A slide of thousands of objects costs a frame per paint: a fit of a view
// already fitted and a selection announced unchanged paint nothing, while a
// real change still does.
TEST(CanvasViewport, UnchangedFitsAndSelectionsDoNotRepaint)
{
    Fixture f;
    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    f.canvas.fit_slide_in_view();
    const QTransform fitted = f.canvas.transform();
    Paints paints(f.canvas.viewport());
    f.canvas.viewport()->update();
    WAIT_TRUE(paints.count > 0);
    const int before = paints.count;

    f.canvas.fit_slide_in_view();
    f.canvas.on_selection_changed({});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, before);
    EXPECT_EQ(f.canvas.transform(), fitted);

    f.canvas.on_selection_changed({QStringLiteral("obj_1")});
    WAIT_TRUE(paints.count > before);

    // Zoomed by hand, the fit applies again.
    f.canvas.set_zoom(2.0);
    f.canvas.fit_slide_in_view();
    EXPECT_EQ(f.canvas.transform(), fitted);
    f.canvas.setScene(f.canvas.startup_scene());
}

TEST(CanvasViewport, CtrlWheelZoomsWithinItsClampsAndAnnouncesOnlyChanges)
{
    Fixture f;
    QSignalSpy zoomed(&f.canvas, &GlobalStageCanvas::zoom_changed);
    f.canvas.set_zoom(11.0);
    zoomed.clear();

    f.wheel(QPoint(0, 120), Qt::ControlModifier);
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(zoomed.last().at(0).toDouble(), 12.0);
    f.wheel(QPoint(0, 120), Qt::ControlModifier); // at the top: nothing
    EXPECT_EQ(zoomed.count(), 1);

    f.canvas.set_zoom(0.1);
    zoomed.clear();
    f.wheel(QPoint(0, -120), Qt::ControlModifier);
    EXPECT_EQ(zoomed.count(), 0);
    f.wheel(QPoint(0, 120), Qt::ControlModifier);
    EXPECT_NEAR(f.canvas.zoom_factor(), 0.115, 1e-9);

    // set_zoom with the current factor emits nothing, even when centring.
    zoomed.clear();
    f.canvas.set_zoom(f.canvas.zoom_factor(), true);
    EXPECT_EQ(zoomed.count(), 0);
}

TEST(CanvasViewport, PlainWheelPansAndKeepsTheGrownSceneRect)
{
    Fixture f;
    f.canvas.set_zoom(2.0);
    QSignalSpy zoomed(&f.canvas, &GlobalStageCanvas::zoom_changed);
    const QPointF before = f.center();
    f.wheel(QPoint(-120, 0), Qt::NoModifier); // horizontal only
    EXPECT_EQ(zoomed.count(), 0);
    EXPECT_TRUE(f.canvas.free_pan());
    EXPECT_GT(f.center().x(), before.x());
    EXPECT_NEAR(f.center().y(), before.y(), 0.5);

    const QRectF grown = f.canvas.sceneRect();
    f.canvas.adjust_scene_rect(); // free pan: left alone
    EXPECT_EQ(f.canvas.sceneRect(), grown);
    f.canvas.fit_canvas_in_view();
    f.canvas.adjust_scene_rect(); // the fit cleared free pan: tightened again
    EXPECT_EQ(f.canvas.sceneRect(), QRectF(-10, -10, 1940, 1100));

    // All deltas 0: without Ctrl accepted and nothing happens.
    zoomed.clear();
    f.wheel(QPoint(0, 0), Qt::NoModifier);
    f.wheel(QPoint(0, 0), Qt::ControlModifier);
    EXPECT_EQ(zoomed.count(), 0);
}

TEST(CanvasViewport, FitsFollowTheirArithmetic)
{
    Fixture f;
    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    auto* item = new BoxItem({}, QRectF(0, 0, 1000, 200));
    slide.addItem(item);
    item->setPos(400, 400);
    f.canvas.zoom_to_items({item});
    // 1200 x 400 around the item fitted into 1000 x 800.
    EXPECT_NEAR(f.canvas.zoom_factor(), f.canvas.transform().m11(), 1e-12);
    const QRectF shown = f.canvas.mapToScene(f.canvas.viewport()->rect()).boundingRect();
    // Qt keeps a 2 px frame around a fit; centres land within a pixel.
    const double pixel = 1.0 / f.canvas.zoom_factor();
    EXPECT_NEAR(shown.width(), 1200, 5 * pixel);
    EXPECT_NEAR(f.center().x(), 900, 2 * pixel);
    EXPECT_NEAR(f.center().y(), 500, 2 * pixel);

    f.canvas.fit_height_in_view();
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), (800.0 - 20.0) / 1080.0);
    EXPECT_NEAR(f.center().x(), 960, 2 / f.canvas.zoom_factor());
    EXPECT_NEAR(f.center().y(), 540, 2 / f.canvas.zoom_factor());
    f.canvas.setScene(f.canvas.startup_scene());
}

// A fit made at a zoom whose scroll bars still show is the fit of the room
// the view is left with once they follow the new zoom: the bars go and the
// zoom stays (no fit for the narrower viewport), or a fit that needs a bar
// (the height of a stage wider than the view) is made beside it.
TEST(CanvasViewport, AFitIsMadeForTheRoomTheScrollBarsLeave)
{
    Fixture f;
    f.canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    f.canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    QCoreApplication::processEvents();
    const int bar = f.canvas.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &f.canvas);
    const struct
    {
        const char* name;
        std::function<void()> fit;
        QSize settled;
        double zoom;
    } fits[] = {
        {"the stage", [&] { f.canvas.fit_canvas_in_view(); }, QSize(1000, 800), 996.0 / 1940.0},
        {"the height", [&] { f.canvas.fit_height_in_view(); }, QSize(1000, 800 - bar), (800.0 - bar - 20) / 1080.0},
    };
    for (const auto& fit : fits) {
        SCOPED_TRACE(fit.name);
        f.canvas.set_zoom(1.0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.canvas.verticalScrollBar()->isVisible()) << "1:1 needs the bars";
        fit.fit();
        const double fitted = f.canvas.zoom_factor();
        EXPECT_NEAR(fitted, fit.zoom, 1e-9);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.canvas.viewport()->size(), fit.settled);
        EXPECT_EQ(f.canvas.zoom_factor(), fitted);
        EXPECT_EQ(f.canvas.transform().m11(), fitted);
    }
    f.canvas.setScene(f.canvas.startup_scene());
}

// A canvas made shorter under a slide shown whole (a dock grown below it)
// keeps the whole slide in sight at a smaller zoom and gives the slide's own
// zoom back with the room; the viewport state keeps reporting the slide's
// zoom throughout. A zoom of the user's is left as they set it.
TEST(CanvasViewport, AShorterCanvasKeepsTheWholeSlideInSightAndTheSlidesOwnZoom)
{
    Fixture f;
    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    f.canvas.fit_canvas_in_view();
    const double own = f.canvas.zoom_factor();
    ASSERT_NEAR(own, 996.0 / 1940.0, 1e-9);
    const auto whole_in_sight = [&] {
        const QRect stage = f.canvas.mapFromScene(f.canvas.canvas_rect()).boundingRect();
        return f.canvas.viewport()->rect().adjusted(-1, -1, 1, 1).contains(stage);
    };

    f.canvas.resize(1000, 400);
    QCoreApplication::processEvents();
    EXPECT_NEAR(f.canvas.zoom_factor(), 396.0 / 1100.0, 1e-9);
    EXPECT_TRUE(whole_in_sight());
    EXPECT_DOUBLE_EQ(f.canvas.get_viewport_state().zoom, own) << "the smaller zoom is not the slide's";
    f.canvas.resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), own);
    f.canvas.resize(1400, 1000);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), own) << "never closer than the slide's zoom";
    f.canvas.resize(1000, 800);
    QCoreApplication::processEvents();

    // A stored view shown whole behaves the same; one zoomed closer does not.
    CanvasStateNode stored;
    stored.zoom = 0.4;
    f.canvas.set_viewport_state(stored);
    f.canvas.resize(1000, 300);
    QCoreApplication::processEvents();
    EXPECT_NEAR(f.canvas.zoom_factor(), 296.0 / 1100.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.canvas.get_viewport_state().zoom, 0.4);
    f.canvas.resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 0.4);

    f.canvas.set_zoom(1.5);
    f.canvas.resize(1000, 400);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 1.5);
    EXPECT_DOUBLE_EQ(f.canvas.get_viewport_state().zoom, 1.5);
    f.canvas.setScene(f.canvas.startup_scene());
}

// A pan widens the scene around a slide shown whole: the scroll bars that
// come with it take room from the viewport, but the canvas's room is the
// same, so the slide keeps its zoom and the pan stays where it was taken.
TEST(CanvasViewport, APanOfASlideShownWholeKeepsItsZoomAndGoesTheWholeWay)
{
    Fixture f;
    f.canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    f.canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    f.canvas.fit_canvas_in_view();
    QCoreApplication::processEvents();
    const double own = f.canvas.zoom_factor();
    const QPointF centre = f.canvas.mapToScene(f.canvas.viewport()->rect().center());

    f.canvas.pan_by(-150, -90);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), own);
    const QPointF moved = f.canvas.mapFromScene(centre) - QPointF(f.canvas.viewport()->rect().center());
    EXPECT_LE(moved.x(), -140) << moved.x();
    EXPECT_LE(moved.y(), -80) << moved.y();
    f.canvas.setScene(f.canvas.startup_scene());
}

TEST(CanvasViewport, FocusModeWidensTheSceneRect)
{
    Fixture f;
    ModeManager modes(nullptr);
    f.canvas.set_mode_manager(&modes);
    QObject focused;
    modes.set_focus_item(&focused);
    f.canvas.adjust_scene_rect();
    EXPECT_EQ(f.canvas.sceneRect(), QRectF(-500, -500, 2920, 2080));
    modes.set_focus_item(nullptr);
    f.canvas.adjust_scene_rect();
    EXPECT_EQ(f.canvas.sceneRect(), QRectF(-10, -10, 1940, 1100));
}

TEST(CanvasViewport, RestoringStatesResizesFitsAndMovesTheSlider)
{
    Fixture f;
    ZoomSlider slider;
    ZoomController controller(&f.canvas, &slider);
    QSignalSpy resized(&f.canvas, &GlobalStageCanvas::canvas_resized);

    // The default fits the whole stage, as a case open does: fitting its
    // height (72 %) cut the sides off in a view narrower than the stage.
    f.canvas.set_viewport_state(CanvasStateNode{});
    EXPECT_NEAR(f.canvas.zoom_factor(), 996.0 / 1940.0, 1e-9);
    EXPECT_NEAR(f.center().x(), 960, 2 / f.canvas.zoom_factor());
    EXPECT_NEAR(f.center().y(), 540, 2 / f.canvas.zoom_factor());
    EXPECT_EQ(slider.percent_label()->text(), QStringLiteral("51%"));
    EXPECT_EQ(resized.count(), 0);

    CanvasStateNode small_view;
    small_view.zoom = 1.5;
    small_view.center = QPointF(400, 300);
    small_view.canvas_width = 1280;
    small_view.canvas_height = 720;
    f.canvas.set_viewport_state(small_view);
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(f.canvas.canvas_width(), 1280);
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 1.5);
    EXPECT_NEAR(f.center().x(), 400, 1);
    EXPECT_NEAR(f.center().y(), 300, 1);
    EXPECT_EQ(slider.percent_label()->text(), QStringLiteral("150%"));

    // The stored dictionary form with keys missing: zoom 0 fits the stage.
    f.canvas.set_viewport_state(QVariantMap{{"canvas_width", 1280}, {"canvas_height", 720}});
    EXPECT_NEAR(f.canvas.zoom_factor(), 996.0 / 1300.0, 1e-9);
}

TEST(CanvasViewport, HiddenStageStateSwitchesToPageViewerUnlessABatchRuns)
{
    Fixture f;
    ModeStageManager stage(nullptr, StageMode::Canvas);
    f.canvas.set_stage_manager(&stage);
    CanvasStateNode hidden;
    hidden.zoom = 2.0;
    hidden.canvas_visible = false;
    f.canvas.set_viewport_state(hidden);
    EXPECT_EQ(stage.current_mode(), StageMode::PageViewer);
    EXPECT_FALSE(f.canvas.get_viewport_state().canvas_visible);
    // With no stored zoom the page viewer fits the height, as an open does.
    hidden.zoom = 0;
    f.canvas.set_viewport_state(hidden);
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 780.0 / 1080.0);
    f.canvas.set_stage_manager(nullptr);
}

TEST(CanvasViewport, SliderDrivesTheViewAndButtonsStepByTen)
{
    Fixture f;
    ZoomSlider slider;
    ZoomController controller(&f.canvas, &slider);
    slider.slider()->setValue(150);
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 5.5);
    controller.zoom_out();
    EXPECT_EQ(slider.value(), 140);
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 1.0 + 9.0 * 0.4);
    slider.slider()->setValue(0);
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 0.1);
}

// The per cent reads whole at its 11 px size, up to the largest factor, and
// at its least the widget keeps the slider some room between its buttons.
TEST(CanvasViewport, ThePercentReadsWholeUpToTheLargestFactor)
{
    ZoomSlider slider;
    auto* label = slider.findChild<QLabel*>(QStringLiteral("ZoomPercentLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().pixelSize(), 11);
    EXPECT_EQ(slider.layout()->spacing(), 2);
    slider.set_zoom(10.0);
    EXPECT_EQ(label->text(), QStringLiteral("1000%"));
    slider.resize(slider.minimumWidth(), 30);
    slider.show();
    QCoreApplication::processEvents();
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    EXPECT_GE(label->minimumWidth(), 35);
    EXPECT_GE(slider.slider()->width(), 50) << "the slider keeps room to be dragged";
}

TEST(CanvasViewport, PerSlideViewportSurvivesReopeningTheCase)
{
    QTemporaryDir dir;
    QString file;
    CanvasStateNode saved;
    {
        DatabaseManager manager(dir.filePath("state"));
        file = manager.create_case_project("Viewport", dir.path());
        manager.open_project(file);
        Fixture f;
        QGraphicsScene slide_a, slide_b;
        f.canvas.set_scene(&slide_a);
        f.canvas.set_zoom(2.0);
        f.canvas.centerOn(QPointF(700, 420));
        saved = f.canvas.get_viewport_state();
        SlideRecord record;
        record.state_json = saved.to_json_text();
        manager.slides().save_slide("slide-a", record);

        // Another slide shown in between, then slide A applied again.
        f.canvas.set_scene(&slide_b);
        f.canvas.fit_height_in_view();
        f.canvas.set_scene(&slide_a);
        f.canvas.set_viewport_state(CanvasStateNode::from_json_text(record.state_json));
        EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 2.0);
        EXPECT_NEAR(f.center().x(), saved.center.x(), 1);
        EXPECT_NEAR(f.center().y(), saved.center.y(), 1);
        f.canvas.setScene(f.canvas.startup_scene());
        manager.save_now();
        manager.close_project();
    }
    DatabaseManager reopened(dir.filePath("state"));
    reopened.open_project(file);
    const QVariantList slides = reopened.slides().get_ordered_slides();
    ASSERT_EQ(slides.size(), 1);
    const CanvasStateNode stored = CanvasStateNode::from_json_text(
        slides.first().toMap().value("state_json").toString());
    EXPECT_EQ(stored, saved);

    Fixture f;
    QGraphicsScene slide_a;
    f.canvas.set_scene(&slide_a);
    f.canvas.set_viewport_state(stored);
    EXPECT_DOUBLE_EQ(f.canvas.zoom_factor(), 2.0);
    EXPECT_NEAR(f.center().x(), 700, 1);
    EXPECT_NEAR(f.center().y(), 420, 1);
    f.canvas.setScene(f.canvas.startup_scene());
    reopened.close_project();
}

TEST(StageObjectMounter, StoredParentPositionAndAnnotationLift)
{
    CaseOnDisk disk(QStringLiteral("Mount"));
    ASSERT_TRUE(disk.is_valid());
    DatabaseManager& manager = disk.db();
    ProjectObjectRowStore rows(manager.core());
    Fixture f;
    IDRegistry& ids = f.shell.registry.ids();
    ids.set_store(&rows);
    manager.objects().update_object("page-1", {{"object_type", "PDF"}, {"z_index", 1}});
    manager.objects().update_object(
        "note-1",
        {{"object_type", "Callout"}, {"parent_id", "page-1"}, {"rel_x", 12.5}, {"rel_y", 30}, {"z_index", 4}});
    manager.objects().update_object(
        "gone-1", {{"object_type", "Callout"}, {"parent_id", "dead-page"}, {"rel_x", 5}, {"rel_y", 6}, {"z_index", 2}});

    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    StageObjectMounter mounter(f.canvas, &f.shell.registry);
    auto* page = new BoxItem("page-1", QRectF(0, 0, 612, 792));
    slide.addItem(page);
    page->setPos(100, 50);
    ids.register_object("page-1", nullptr, page);

    auto* note = new BoxItem("note-1");
    note->set_entity_type("ANNOTATION");
    mounter.mount("note-1", note);
    EXPECT_EQ(note->parentItem(), page);
    EXPECT_EQ(note->pos(), QPointF(12.5, 30));
    EXPECT_DOUBLE_EQ(note->zValue(), 14.0);

    auto* orphan = new BoxItem("gone-1");
    mounter.mount("gone-1", orphan); // parent not alive: top level
    EXPECT_EQ(orphan->parentItem(), nullptr);
    EXPECT_EQ(orphan->scene(), &slide);
    EXPECT_EQ(orphan->pos(), QPointF(5, 6));
    EXPECT_DOUBLE_EQ(orphan->zValue(), 2.0);

    ids.unregister("page-1", page);
    ids.set_store(nullptr);
    f.canvas.setScene(f.canvas.startup_scene());
    manager.close_project();
}

TEST(CanvasViewport, FocusRefitIsDeferredAndCollapsed)
{
    Fixture f;
    ModeManager modes(nullptr);
    f.canvas.set_mode_manager(&modes);
    QGraphicsScene slide;
    f.canvas.set_scene(&slide);
    auto* page = new BoxItem("page", QRectF(0, 0, 612, 792));
    slide.addItem(page);
    f.canvas.refit_focused_item(); // nothing focused: nothing
    modes.set_focus_item(page);
    QSignalSpy zoomed(&f.canvas, &GlobalStageCanvas::zoom_changed);
    f.canvas.refit_focused_item();
    f.canvas.refit_focused_item();
    f.canvas.resize(1000, 700); // the resize asks again while one is pending
    EXPECT_EQ(zoomed.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(zoomed.count(), 1);
    // 612 x 792 grown by 61.2 on every side, fitted into the viewport height.
    EXPECT_NEAR(f.canvas.zoom_factor(), (700.0 - 4) / (792 + 2 * 61.2), 0.01);
    modes.set_focus_item(nullptr);
    f.canvas.setScene(f.canvas.startup_scene());
}
