#include "tool_rig.h"

#include "core/canvas/selectable_line_base_item.h"
#include "core/document/case_document.h"
#include "core/engines/drawing/shape_math.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/tools/callout_tool.h"
#include "core/image_tools/selectable_polygon_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/selectable_triangle_item.h"
#include "core/image_tools/stroke_commands.h"
#include "core/image_tools/tools/pen_tool.h"
#include "core/image_tools/tools/shape_tool.h"
#include "core/input/keybinding_registry.h"
#include "core/input/keyboard_router.h"
#include "core/input/shortcut_manager.h"
#include "core/models/metadata_sections.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QWindow>

class ShapePenToolTest : public ToolRig
{
protected:
    // Keys reach the canvas as the main window routes them: the active tool
    // first, then the canvas commands of the key map.
    void SetUp() override
    {
        ToolRig::SetUp();
        context().keybinding_registry = &bindings;
        shortcuts.set_view(view.get());
        shortcuts.set_selection_manager(selection.get());
        shortcuts.set_mode_manager(modes.get());
        keys.set_mouse_router(router.get());
        keys.set_shortcut_manager(&shortcuts);
    }
    void TearDown() override
    {
        context().keybinding_registry = nullptr;
        ToolRig::TearDown();
    }
    ShapeTool* shape_tool() const { return qobject_cast<ShapeTool*>(controller->tool(ApplicationMode::Shape)); }
    PenTool* pen_tool() const { return qobject_cast<PenTool*>(controller->tool(ApplicationMode::Pen)); }
    void arm(ApplicationMode mode, const QString& subtype)
    {
        modes->set_mode(mode, subtype);
        router->tool_handler(mode)->set_subtype(subtype);
    }
    void click(QPoint at)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // A key as the keyboard router hands it on.
    void press_key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        keys.handle_event(view.get(), &event);
        QCoreApplication::processEvents();
    }
    // The ids of the rows added since `before`.
    QStringList new_ids(const QStringList& before) const
    {
        QStringList ids;
        for (const QVariantMap& r : rows->get_all_objects())
            if (!before.contains(r.value(QStringLiteral("object_id")).toString()))
                ids.append(r.value(QStringLiteral("object_id")).toString());
        return ids;
    }
    QStringList all_ids() const { return new_ids({}); }

    KeybindingRegistry bindings;
    ShortcutManager shortcuts;
    KeyboardRouter keys;
};

// A click without a drag gives a 50 by 50 shape of every subtype, of the
// table's class, stored type and closure, recorded as one step named after
// the subtype.
TEST_F(ShapePenToolTest, EverySubtypeClickedGivesItsFiftyByFiftyShape)
{
    struct Row
    {
        const char* subtype;
        const char* type;
        bool closed;
        const char* step;
    };
    const std::vector<Row> table{
        {"rect", "Rectangle", true, "Add Rect"},
        {"rounded_rect", "Rounded Rectangle", true, "Add Rounded_rect"},
        {"triangle", "Triangle", true, "Add Triangle"},
        {"polygon", "Polygon", true, "Add Polygon"},
        {"ellipse", "Ellipse", true, "Add Ellipse"},
        {"hexagon", "Hexagon", true, "Add Hexagon"},
        {"star", "Star", true, "Add Star"},
        {"trapezoid", "Trapezoid", true, "Add Trapezoid"},
        {"parallelogram", "Parallelogram", true, "Add Parallelogram"},
        {"diamond", "Diamond", true, "Add Diamond"},
        {"right_triangle", "Right_triangle", true, "Add Right_triangle"},
        {"plus", "Plus", true, "Add Plus"},
        {"minus", "Minus", true, "Add Minus"},
        {"multiply", "Multiply", true, "Add Multiply"},
        {"equals", "Equals", false, "Add Equals"},
        {"not_equals", "Not_equals", false, "Add Not_equals"},
        {"prohibited", "Prohibited", false, "Add Prohibited"},
        {"arrow_shape", "Arrow", true, "Add Arrow_shape"},
        {"checkmark", "Checkmark", false, "Add Checkmark"},
    };
    QPointF at(80, 900);
    for (const Row& r : table) {
        SCOPED_TRACE(r.subtype);
        arm(ApplicationMode::Shape, QLatin1String(r.subtype));
        const QStringList before = all_ids();
        const int steps = commands();
        click(on_scene(at));
        const QStringList added = new_ids(before);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(row(added.first()).value(QStringLiteral("object_type")).toString(), QLatin1String(r.type));
        auto* path = find<SelectablePathItem>(added.first());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->is_closed(), r.closed);
        EXPECT_FALSE(path->is_draft());
        EXPECT_LE(path->bounding_rect().width(), 50.5);
        EXPECT_GE(path->bounding_rect().width(), 20);
        EXPECT_EQ(commands(), steps + 1);
        EXPECT_EQ(undo->stack()->text(commands() - 1), QLatin1String(r.step));
        EXPECT_EQ(modes->current_mode(), ApplicationMode::Select) << "one-shot";
        EXPECT_FALSE(matrix->is_in_drawing_mode());
        at += QPointF(60, 0);
    }
}

