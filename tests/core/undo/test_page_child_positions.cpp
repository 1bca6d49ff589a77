/*
 * Each table row supplies a starting point, a lambda of gestures and undo steps, and the geometry
 * expected at the end, and one parameterised test body runs them all. The body draws a box, hands
 * the fixture to the lambda, then holds the live item, the stored row and the item rebuilt from
 * the file against the same expected values. Geometry is in page coordinates throughout; only the
 * stored row is compared after dividing by the page's reference size. The fixture's box pointer
 * joins the body to the lambdas, so it has to be set before the steps run, and it is cleared
 * before the rebuild.
 */
#include "tool_rig.h"

#include <functional>

namespace {

// pos is compared with the item's pos() inside its page and size with its rect(). A move is
// expected to change only the first, a resize by the bottom-right corner only the second.
struct Placed
{
    QPointF pos;
    QSizeF size;
};

} // namespace

// A highlight on a PDF page, moved and resized through the real view with
// the selection tool, stepped through the application's undo stack, then
// the case closed and rebuilt from the file: the box comes back exactly
// where the last step left it, and its row holds page fractions.
struct PositionCase
{
    // Goes into the failure messages and the printed parameter, so free text with spaces and
    // commas is fine here.
    const char* what;
    QPointF drawn_at; // top-left of the 100 x 60 box drawn on the page
    // The fixture is first declared inside this type, because each of the two needs the other: the
    // fixture takes PositionCase as its parameter type. The name lands in the enclosing namespace,
    // so it is the same class that is defined below.
    std::function<void(class PageChildPositions&)> steps;
    Placed expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PositionCase. Without it the parameter would be printed as raw bytes.
void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.what; }

// The lambdas in the table are not members of the fixture, so undo is brought out as public, as
// are the helpers they call.
class PageChildPositions : public ToolRig, public ::testing::WithParamInterface<PositionCase>
{
public:
    using ToolRig::undo;
    // Set by the test body once the box is drawn. Both helpers use it unchecked, so no step may
    // run before that.
    SelectableHighlightItem* box = nullptr;

    // Drags the box by its middle so that its top-left lands on `to` (page coordinates).
    void move_to(QPointF to)
    {
        // The same (50, 30) offset is added at both ends, so the pointer travels exactly as far as
        // the box should. A box at (3, 4) sent to (200, 300) is gripped at (53, 34) and let go at
        // (250, 330).
        const QPointF grip = box->pos() + QPointF(50, 30);
        drag(on(page, grip), on(page, to + QPointF(50, 30)));
    }
    // Drags the bottom-right handle to `corner` (page coordinates).
    void resize_to(QPointF corner)
    {
        // Handles are brought up to date with the present rect before get_handle_at is asked about
        // them.
        box->update_handles();
        const QRectF r = box->rect();
        // A drag that missed the handle would not be a resize. A failed ASSERT leaves only this
        // helper, so the test body goes on with the box unresized.
        ASSERT_EQ(box->get_handle_at(r.bottomRight()), ItemHandle::BottomRight);
        // The two ends are in different coordinates: the rect's corner belongs to the box, the
        // target to the page. For a box at (100, 100), the corner (260, 200) gives a size of 160 x
        // 100.
        drag(on(box, r.bottomRight()), on(page, corner));
    }
};

