#include "tool_rig.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/transform_service.h"
#include "core/image_tools/tools/reset_all_drawing_tools.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/registries/ui_registry.h"

#include <QSignalSpy>

namespace {

void expect_near(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1.0) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1.0) << what;
}

} // namespace

class HighlightToolTest : public ToolRig
{
};

// The main road: a highlight dragged over page 2 is the page's child, stored
// at once, one undo step, undone and redone with its row, and back after
// the case is reopened.
TEST_F(HighlightToolTest, HighlightOnPageTwoIsStoredUndoableAndComesBack)
{
    modes->set_mode(ApplicationMode::Highlight);
    ASSERT_EQ(router->active_tool(), ApplicationMode::Highlight);
    const int before = commands();

    drag(on(page, {100, 100}), on(page, {300, 160}));

    const QList<SelectableHighlightItem*> boxes = highlights_on(page);
    ASSERT_EQ(boxes.size(), 1);
    QPointer<SelectableHighlightItem> box = boxes.first();
    const QString id = box->object_id();
    const QString page_id = page->object_id();
    expect_near(box->pos(), {100, 100}, "position on the page");
    EXPECT_NEAR(box->rect().width(), 200, 1.0);
    EXPECT_NEAR(box->rect().height(), 60, 1.0);
    EXPECT_FALSE(box->is_draft());
    EXPECT_EQ(box->pdf_page_id(), page->pdf_page_id());

    // One command per gesture, and the one-shot tool handed back to select.
    EXPECT_EQ(commands(), before + 1);
    EXPECT_EQ(undo->stack()->text(commands() - 1), QStringLiteral("Add Highlight Box"));
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_FALSE(highlight_tool()->drawing);
    EXPECT_FALSE(matrix->is_batch_updating());
    EXPECT_FALSE(matrix->is_in_drawing_mode());
    EXPECT_TRUE(matrix->is_selected(id));

    // Stored at once, under the page.
    EXPECT_EQ(row(id).value(QStringLiteral("parent_id")).toString(), page_id);
    EXPECT_EQ(section(id, QStringLiteral("hierarchy")).value(QStringLiteral("parent_id")).toString(), page_id);
    EXPECT_FALSE(section(id, QStringLiteral("hierarchy")).value(QStringLiteral("is_stage_object")).toBool());
    const QVariantMap identity = section(id, QStringLiteral("identity"));
    EXPECT_EQ(identity.value(QStringLiteral("pdf_page_id")).toString(), page->pdf_page_id());
    EXPECT_EQ(identity.value(QStringLiteral("pdf_book_id")).toString(), page->pdf_book_id());
    EXPECT_EQ(identity.value(QStringLiteral("page_num")).toInt(), 1);
    EXPECT_EQ(section(id, QStringLiteral("visuals")).value(QStringLiteral("brush_color")).toString(),
              QStringLiteral("#ffffff00"));
    EXPECT_EQ(highlight_rows(), QStringList{id});

    undo->undo();
    EXPECT_TRUE(highlights_on(page).isEmpty());
    EXPECT_TRUE(row(id).isEmpty());
    undo->redo();
    ASSERT_EQ(highlights_on(page).size(), 1);
    EXPECT_EQ(row(id).value(QStringLiteral("parent_id")).toString(), page_id);

    undo->clear();
    reopen_and_rebuild();
    auto* again = find<SelectableHighlightItem>(id);
    ASSERT_NE(again, nullptr);
    auto* parent_page = dynamic_cast<SelectablePDFItem*>(again->parentItem());
    ASSERT_NE(parent_page, nullptr);
    EXPECT_EQ(parent_page->object_id(), page_id);
    expect_near(again->pos(), {100, 100}, "position after reopen");
    EXPECT_NEAR(again->rect().width(), 200, 1.0);
    EXPECT_NEAR(again->rect().height(), 60, 1.0);
    page = nullptr;
}