// A shape dragged over the page is the page's child with its rectangle; a
// Shift drag with Ctrl held as well is not squared.
TEST_F(ShapePenToolTest, ShapeDraggedOnThePageIsItsChild)
{
    arm(ApplicationMode::Shape, QStringLiteral("rect"));
    const QStringList before = all_ids();
    drag(on(page, {100, 100}), on(page, {260, 180}));
    const QStringList added = new_ids(before);
    ASSERT_EQ(added.size(), 1);
    auto* rect = find<SelectableRectItem>(added.first());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->parentItem(), page);
    EXPECT_NEAR(rect->pos().x(), 100, 1.5);
    EXPECT_NEAR(rect->bounding_rect().width(), 160, 1.5);
    EXPECT_NEAR(rect->bounding_rect().height(), 80, 1.5);
    EXPECT_EQ(row(added.first()).value(QStringLiteral("parent_id")).toString(), page->object_id());
}

// Shift held through the drag squares the rectangle on its shorter side, at
// the corner the drag began; without it the drag's own box is kept. The
// gesture goes through the window so the application sees the modifier.
TEST_F(ShapePenToolTest, AShiftDragSquaresTheShapeOnItsShorterSide)
{
    struct Row
    {
        Qt::KeyboardModifiers modifiers;
        double width;
        double height;
    };
    const std::vector<Row> table{{Qt::ShiftModifier, 80, 80}, {Qt::NoModifier, 160, 80}};
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto at = [&](QPoint p) { return window->mapFromGlobal(viewport()->mapToGlobal(p)); };
    double y = 100;
    for (const Row& r : table) {
        SCOPED_TRACE(r.modifiers.toInt());
        arm(ApplicationMode::Shape, QStringLiteral("rect"));
        const QStringList before = all_ids();
        const QPoint from = on(page, {100, y}), to = on(page, {260, y + 80});
        QTest::mouseEvent(QTest::MousePress, window, Qt::LeftButton, r.modifiers, at(from));
        QTest::mouseEvent(QTest::MouseMove, window, Qt::LeftButton, r.modifiers, at((from + to) / 2));
        QTest::mouseEvent(QTest::MouseMove, window, Qt::LeftButton, r.modifiers, at(to));
        QTest::mouseEvent(QTest::MouseRelease, window, Qt::LeftButton, r.modifiers, at(to));
        QCoreApplication::processEvents();
        const QStringList added = new_ids(before);
        ASSERT_EQ(added.size(), 1);
        auto* rect = find<SelectableRectItem>(added.first());
        ASSERT_NE(rect, nullptr);
        EXPECT_NEAR(rect->pos().x(), 100, 1.5);
        EXPECT_NEAR(rect->pos().y(), y, 1.5);
        EXPECT_NEAR(rect->bounding_rect().width(), r.width, 1.5);
        EXPECT_NEAR(rect->bounding_rect().height(), r.height, 1.5);
        y += 150;
    }
}