TEST_P(PageChildPositions, ComeBackWhereTheLastStepLeftThem)
{
    const PositionCase& c = GetParam();
    modes->set_mode(ApplicationMode::Highlight);
    drag(on(page, c.drawn_at), on(page, c.drawn_at + QPointF(100, 60)));
    ASSERT_EQ(highlights_on(page).size(), 1);
    box = highlights_on(page).first();
    // The steps need the selection tool back after the one drawing; in highlight mode their drags
    // would draw instead of moving the box.
    ASSERT_EQ(modes->current_mode(), ApplicationMode::Select);
    // The ids are copied now because they are the only way to recognise the box and its page after
    // the rebuild.
    const QString id = box->object_id();
    const QString page_id = page->object_id();

    c.steps(*this);
    // pos() is relative to the parent, so the numbers below mean page coordinates only while the
    // page still is the parent, even for a box that hangs over its edge.
    ASSERT_EQ(box->parentItem(), page) << c.what;
    EXPECT_NEAR(box->pos().x(), c.expected.pos.x(), 1.0) << c.what << ": on screen";
    EXPECT_NEAR(box->pos().y(), c.expected.pos.y(), 1.0) << c.what << ": on screen";
    EXPECT_NEAR(box->rect().width(), c.expected.size.width(), 1.0) << c.what << ": on screen";
    EXPECT_NEAR(box->rect().height(), c.expected.size.height(), 1.0) << c.what << ": on screen";

    // The row is in page fractions, whatever path wrote it last.
    const QRectF ref = page->norm_reference_rect();
    const QVariantMap stored = file_row(id);
    EXPECT_EQ(stored.value(QStringLiteral("parent_id")).toString(), page_id) << c.what;
    // Fractions may be negative: a box at x = -40 is stored as -40 / width. The tolerance is in
    // fractions too; on a width of 500 it would be one page unit.
    EXPECT_NEAR(stored.value(QStringLiteral("rel_x")).toDouble(), c.expected.pos.x() / ref.width(), 0.002) << c.what;
    EXPECT_NEAR(stored.value(QStringLiteral("rel_y")).toDouble(), c.expected.pos.y() / ref.height(), 0.002) << c.what;
    EXPECT_NEAR(stored.value(QStringLiteral("rel_w")).toDouble(), c.expected.size.width() / ref.width(), 0.002)
        << c.what;
    EXPECT_NEAR(stored.value(QStringLiteral("rel_h")).toDouble(), c.expected.size.height() / ref.height(), 0.002)
        << c.what;

    // The commands belong to the items of the canvas being closed, so the stack is emptied and the
    // item pointers are dropped before the rebuild.
    undo->clear();
    box = nullptr;
    page = nullptr;
    reopen_and_rebuild();
    auto* again = find<SelectableHighlightItem>(id);
    ASSERT_NE(again, nullptr) << c.what;
    // The cast gives null both for a missing parent and for a parent that is no PDF page, so one
    // assertion covers both.
    auto* parent = dynamic_cast<SelectablePDFItem*>(again->parentItem());
    ASSERT_NE(parent, nullptr) << c.what;
    EXPECT_EQ(parent->object_id(), page_id) << c.what;
    EXPECT_NEAR(again->pos().x(), c.expected.pos.x(), 1.0) << c.what << ": after reopening";
    EXPECT_NEAR(again->pos().y(), c.expected.pos.y(), 1.0) << c.what << ": after reopening";
    EXPECT_NEAR(again->rect().width(), c.expected.size.width(), 1.0) << c.what << ": after reopening";
    EXPECT_NEAR(again->rect().height(), c.expected.size.height(), 1.0) << c.what << ": after reopening";
}

// Tests are named by row index, since GoogleTest names allow no spaces or commas. Inserting a row
// in the middle therefore renames those after it.
INSTANTIATE_TEST_SUITE_P(DragResizeUndoRedo, PageChildPositions,
                         ::testing::Values(PositionCase{"drag",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            t.move_to({200, 300});
                                                        },
                                                        {{200, 300}, {100, 60}}},
                                           PositionCase{"resize",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            t.resize_to({260, 200});
                                                        },
                                                        {{100, 100}, {160, 100}}},
                                           PositionCase{"undo of a move, back near the page corner",
                                                        {3, 4},
                                                        [](PageChildPositions& t) {
                                                            t.move_to({200, 300});
                                                            // The undo writes the row last, so rel_x has to be 3
                                                            // / width again and not stay at 200 / width.
                                                            t.undo->undo();
                                                        },
                                                        {{3, 4}, {100, 60}}},
                                           PositionCase{"redo of a move",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            t.move_to({200, 300});
                                                            t.undo->undo();
                                                            t.undo->redo();
                                                        },
                                                        {{200, 300}, {100, 60}}},
                                           PositionCase{"undo of a resize",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            t.resize_to({260, 200});
                                                            t.undo->undo();
                                                        },
                                                        {{100, 100}, {100, 60}}},
                                           PositionCase{"redo of a resize",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            t.resize_to({260, 200});
                                                            t.undo->undo();
                                                            t.undo->redo();
                                                        },
                                                        {{100, 100}, {160, 100}}},
                                           PositionCase{"hanging over the right edge, undone and redone",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            // The box then spans x from 560 to 660, and the
                                                            // expected position is the full 560, not one pulled
                                                            // back inside the page.
                                                            t.move_to({560, 700});
                                                            t.undo->undo();
                                                            t.undo->redo();
                                                        },
                                                        {{560, 700}, {100, 60}}},
                                           PositionCase{"hanging over the top-left corner, undone and redone",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            // Negative coordinates have to survive the undo, the
                                                            // redo and the file without being clamped to zero.
                                                            t.move_to({-6, -7});
                                                            t.undo->undo();
                                                            t.undo->redo();
                                                        },
                                                        {{-6, -7}, {100, 60}}},
                                           PositionCase{"hanging far over the left edge",
                                                        {100, 100},
                                                        [](PageChildPositions& t) {
                                                            // The box spans x from -40 to 60, but the pointer
                                                            // lets go at (10, 330), so the drag itself ends at a
                                                            // positive page position.
                                                            t.move_to({-40, 300});
                                                            t.undo->undo();
                                                            t.undo->redo();
                                                        },
                                                        {{-40, 300}, {100, 60}}}),
                         [](const ::testing::TestParamInfo<PositionCase>& info) { return std::to_string(info.index); });