// Drags in every direction keep the press point as the fixed corner; a
// click without a drag stores nothing and leaves the tool armed.
TEST_F(HighlightToolTest, BoxSpansFromThePressPointInEveryDirection)
{
    struct Case
    {
        QPointF from, to, pos;
        QSizeF size;
    };
    const Case cases[] = {
        {{100, 100}, {200, 150}, {100, 100}, {100, 50}},
        {{400, 300}, {300, 250}, {300, 250}, {100, 50}},
        {{100, 500}, {180, 420}, {100, 420}, {80, 80}},
    };
    for (const Case& c : cases) {
        modes->set_mode(ApplicationMode::Highlight);
        const int before = commands();
        drag(on(page, c.from), on(page, c.to));
        ASSERT_EQ(commands(), before + 1);
        SelectableHighlightItem* box = highlights_on(page).last();
        expect_near(box->pos(), c.pos, "top-left follows the pointer");
        EXPECT_NEAR(box->rect().width(), c.size.width(), 1.0);
        EXPECT_NEAR(box->rect().height(), c.size.height(), 1.0);
    }

    modes->set_mode(ApplicationMode::Highlight);
    const int before = commands();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on(page, {450, 700}));
    QCoreApplication::processEvents();
    flush_deletes();
    EXPECT_EQ(commands(), before);
    EXPECT_EQ(highlights_on(page).size(), 3);
    EXPECT_EQ(highlight_rows().size(), 3);
    EXPECT_FALSE(highlight_tool()->drawing);
    EXPECT_FALSE(matrix->is_in_drawing_mode());
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Highlight);
}

// A gesture that is abandoned leaves neither a row nor an undo command.
TEST_F(HighlightToolTest, CancelledGestureLeavesNoRowAndNoCommand)
{
    modes->set_mode(ApplicationMode::Highlight);
    const int before = commands();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, on(page, {50, 50}));
    QTest::mouseMove(viewport(), on(page, {150, 120}));
    QPointer<SelectableHighlightItem> draft = highlight_tool()->current_highlight_box;
    ASSERT_TRUE(draft);
    const QString id = draft->object_id();
    EXPECT_TRUE(draft->is_draft());
    EXPECT_FALSE(row(id).isEmpty()); // the draft is stored while drawn

    // Another tool is picked mid-gesture (once the press's batch is over).
    matrix->end_batch_update();
    modes->set_mode(ApplicationMode::Pen);
    flush_deletes();
    EXPECT_FALSE(highlight_tool()->drawing);
    EXPECT_FALSE(draft);
    EXPECT_TRUE(row(id).isEmpty());
    EXPECT_TRUE(highlights_on(page).isEmpty());
    EXPECT_FALSE(matrix->is_in_drawing_mode());

    // The release that still arrives records nothing.
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, on(page, {150, 120}));
    EXPECT_EQ(commands(), before);
    EXPECT_TRUE(highlight_rows().isEmpty());
}

// A press while a box is still open (its release was lost) drops that box:
// exactly one row and one command for the gesture that is finished.
TEST_F(HighlightToolTest, LostReleaseDoesNotLeaveAnOrphanBox)
{
    modes->set_mode(ApplicationMode::Highlight);
    const int before = commands();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, on(page, {50, 50}));
    QTest::mouseMove(viewport(), on(page, {150, 120}));
    const QString lost = highlight_tool()->current_highlight_box->object_id();
    matrix->end_batch_update();

    drag(on(page, {200, 200}), on(page, {260, 240}));
    flush_deletes();
    EXPECT_TRUE(row(lost).isEmpty());
    EXPECT_EQ(highlights_on(page).size(), 1);
    EXPECT_EQ(highlight_rows().size(), 1);
    EXPECT_EQ(commands(), before + 1);
}

// One-shot after a plain pick, persistent after the menu's double click;
// a right click ends the persistence without leaving the mode.
TEST_F(HighlightToolTest, PersistentModeDrawsUntilRightClick)
{
    modes->set_mode(ApplicationMode::Highlight);
    ASSERT_TRUE(router->set_tool_persistent(ApplicationMode::Highlight));
    const int before = commands();
    for (int i = 0; i < 3; ++i) {
        drag(on_scene({250.0 + 60 * i, 700}), on_scene({290.0 + 60 * i, 740}));
        EXPECT_EQ(modes->current_mode(), ApplicationMode::Highlight) << i;
    }
    EXPECT_EQ(commands(), before + 3);
    // Drawn on the stage: top-level objects with no stored parent.
    QList<SelectableHighlightItem*> on_stage;
    for (QGraphicsItem* item : scene.items())
        if (auto* box = dynamic_cast<SelectableHighlightItem*>(item); box && !box->parentItem())
            on_stage.append(box);
    ASSERT_EQ(on_stage.size(), 3);
    for (SelectableHighlightItem* box : on_stage) {
        EXPECT_TRUE(row(box->object_id()).value(QStringLiteral("parent_id")).toString().isEmpty());
        EXPECT_NEAR(box->rect().width(), 40, 1.0);
    }

    right_click(on_scene({300, 300}));
    EXPECT_FALSE(highlight_tool()->is_persistent);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Highlight); // refused inside the press's batch
    EXPECT_EQ(commands(), before + 3);

    drag(on_scene({450, 700}), on_scene({490, 740}));
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_EQ(commands(), before + 4);
}