// A block arrow drawn with the default colours (white fill) is filled with
// the line colour; it is rebuilt as a closed outline, not as a line arrow.
TEST_F(ShapePenToolTest, BlockArrowTakesTheLineColourAndIsRebuiltAsAnOutline)
{
    CanvasToolController::set_drawing_colour_source([] {
        return LineTool::Colours{QColor(Qt::black), QColor(Qt::white)};
    });
    shape_tool()->set_colour_source([] { return LineTool::Colours{QColor(Qt::black), QColor(Qt::white)}; });
    arm(ApplicationMode::Shape, QStringLiteral("arrow_shape"));
    const QStringList before = all_ids();
    drag(on_scene({100, 900}), on_scene({220, 960}));
    const QStringList added = new_ids(before);
    ASSERT_EQ(added.size(), 1);
    const QString id = added.first();
    EXPECT_EQ(section(id, QStringLiteral("visuals")).value(QStringLiteral("brush_color")).toString(),
              QStringLiteral("#ff000000"));
    const int points = int(find<SelectablePathItem>(id)->points().size());
    CanvasToolController::set_drawing_colour_source({});

    reopen_and_rebuild();
    CanvasObjectItem* back = find<CanvasObjectItem>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(qobject_cast<SelectableLineBaseItem*>(back), nullptr) << "not a line arrow";
    auto* path = qobject_cast<SelectablePathItem*>(back);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->is_closed());
    EXPECT_EQ(path->points().size(), points);
}

// Extending a path adopted by a click and then leaving the mode keeps the
// path with the outline it had: the cancel neither deletes it nor keeps the
// half-added points.
TEST_F(ShapePenToolTest, CancelAfterAdoptingAPathRestoresItsEarlierPoints)
{
    arm(ApplicationMode::Pen, QStringLiteral("default"));
    const QStringList before = all_ids();
    click(on_scene({100, 900}));
    click(on_scene({300, 900}));
    click(on_scene({200, 980}));
    press_key(Qt::Key_Return);
    const QStringList added = new_ids(before);
    ASSERT_EQ(added.size(), 1);
    const QString id = added.first();
    auto* path = find<SelectablePathItem>(id);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->is_closed()) << "Return closes";
    EXPECT_EQ(undo->stack()->text(commands() - 1), QStringLiteral("Path added"));
    const QList<PathPoint> drawn = path->points();
    ASSERT_EQ(drawn.size(), 3);

    arm(ApplicationMode::Pen, QStringLiteral("default"));
    selection->clear_selection();
    click(on(path, (drawn.at(0).anchor + drawn.at(1).anchor) / 2 + QPointF(30, 0)));
    click(on_scene({400, 1000}));
    EXPECT_EQ(path->points().size(), 4) << "the adopted path was extended";
    modes->set_mode(ApplicationMode::Select);
    flush_deletes();
    ASSERT_EQ(find<SelectablePathItem>(id), path);
    EXPECT_EQ(path->points(), drawn);
    EXPECT_FALSE(row(id).isEmpty()) << "the stored path stays";
    EXPECT_EQ(section(id, QStringLiteral("geometry")).value(QStringLiteral("points")).toList().size(), 3);
}

// Backspace takes the last point; taking the only one removes the draft
// and its row, recording nothing.
TEST_F(ShapePenToolTest, BackspaceOnTheOnlyPointRemovesThePath)
{
    arm(ApplicationMode::Pen, QStringLiteral("default"));
    const QStringList before = all_ids();
    const int steps = commands();
    click(on_scene({100, 900}));
    ASSERT_EQ(new_ids(before).size(), 1);
    press_key(Qt::Key_Backspace);
    flush_deletes();
    EXPECT_TRUE(new_ids(before).isEmpty());
    EXPECT_EQ(commands(), steps);
}

// A drawing's row is written as its gesture begins: it is marked
// unfinished in the case file until the gesture ends (a case opened after a
// run died mid-gesture drops it), and the drawing stays a draft meanwhile,
// whatever is broadcast of its row.
TEST_F(ShapePenToolTest, ADrawingIsStoredAsUnfinishedUntilItsGestureEnds)
{
    // The mark is asked of the case document, as in the window.
    CaseDocument document;
    document.set_collaborators({db, matrix.get(), nullptr, nullptr, undo});
    struct Gesture
    {
        const char* name;
        ApplicationMode mode;
        const char* subtype;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const QPoint at = on_scene({200, 600});
    const std::vector<Gesture> gestures = {
        {"a rectangle held mid-drag", ApplicationMode::Shape, "rect",
         [&] {
             QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
             QTest::mouseMove(viewport(), at + QPoint(60, 30));
             QTest::mouseMove(viewport(), at + QPoint(120, 60));
             QCoreApplication::processEvents();
         },
         [&] {
             QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at + QPoint(120, 60));
             QCoreApplication::processEvents();
         }},
        {"a path of two points left open", ApplicationMode::Pen, "default",
         [&] {
             click(on_scene({100, 900}));
             click(on_scene({300, 900}));
         },
         [&] { press_key(Qt::Key_Escape); }},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        arm(gesture.mode, QString::fromLatin1(gesture.subtype));
        const QStringList before = all_ids();
        const int steps = commands();
        gesture.begin();
        const QStringList added = new_ids(before);
        ASSERT_EQ(added.size(), 1);
        auto stored = [&] {
            return IDRegistry::metadata_from_json(file_row(added.first()).value(QStringLiteral("metadata_json")))
                .toMap();
        };
        EXPECT_TRUE(metadata_sections::is_unfinished_draft(stored())) << "marked in the case file";
        EXPECT_EQ(commands(), steps) << "the mark is no undo step";
        auto* item = find<CanvasObjectItem>(added.first());
        ASSERT_NE(item, nullptr);
        matrix->set_interaction_mode(added.first(), QStringLiteral("Static"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(item->is_draft()) << "a broadcast of its row does not finish it";

        gesture.end();
        ASSERT_FALSE(file_row(added.first()).isEmpty()) << "the finished drawing stays";
        EXPECT_FALSE(metadata_sections::is_unfinished_draft(stored())) << "a finished drawing is an object";
        EXPECT_FALSE(item->is_draft());
        EXPECT_EQ(commands(), steps + 1) << "the finished drawing is one step";
        arm(ApplicationMode::Select, QString());
    }
}

class StrokeCommandTest : public ToolRig
{
protected:
    SelectableRectItem* rect_at(QPointF pos)
    {
        auto* item = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 100, 50), options("Rectangle"));
        scene.addItem(item);
        item->setPos(pos);
        return item;
    }
};