// Without an undo manager the box is still stored and the one-shot tool
// still returns to select once the view's batch is closed.
TEST_F(HighlightToolTest, WithoutUndoManagerTheToolStillReturnsToSelect)
{
    highlight_tool()->undo_manager = nullptr;
    modes->set_mode(ApplicationMode::Highlight);
    const int before = commands();
    drag(on(page, {100, 100}), on(page, {200, 150}));
    EXPECT_EQ(commands(), before);
    ASSERT_EQ(highlights_on(page).size(), 1);
    EXPECT_TRUE(matrix->is_selected(highlights_on(page).first()->object_id()));
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
}

// A press on a shown resize handle is left to the object.
TEST_F(HighlightToolTest, PressOnAResizeHandleStartsNoBox)
{
    modes->set_mode(ApplicationMode::Highlight);
    drag(on(page, {100, 100}), on(page, {300, 200}));
    SelectableHighlightItem* box = highlights_on(page).first();
    modes->set_mode(ApplicationMode::Highlight);
    box->create_handles();
    box->show_handles();
    ASSERT_TRUE(box->handles_visible());
    ASSERT_FALSE(box->handles().is_empty());
    const QRectF handle = box->handles().rect(ItemHandle::Bottom).value();
    const int before = commands();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, on(box, handle.center()));
    EXPECT_FALSE(highlight_tool()->drawing);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, on(box, handle.center()));
    EXPECT_EQ(commands(), before);
    EXPECT_EQ(highlights_on(page).size(), 1);
}

// A double click deletes the highlight under the pointer as one step;
// nothing happens in focus mode.
TEST_F(HighlightToolTest, DoubleClickDeletesTheHighlightUnderThePointer)
{
    modes->set_mode(ApplicationMode::Highlight);
    drag(on(page, {100, 100}), on(page, {300, 200}));
    const QString id = highlights_on(page).first()->object_id();
    modes->set_mode(ApplicationMode::Highlight);
    const QPoint inside = on(page, {200, 150});

    modes->set_focus_item(page);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inside);
    QCoreApplication::processEvents();
    EXPECT_FALSE(row(id).isEmpty());
    modes->set_focus_item(nullptr);

    const int before = commands();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(inside), viewport()->mapToGlobal(QPointF(inside)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &dbl);
    EXPECT_EQ(commands(), before + 1);
    EXPECT_EQ(undo->stack()->text(commands() - 1), QStringLiteral("Delete Highlight Box"));
    EXPECT_TRUE(row(id).isEmpty());
    undo->undo();
    EXPECT_FALSE(row(id).isEmpty());
}

// Hovering between gestures shows a hidden page's annotations for the
// moment; moving off every page withdraws that and re-renders the pages.
TEST_F(HighlightToolTest, HoverPreviewShowsHiddenAnnotationsOnlyWhileOverThePage)
{
    PDFPagesRegistry* pages = annotations->registry();
    ASSERT_NE(pages, nullptr);
    const QString page_id = page->pdf_page_id();
    annotations->set_page_visibility(page_id, false);
    modes->set_mode(ApplicationMode::Highlight);
    matrix->set_in_drawing_mode(false);
    QSignalSpy redraw(matrix.get(), &MatrixSlideObjects::pdf_page_redraw_requested);

    QTest::mouseMove(viewport(), on(page, {100, 100}));
    EXPECT_TRUE(pages->temporary_override_ids().contains(page_id));
    redraw.clear();
    QTest::mouseMove(viewport(), on_scene({20, 900}));
    EXPECT_FALSE(pages->temporary_override_ids().contains(page_id));
    EXPECT_GE(redraw.count(), 1);

    // Not while a stroke is drawn, and never for the callout tool.
    matrix->set_in_drawing_mode(true);
    QTest::mouseMove(viewport(), on(page, {100, 100}));
    EXPECT_FALSE(pages->temporary_override_ids().contains(page_id));
    annotations->set_page_visibility(page_id, true);
}