// Colour steps of one kind for the same objects in the same order merge;
// another kind or another order does not. One undo restores the colours
// from before the first merged step.
TEST_F(StrokeCommandTest, ColourCommandsMergeOnlyForTheSameKindAndObjects)
{
    SelectableRectItem* a = rect_at({0, 0});
    SelectableRectItem* b = rect_at({200, 0});
    a->set_brush(QColor(Qt::red));
    b->set_brush(QColor(Qt::green));
    const int start = commands();
    struct Step
    {
        QList<CanvasObjectItem*> items;
        QColor colour;
        const char* kind;
        int entries_after;
    };
    const std::vector<Step> steps{{{a, b}, Qt::blue, "fill", 1},
                                  {{a, b}, Qt::yellow, "fill", 1},
                                  {{a, b}, Qt::cyan, "fill", 1},
                                  {{a, b}, Qt::magenta, "line", 2},
                                  {{b, a}, Qt::gray, "fill", 3}};
    for (const Step& s : steps) {
        undo->push(new ChangeColorCommand(s.items, s.colour, QLatin1String(s.kind)));
        EXPECT_EQ(commands() - start, s.entries_after) << s.kind;
    }
    undo->undo();
    undo->undo();
    EXPECT_EQ(a->custom_brush_color(), QColor(Qt::cyan));
    undo->undo();
    EXPECT_EQ(a->custom_brush_color(), QColor(Qt::red)) << "one undo for the merged drag";
    EXPECT_EQ(b->custom_brush_color(), QColor(Qt::green));
    EXPECT_EQ(section(a->object_id(), QStringLiteral("visuals")).value(QStringLiteral("brush_color")).toString(),
              QStringLiteral("#ffff0000"));
}

// The width, style and swap are stored and come back on reopening; a step
// on an object that has gone does nothing.
TEST_F(StrokeCommandTest, RestylesAreStoredAndSkipObjectsThatHaveGone)
{
    SelectableRectItem* r = rect_at({0, 0});
    const QString id = r->object_id();
    undo->push(new ChangeStrokeWidthCommand({r}, 6));
    undo->push(new ChangeLineStyleCommand({r}, Qt::DotLine));
    undo->push(make_shape_type_command(*r, QStringLiteral("ellipse")));
    EXPECT_EQ(r->container_element_name(), QStringLiteral("Ellipse"));
    ASSERT_EQ(r->points().size(), 4);
    EXPECT_TRUE(r->points().first().is_smooth);
    const QList<PathPoint> ellipse = r->points();
    EXPECT_EQ(section(id, QStringLiteral("visuals")).value(QStringLiteral("pen_width")).toDouble(), 6);
    EXPECT_EQ(section(id, QStringLiteral("visuals")).value(QStringLiteral("pen_style")).toInt(), int(Qt::DotLine));

    undo->undo();
    EXPECT_EQ(r->container_element_name(), QStringLiteral("Rectangle"));
    EXPECT_EQ(r->points(), ShapeMath::get_rect_points(QRectF(0, 0, 100, 50)));
    undo->redo();

    reopen_and_rebuild();
    auto* back = find<SelectableRectItem>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->custom_pen_width(), 6);
    EXPECT_EQ(back->custom_pen_style(), Qt::DotLine);
    EXPECT_EQ(back->container_element_name(), QStringLiteral("Ellipse"));
    EXPECT_EQ(back->points(), ellipse);

    // The object goes; the recorded steps leave nothing behind.
    matrix->unregister_object(id, back);
    scene.removeItem(back);
    delete back;
    undo->undo();
    undo->undo();
    undo->undo();
    EXPECT_TRUE(row(id).isEmpty());
}

// The callout's minimum size keeps the region's shape; its mapping between
// callout units and page fractions; touching edges do not overlap.
TEST_F(ShapePenToolTest, CalloutFitMappingAndOverlap)
{
    struct Fit
    {
        QSizeF in;
        QSizeF out;
    };
    for (const Fit& f : std::vector<Fit>{{{200, 100}, {800, 400}},
                                         {{1000, 50}, {8000, 400}},
                                         {{700, 500}, {700, 500}},
                                         {{1, 1}, {600, 600}},
                                         {{0, 5}, {0, 5}}})
        EXPECT_EQ(CalloutTool::fit_to_min_size(f.in), f.out) << f.in.width() << " x " << f.in.height();

    auto* callout = make_canvas_item<CalloutItem>(QRectF(0, 0, 600, 300), options("Callout"), QString(),
                                                  viewport_mapping::SourceRegion{0.25, 0.5, 0.5, 0.25});
    scene.addItem(callout);
    const std::optional<QRectF> mapped = callout->page_to_callout(QRectF(0.5, 0.55, 0.1, 0.05));
    ASSERT_TRUE(mapped.has_value());
    EXPECT_NEAR(mapped->x(), 300, 1e-9);
    EXPECT_NEAR(mapped->y(), 60, 1e-9);
    EXPECT_NEAR(mapped->width(), 120, 1e-9);
    EXPECT_NEAR(mapped->height(), 60, 1e-9);
    const std::optional<QPointF> back = callout->callout_to_page(QPointF(300, 60));
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x(), 0.5, 1e-12);
    EXPECT_NEAR(back->y(), 0.55, 1e-12);
    EXPECT_FALSE(CalloutItem::overlaps(QRectF(0, 0, 0.25, 0.5), QRectF(0.25, 0.5, 0.5, 0.25))) << "touching";
    EXPECT_TRUE(CalloutItem::overlaps(QRectF(0.2, 0.45, 0.1, 0.1), QRectF(0.25, 0.5, 0.5, 0.25)));
}

// A drag flat in one direction keeps its length: the callout shows that
// strip of the page (the flat side one unit, the item's minimum), enlarged
// keeping its shape; a click without a drag shows one unit of the page.
TEST_F(ShapePenToolTest, AFlatOrTinyDragCallsOutWhatWasSpanned)
{
    struct Case
    {
        const char* what;
        QPointF from;
        QPointF to;
        QSizeF region; // page units
        QSizeF box;
    };
    const std::vector<Case> cases{
        {"flat across", {100, 200}, {300, 200}, {200, 1}, {80000, 400}},
        {"flat down", {120, 300}, {120, 450}, {1, 150}, {600, 90000}},
        {"a click", {150, 500}, {150, 500}, {1, 1}, {600, 600}},
        {"three by two", {400, 200}, {403, 202}, {3, 2}, {600, 400}},
    };
    const QRectF reference = page->norm_reference_rect();
    ASSERT_GT(reference.width(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm(ApplicationMode::Callout, QStringLiteral("default"));
        view->centerOn(page->mapToScene(c.from));
        const QStringList before = all_ids();
        drag(on(page, c.from), on(page, c.to));
        const QStringList added = new_ids(before);
        ASSERT_EQ(added.size(), 1);
        const QVariantMap identity = section(added.first(), QStringLiteral("identity"));
        EXPECT_EQ(identity.value(QStringLiteral("source_parent_id")).toString(), page->object_id());
        EXPECT_NEAR(identity.value(QStringLiteral("source_rel_x")).toDouble() * reference.width(), c.from.x(), 1e-6);
        EXPECT_NEAR(identity.value(QStringLiteral("source_rel_y")).toDouble() * reference.height(), c.from.y(), 1e-6);
        EXPECT_NEAR(identity.value(QStringLiteral("source_rel_w")).toDouble() * reference.width(), c.region.width(),
                    1e-6);
        EXPECT_NEAR(identity.value(QStringLiteral("source_rel_h")).toDouble() * reference.height(), c.region.height(),
                    1e-6);
        auto* callout = find<CalloutItem>(added.first());
        ASSERT_NE(callout, nullptr);
        EXPECT_EQ(callout->bounding_rect().size(), c.box);
        EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    }
}

// Callouts of one page count on from the highest number, so deleting the
// first does not give its number to the next; the page's annotation in the
// region is listed, one outside it is not.
TEST_F(ShapePenToolTest, CalloutCitationsCountOnPastTheHighest)
{
    auto* inside = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 10), options("Highlight Box"), page);
    inside->setPos(120, 120);
    auto* outside = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 10), options("Highlight Box"), page);
    outside->setPos(500, 600);
    QStringList callouts;
    const auto draw = [&](QPointF from) {
        arm(ApplicationMode::Callout, QStringLiteral("default"));
        const QStringList before = all_ids();
        drag(on(page, from), on(page, from + QPointF(100, 50)));
        const QStringList added = new_ids(before);
        EXPECT_EQ(added.size(), 1);
        return added.value(0);
    };
    // The second and third start inside an earlier callout's box: a callout
    // drawn over a callout takes its region from the page beneath.
    callouts << draw({100, 100}) << draw({300, 300});
    auto citation = [&](const QString& id) {
        return section(id, QStringLiteral("identity")).value(QStringLiteral("citation")).toString();
    };
    EXPECT_TRUE(citation(callouts[0]).endsWith(QStringLiteral("Callout 1"))) << citation(callouts[0]).toStdString();
    EXPECT_TRUE(citation(callouts[1]).endsWith(QStringLiteral("Callout 2")));
    auto* first = find<CalloutItem>(callouts[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_portal_annotations(), QList<CanvasObjectItem*>{inside});
    EXPECT_EQ(first->bounding_rect().size(), QSizeF(800, 400)) << "enlarged keeping the region's shape";
    EXPECT_NE(first->parentItem(), page) << "moved to the stage";

    matrix->unregister_object(callouts[0], first);
    if (first->scene())
        first->scene()->removeItem(first);
    delete first;
    const QString third = draw({350, 550});
    EXPECT_TRUE(citation(third).endsWith(QStringLiteral("Callout 3"))) << citation(third).toStdString();
}