// Registration: the highlight tool stands under its mode name and the
// controller lists what it built.
TEST_F(HighlightToolTest, ControllerRegistersTheBuiltTools)
{
    EXPECT_EQ(router->tool_handler(ApplicationMode::Highlight), controller->tool(ApplicationMode::Highlight));
    EXPECT_TRUE(controller->tool_keys().contains(ApplicationMode::Highlight));
    EXPECT_EQ(highlight_tool()->get_tool_mode(), ApplicationMode::Highlight);
    EXPECT_EQ(highlight_tool()->canvas, view.get());
    EXPECT_EQ(router->tool_handler(ApplicationMode::Hand), nullptr);
    // Picking the tool again through the router makes it one-shot.
    ASSERT_TRUE(router->set_tool_persistent(ApplicationMode::Highlight));
    router->tool_handler(ApplicationMode::Highlight)->reset_persistence();
    EXPECT_FALSE(highlight_tool()->is_persistent);
    // Every drawing tool stands under its mode; the moves of the drafts of
    // those that draw boxes and lines reach the view as its items' moves.
    const struct
    {
        ApplicationMode mode;
        bool relayed;
    } tools[] = {{ApplicationMode::Highlight, true}, {ApplicationMode::Callout, true}, {ApplicationMode::Line, true},
                 {ApplicationMode::Shape, true},     {ApplicationMode::Pen, false},    {ApplicationMode::Text, false}};
    QSignalSpy moved(view.get(), &GlobalStageCanvas::item_position_changed);
    for (const auto& t : tools) {
        SCOPED_TRACE(AppMode::to_string(t.mode).toStdString());
        ToolHandler* handler = controller->tool(t.mode);
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(router->tool_handler(t.mode), handler);
        EXPECT_TRUE(controller->tool_keys().contains(t.mode));
        if (!t.relayed)
            continue;
        auto* tool = qobject_cast<BaseTool*>(handler);
        ASSERT_NE(tool, nullptr);
        const int before = moved.count();
        emit tool->item_position_changed(nullptr, 3.0, 4.0);
        ASSERT_EQ(moved.count(), before + 1);
        EXPECT_EQ(moved.last().at(1).toDouble(), 3.0);
        EXPECT_EQ(moved.last().at(2).toDouble(), 4.0);
    }
    if (ToolHandler* select = controller->tool(ApplicationMode::Select)) {
        EXPECT_EQ(router->tool_handler(ApplicationMode::Focus), select);
        EXPECT_EQ(router->tool_handler(ApplicationMode::Paintbrush), select);
    }
}

// With a text-bearing object selected, a press toggles its text highlight in
// the text colour; no box is drawn and nothing is recorded.
TEST_F(HighlightToolTest, TextContextTogglesTheTextHighlightInsteadOfDrawing)
{
    BoxItem* text = box(QStringLiteral("Text Box"), {}, QRectF(0, 0, 120, 60));
    text->setPos(250, 300);
    text->is_highlightable = true;
    ui.set_text_context(true);
    modes->set_mode(ApplicationMode::Highlight);
    const int before = commands();

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on(text, {60, 30}));
    EXPECT_TRUE(text->is_text_highlighted());
    EXPECT_EQ(text->brush().color(), QColor(QStringLiteral("#ffff00")));
    EXPECT_TRUE(matrix->is_selected(text->object_id()));
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Highlight);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on(text, {60, 30}));
    EXPECT_FALSE(text->is_text_highlighted());
    EXPECT_FALSE(highlight_tool()->drawing);
    EXPECT_EQ(commands(), before);
    EXPECT_TRUE(highlight_rows().isEmpty());
    ui.set_text_context(false);
}