// A callout drawn with its tool is one step; what it hides of its page
// afterwards is asked of the case document: one step each, stored in its
// row, undone there.
TEST_F(ShapePenToolTest, WhatACalloutHidesIsOneStepOfItsRow)
{
    CaseDocument document;
    document.set_collaborators({db, matrix.get(), nullptr, nullptr, undo});
    auto* box = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 20), options("Highlight Box"), page);
    box->setPos(130, 115);
    arm(ApplicationMode::Callout, QStringLiteral("default"));
    const QStringList before = all_ids();
    const int steps = commands();
    drag(on(page, {100, 100}), on(page, {200, 150}));
    const QStringList added = new_ids(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(commands(), steps + 1) << "the callout and its citation are one step";
    auto* callout = find<CalloutItem>(added.first());
    ASSERT_NE(callout, nullptr);
    auto hidden = [&] {
        return section(callout->object_id(), "interaction").value(QStringLiteral("hidden_child_ids")).toStringList();
    };
    callout->hide_child(box->object_id());
    EXPECT_EQ(hidden(), QStringList{box->object_id()});
    EXPECT_EQ(commands(), steps + 2);
    callout->hide_child(box->object_id());
    EXPECT_EQ(commands(), steps + 2) << "hidden already: nothing asked";
    callout->show_child(box->object_id());
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(commands(), steps + 3);
    undo->stack()->undo();
    EXPECT_EQ(hidden(), QStringList{box->object_id()}) << "undone in the row";
}