// The global reset: back to select, every idle tool one-shot; a gesture in
// progress ends through the mode change, leaving nothing stored.
TEST_F(HighlightToolTest, GlobalResetReturnsToSelectAndEndsPersistence)
{
    modes->set_mode(ApplicationMode::Highlight);
    ASSERT_TRUE(router->set_tool_persistent(ApplicationMode::Highlight));
    reset_all_drawing_tools();
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_FALSE(highlight_tool()->is_persistent);

    modes->set_mode(ApplicationMode::Highlight);
    highlight_tool()->is_persistent = true;
    QTest::mousePress(viewport(), Qt::LeftButton, {}, on(page, {50, 50}));
    QTest::mouseMove(viewport(), on(page, {120, 90}));
    matrix->end_batch_update();
    reset_all_drawing_tools();
    flush_deletes();
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_FALSE(highlight_tool()->drawing);
    EXPECT_FALSE(highlight_tool()->is_persistent);
    EXPECT_TRUE(highlight_rows().isEmpty());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, on(page, {120, 90}));
    EXPECT_TRUE(highlight_rows().isEmpty());
}

// Which object a new drawing goes under, by what lies beneath the pointer.
TEST_F(HighlightToolTest, TargetParentFollowsWhatIsUnderThePointer)
{
    HighlightTool* tool = highlight_tool();
    BoxItem* image = box(QStringLiteral("Image"), {}, QRectF(0, 0, 100, 100));
    image->setPos(200, 300); // on the stage, beside the page
    BoxItem* note = box(QStringLiteral("Text Box"), {}, QRectF(0, 0, 100, 100));
    note->setParentItem(page);
    note->setPos(300, 300);
    BoxItem* hidden = box(QStringLiteral("Image"), {}, QRectF(0, 0, 100, 100));
    hidden->setParentItem(page);
    hidden->setPos(100, 500);
    hidden->setVisible(false);

    struct Case
    {
        const char* what;
        QPointF scene_point;
        QGraphicsItem* expected;
    };
    const Case cases[] = {
        {"empty stage", {50, 950}, view->canvas_item()},
        {"an image takes children", image->mapToScene(50, 50), image},
        {"an annotation does not: its page does", note->mapToScene(50, 50), page},
        {"a hidden object is passed over", hidden->mapToScene(50, 50), page},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tool->get_target_parent(c.scene_point, view.get()), c.expected) << c.what;

    // Focus mode: the focused object takes every drawing.
    modes->set_focus_item(image);
    EXPECT_EQ(tool->get_target_parent(note->mapToScene(50, 50), view.get()), image);
    modes->set_focus_item(nullptr);

    // Drawn over the image: its child, in its coordinates.
    modes->set_mode(ApplicationMode::Highlight);
    drag(on(image, {10, 10}), on(image, {60, 40}));
    ASSERT_EQ(highlights_on(image).size(), 1);
    expect_near(highlights_on(image).first()->pos(), {10, 10}, "position in the image");
    const QString id = highlights_on(image).first()->object_id();
    EXPECT_EQ(row(id).value(QStringLiteral("parent_id")).toString(), image->object_id());
}

// In select mode the router hands presses to the selection tool: a click on
// the drawn highlight picks it, a click on empty stage drops the selection.
TEST_F(HighlightToolTest, SelectModePressesReachTheSelectionTool)
{
    if (!controller->tool(ApplicationMode::Select))
        GTEST_SKIP() << "the selection tool is not built";
    modes->set_mode(ApplicationMode::Highlight);
    drag(on(page, {100, 100}), on(page, {300, 200}));
    const QString id = highlights_on(page).first()->object_id();
    ASSERT_EQ(modes->current_mode(), ApplicationMode::Select);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on_scene({250, 950}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(matrix->is_selected(id));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on(page, {200, 150}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(matrix->is_selected(id));
    EXPECT_FALSE(matrix->is_batch_updating());
}

// A right click during a drag, just after it, or once the box has settled,
// followed by more clicks on the canvas: the box keeps its size on screen,
// in the file and after the case is reopened.
struct RightClickCase
{
    const char* what;
    bool on_page;
    enum class When { DuringTheDrag, JustAfter, OnceSettled } when;
};

void PrintTo(const RightClickCase& c, std::ostream* out) { *out << c.what; }

class HighlightRightClick : public HighlightToolTest, public ::testing::WithParamInterface<RightClickCase>
{
};

TEST_P(HighlightRightClick, NeverLosesOrShrinksTheHighlight)
{
    const RightClickCase& c = GetParam();
    const QPointF from = c.on_page ? page->mapToScene(100, 100) : QPointF(250, 700);
    const QPointF to = from + QPointF(120, 50);
    const QPoint empty = on_scene({60, 950});
    modes->set_mode(ApplicationMode::Highlight);

    QTest::mousePress(viewport(), Qt::LeftButton, {}, on_scene(from));
    QTest::mouseMove(viewport(), on_scene((from + to) / 2));
    QTest::mouseMove(viewport(), on_scene(to));
    if (c.when == RightClickCase::When::DuringTheDrag)
        right_click(on_scene(to));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, on_scene(to));
    QCoreApplication::processEvents();

    QPointer<SelectableHighlightItem> box;
    for (QGraphicsItem* item : scene.items()) {
        if (auto* b = dynamic_cast<SelectableHighlightItem*>(item))
            box = b;
    }
    ASSERT_TRUE(box);
    const QString id = box->object_id();
    // Past the grace window every stored state is applied to the box again.
    if (c.when == RightClickCase::When::OnceSettled) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !transform_service::should_skip_apply(*box); }));
    }
    if (c.when != RightClickCase::When::DuringTheDrag)
        right_click(empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transform_service::should_skip_apply(*box); }));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, empty);
    right_click(empty);
    QCoreApplication::processEvents();
    flush_deletes();

    ASSERT_TRUE(box) << c.what;
    EXPECT_NEAR(box->rect().width(), 120, 1.0) << c.what;
    EXPECT_NEAR(box->rect().height(), 50, 1.0) << c.what;
    const QVariantMap stored = file_row(id);
    ASSERT_FALSE(stored.isEmpty()) << c.what;
    const QSizeF scale = c.on_page ? page->norm_reference_rect().size() : QSizeF(1, 1);
    EXPECT_NEAR(stored.value(QStringLiteral("rel_w")).toDouble() * scale.width(), 120, 1.0) << c.what;
    EXPECT_NEAR(stored.value(QStringLiteral("rel_h")).toDouble() * scale.height(), 50, 1.0) << c.what;
    EXPECT_EQ(highlight_rows(), QStringList{id}) << c.what;

    undo->clear();
    page = nullptr;
    reopen_and_rebuild();
    auto* again = find<SelectableHighlightItem>(id);
    ASSERT_NE(again, nullptr) << c.what;
    EXPECT_NEAR(again->rect().width(), 120, 1.0) << c.what << ": after reopening";
    EXPECT_NEAR(again->rect().height(), 50, 1.0) << c.what << ": after reopening";
}

INSTANTIATE_TEST_SUITE_P(
    DuringAndAfter, HighlightRightClick,
    ::testing::Values(
        RightClickCase{"on the page, right click during the drag", true, RightClickCase::When::DuringTheDrag},
        RightClickCase{"on the page, right click just after", true, RightClickCase::When::JustAfter},
        RightClickCase{"on the page, right click once settled", true, RightClickCase::When::OnceSettled},
        RightClickCase{"on the stage, right click during the drag", false, RightClickCase::When::DuringTheDrag},
        RightClickCase{"on the stage, right click just after", false, RightClickCase::When::JustAfter},
        RightClickCase{"on the stage, right click once settled", false, RightClickCase::When::OnceSettled}));

// A reset that reaches the tool after the box is committed but before the
// gesture has ended (here from a listener of the pushed step) leaves the
// box, its row and its undo step in place.
TEST_F(HighlightToolTest, AResetDuringTheCommitKeepsTheCommittedBox)
{
    modes->set_mode(ApplicationMode::Highlight);
    const int before = commands();
    const QMetaObject::Connection hook = QObject::connect(undo, &UndoManager::command_pushed, undo,
                                                          [] { reset_all_drawing_tools(); });
    drag(on(page, {100, 100}), on(page, {220, 150}));
    QObject::disconnect(hook);
    flush_deletes();

    ASSERT_EQ(highlights_on(page).size(), 1);
    const QString id = highlights_on(page).first()->object_id();
    EXPECT_FALSE(file_row(id).isEmpty());
    EXPECT_EQ(commands(), before + 1);
    EXPECT_FALSE(highlight_tool()->drawing);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    undo->undo();
    EXPECT_TRUE(file_row(id).isEmpty());
    undo->redo();
    EXPECT_FALSE(file_row(id).isEmpty());
}