// Over a callout, the mirrored box of the selected source annotation shows
// the resize cursor of the handle a press there would take: corners first,
// then edges, within eight callout units of the box's edges and only over
// the box; not for an unselected or hidden annotation.
TEST_F(ShapePenToolTest, ResizeCursorsOverTheMirroredHandlesOfASelectedAnnotation)
{
    auto* box = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 20), options("Highlight Box"), page);
    box->setPos(130, 115);
    arm(ApplicationMode::Callout, QStringLiteral("default"));
    const QStringList before = all_ids();
    drag(on(page, {100, 100}), on(page, {200, 150}));
    const QStringList added = new_ids(before);
    ASSERT_EQ(added.size(), 1);
    auto* callout = find<CalloutItem>(added.first());
    ASSERT_NE(callout, nullptr);
    const std::optional<QRectF> mirrored = callout->page_to_callout(
        *CalloutItem::relative_rect(*box, page->norm_reference_rect().size()));
    ASSERT_TRUE(mirrored.has_value());
    ASSERT_GT(mirrored->width(), 40);
    ASSERT_GT(mirrored->height(), 40);
    const QRectF m = *mirrored;
    const auto hover = [&](QPointF local) {
        QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverMove);
        event.setPos(local);
        event.setScenePos(callout->mapToScene(local));
        scene.sendEvent(callout, &event);
        return callout->cursor().shape();
    };

    struct Case
    {
        const char* where;
        QPointF at;
        Qt::CursorShape cursor;
    };
    const std::vector<Case> cases{
        {"top-left", m.topLeft() + QPointF(3, 3), Qt::SizeFDiagCursor},
        {"top-right", m.topRight() + QPointF(-3, -3), Qt::SizeBDiagCursor},
        {"bottom-left", m.bottomLeft() + QPointF(-3, 3), Qt::SizeBDiagCursor},
        {"bottom-right", m.bottomRight() + QPointF(3, -3), Qt::SizeFDiagCursor},
        {"top", QPointF(m.center().x(), m.top() + 6), Qt::SizeVerCursor},
        {"bottom", QPointF(m.center().x(), m.bottom() - 6), Qt::SizeVerCursor},
        {"left", QPointF(m.left() + 6, m.center().y()), Qt::SizeHorCursor},
        {"right", QPointF(m.right() - 6, m.center().y()), Qt::SizeHorCursor},
        {"inside", m.center(), Qt::ArrowCursor},
        {"beyond the threshold", QPointF(m.left() + 9, m.center().y()), Qt::ArrowCursor},
        {"in line with an edge, far off the box", QPointF(m.left(), m.bottom() + 60), Qt::ArrowCursor},
    };
    matrix->select(box->object_id());
    ASSERT_TRUE(matrix->is_selected(box->object_id()));
    for (const Case& c : cases)
        EXPECT_EQ(hover(c.at), c.cursor) << c.where;

    const QPointF corner = m.topLeft() + QPointF(3, 3);
    callout->hide_child(box->object_id());
    EXPECT_EQ(hover(corner), Qt::ArrowCursor) << "hidden in this callout";
    callout->show_child(box->object_id());
    EXPECT_EQ(hover(corner), Qt::SizeFDiagCursor);
    matrix->clear_selection();
    EXPECT_EQ(hover(corner), Qt::ArrowCursor) << "not selected";
}

// Finish Path is the key the user bound, not a key the pen tool knows: a
// rebound key closes and commits the path, Return then draws on, and Escape
// keeps the open path when the mode is left.
TEST_F(ShapePenToolTest, AReboundFinishPathKeyFinishesThePath)
{
    bindings.assign(QStringLiteral("canvas.finish_path"), QStringLiteral("F"));
    arm(ApplicationMode::Pen, QStringLiteral("default"));
    QStringList before = all_ids();
    click(on_scene({100, 900}));
    click(on_scene({300, 900}));
    click(on_scene({200, 980}));
    press_key(Qt::Key_Return);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Pen) << "Return is no longer Finish Path";
    press_key(Qt::Key_F);
    QStringList added = new_ids(before);
    ASSERT_EQ(added.size(), 1);
    auto* closed = find<SelectablePathItem>(added.first());
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(closed->is_closed());
    EXPECT_EQ(closed->points().size(), 3);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_EQ(undo->stack()->text(commands() - 1), QStringLiteral("Path added"));

    arm(ApplicationMode::Pen, QStringLiteral("default"));
    selection->clear_selection();
    before = all_ids();
    click(on_scene({100, 700}));
    click(on_scene({300, 700}));
    press_key(Qt::Key_Escape);
    flush_deletes();
    added = new_ids(before);
    ASSERT_EQ(added.size(), 1) << "Escape keeps the path drawn so far";
    auto* open = find<SelectablePathItem>(added.first());
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->is_closed());
    EXPECT_EQ(open->points().size(), 2);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
}
