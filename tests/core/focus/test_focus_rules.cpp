// The crop frame's handles and clamps, match stepping and the text
// properties record, as tables of cases.
#include "core/focus/crop_geometry.h"
#include "core/focus/focus_search_controller.h"
#include "core/focus/search_matches.h"
#include "core/focus/text_properties.h"

#include <gtest/gtest.h>

using focus_crop::CropHandle;

namespace {

// A frame, a pointer position in the same coordinates, and the handle expected there; nullopt
// means that the press hits none.
struct HandleCase
{
    const char* what;
    QRectF rect;
    QPointF press;
    std::optional<CropHandle> expected;
};

class HandleAt : public ::testing::TestWithParam<HandleCase>
{
};

TEST_P(HandleAt, FindsTheHandleUnderThePointer)
{
    const HandleCase& c = GetParam();
    EXPECT_EQ(focus_crop::handle_at(focus_crop::handle_rects(c.rect), c.press), c.expected) << c.what;
}

// Bars are centred on their side: on a side 100 high the 30 long right bar covers y 35 to 65, so
// 66 misses it by one. Corners reach outside the frame, as the press at (205, 104) shows. On the
// 20-wide frame the top bar covers x 2 to 18, so x 5 is in both the bar and the corner, and the
// order of the lookup decides.
INSTANTIATE_TEST_SUITE_P(
    Handles, HandleAt,
    ::testing::Values(HandleCase{"top-left corner", {0, 0, 200, 100}, {3, -4}, CropHandle::TopLeft},
                      HandleCase{"bottom-right corner", {0, 0, 200, 100}, {205, 104}, CropHandle::BottomRight},
                      HandleCase{"right bar at mid height", {0, 0, 200, 100}, {201, 50}, CropHandle::Right},
                      HandleCase{"right bar is 30 long", {0, 0, 200, 100}, {201, 66}, std::nullopt},
                      HandleCase{"top bar", {0, 0, 200, 100}, {100, 2}, CropHandle::Top},
                      // A 20-wide frame: its top bar is 16 long and meets the corners; corners win.
                      HandleCase{"corner wins over a short bar", {0, 0, 20, 100}, {5, 0}, CropHandle::TopLeft},
                      HandleCase{"the interior is no handle", {0, 0, 200, 100}, {100, 50}, std::nullopt}));

// One drag of a handle to a point. Without a constraint the frame may go anywhere; the expected
// rectangle has a positive size even after a flip.
struct DragCase
{
    const char* what;
    QRectF rect;
    CropHandle handle;
    QPointF to;
    std::optional<QRectF> constraint;
    QRectF expected;
};

class DragHandle : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(DragHandle, MovesItsEdgeAndKeepsTheRules)
{
    const DragCase& c = GetParam();
    EXPECT_EQ(focus_crop::drag_handle(c.rect, c.handle, c.to, c.constraint), c.expected) << c.what;
}

// A side bar uses one coordinate of the pointer and ignores the other. The edge opposite the
// handle stays put, so a right bar stopped at 300 leaves a frame from x 10 that is 290 wide, and
// one dragged to x 3 is widened to 10 from the left. The minimum size beats the constraint: a left
// bar at 299 leaves 1 px before the limit of 300, yet the frame stays 10 wide and ends at 309.
INSTANTIATE_TEST_SUITE_P(Drags, DragHandle,
                         ::testing::Values(DragCase{"right bar 100 in",
                                                    {0, 0, 612, 792},
                                                    CropHandle::Right,
                                                    {512, 400},
                                                    QRectF(0, 0, 612, 792),
                                                    {0, 0, 512, 792}},
                                           DragCase{"a bar past the constraint stops there",
                                                    {10, 10, 100, 100},
                                                    CropHandle::Right,
                                                    {900, 50},
                                                    QRectF(0, 0, 300, 300),
                                                    {10, 10, 290, 100}},
                                           DragCase{"corner past the opposite corner flips",
                                                    {0, 0, 100, 100},
                                                    CropHandle::BottomRight,
                                                    {-50, -20},
                                                    std::nullopt,
                                                    {-50, -20, 50, 20}},
                                           DragCase{"never below 10 x 10 while dragged",
                                                    {0, 0, 100, 100},
                                                    CropHandle::Right,
                                                    {3, 50},
                                                    std::nullopt,
                                                    {0, 0, 10, 100}},
                                           DragCase{"at the constraint's edge still 10 wide",
                                                    {290, 0, 10, 100},
                                                    CropHandle::Left,
                                                    {299, 50},
                                                    QRectF(0, 0, 300, 300),
                                                    {299, 0, 10, 100}},
                                           DragCase{"top bar moves only the top",
                                                    {0, 0, 100, 100},
                                                    CropHandle::Top,
                                                    {70, 40},
                                                    std::nullopt,
                                                    {0, 40, 100, 60}}));

TEST(CropClamp, SetRectRaisesFirstThenCutsSoItMayEndSmaller)
{
    EXPECT_EQ(focus_crop::constrain_set_rect({0, 0, 4, 4}, std::nullopt), QRectF(0, 0, 10, 10));
    // The width of 4 is first raised to 10, which would end at 105, and is then cut at 100,
    // leaving 5. Setting a rectangle thus lets the constraint win over the minimum size, the
    // opposite of dragging a handle.
    EXPECT_EQ(focus_crop::constrain_set_rect({95, 0, 4, 50}, QRectF(0, 0, 100, 100)), QRectF(95, 0, 5, 50));
}

TEST(CropClamp, MovesArePushedBackInsideLeftAndTopFirst)
{
    const QRectF frame(0, 0, 50, 50);
    const QRectF bounds(0, 0, 200, 100);
    EXPECT_EQ(focus_crop::clamp_move(frame, {-30, 20}, bounds), QPointF(0, 20));
    // The frame starts at the origin, so the furthest it can go is 200 - 50 = 150 across and 100 -
    // 50 = 50 down.
    EXPECT_EQ(focus_crop::clamp_move(frame, {180, 70}, bounds), QPointF(150, 50));
    EXPECT_EQ(focus_crop::clamp_move(frame, {-30, -30}, std::nullopt), QPointF(-30, -30)) << "free without one";
    // Wider than the constraint: the left edge wins.
    EXPECT_EQ(focus_crop::clamp_move(QRectF(0, 0, 300, 50), {-10, 0}, bounds), QPointF(0, 0));
}

TEST(CropClamp, UnchangedMeansEveryValueWithinTheTolerance)
{
    // The four numbers are x, y, width and height, and each is off by 0.4. The right edge is off
    // by 0.8, so comparing edges instead of sizes would fail here.
    EXPECT_TRUE(focus_crop::same_rect({0, 0, 100, 100}, {0.4, -0.4, 100.4, 99.6}, 0.5));
    EXPECT_FALSE(focus_crop::same_rect({0, 0, 100, 100}, {0, 0, 100.6, 100}, 0.5));
}

// ---- matches -------------------------------------------------------------------------

struct StepCase
{
    // An index of -1 stands for no current match, both as input and as the result for an empty
    // list.
    int index, count, delta, expected;
};

class MatchStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(MatchStep, WrapsAtBothEnds)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(search_matches::step(c.index, c.count, c.delta), c.expected);
}

// Stepping back from 0 of 3 has to give 2, while a plain C++ remainder of -1 by 3 is -1. A count
// of 0 has to be handled before any division. From -1 a step forward lands on the first match.
INSTANTIATE_TEST_SUITE_P(Steps, MatchStep,
                         ::testing::Values(StepCase{0, 3, 1, 1}, StepCase{2, 3, 1, 0}, StepCase{0, 3, -1, 2},
                                           StepCase{1, 3, -1, 0}, StepCase{0, 1, 1, 0}, StepCase{0, 0, 1, -1},
                                           StepCase{-1, 4, 1, 0}));

TEST(SearchMatches, TwoOnPageTwoAndOneOnPageFiveStartOnTheShownPage)
{
    // Flattening gives one entry for each rectangle in the order of the hits: indexes 0 and 1 are
    // on page 2, index 2 is on page 5.
    const QList<SearchHit> hits{{2, {QRectF(1, 1, 2, 2), QRectF(5, 5, 2, 2)}}, {5, {QRectF(9, 9, 2, 2)}}};
    const auto matches = search_matches::flatten(hits);
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(search_matches::first_on_page(matches, 5), 2) << "3/3 while page 5 shows";
    EXPECT_EQ(search_matches::first_on_page(matches, 7), 0) << "a page without matches starts at the first";
    EXPECT_EQ(search_matches::first_on_page({}, 0), -1);
    const int next = search_matches::step(2, 3, 1);
    EXPECT_EQ(matches[next].page, 2) << "forward from the last wraps to page 2";
    // The index passed in counts through the whole list, while the returned current counts within
    // the page's own rectangles. It is -1 when the current match lies elsewhere, so that no box is
    // marked as current.
    const auto on_two = search_matches::on_page(matches, 2, next);
    EXPECT_EQ(on_two.rects.size(), 2);
    EXPECT_EQ(on_two.current, 0);
    EXPECT_EQ(search_matches::on_page(matches, 5, 0).current, -1) << "current on another page";
}

TEST(SearchMatches, BoxesSitOnTheFullPageOfACroppedItem)
{
    // Cropped 100 pt from the left at a half scale: the full page starts at -50.
    const QRectF full(-50, -20, 306, 396);
    // Page points are scaled first and then shifted by the full page's corner: 172 * 0.5 - 50 = 36
    // and 91 * 0.5 - 20 = 25.5. The size is only scaled, from 40 x 9 to 20 x 4.5.
    const QRectF box = FocusSearchController::to_item_rect(QRectF(QPointF(172, 91), QPointF(212, 100)), full, 0.5);
    EXPECT_EQ(box, QRectF(36, 25.5, 20, 4.5));
}

TEST(FocusSearch, WithoutADocumentThereAreNoMatchesAndNoError)
{
    // With a null document a search finds 0, and stepping reports the pair (0, 0) instead of
    // failing. The query is still kept, which is how its cut length can be read below.
    FocusSearchController search(nullptr);
    EXPECT_EQ(search.search(QStringLiteral("witness")), 0);
    EXPECT_EQ(search.next_match(), qMakePair(0, 0));
    EXPECT_EQ(search.prev_match(), qMakePair(0, 0));
    EXPECT_FALSE(search.is_indexing());
    EXPECT_EQ(search.search(QString(100000, QLatin1Char('?'))), 0);
    EXPECT_EQ(search.query().size(), FocusSearchController::MAX_QUERY_LENGTH) << "a huge query is cut";
}

// ---- text properties -------------------------------------------------------------------

struct SizeCase
{
    const char* text;
    int expected;
};

class FontSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(FontSize, IsAWholeNumberElseTwelve)
{
    EXPECT_EQ(TextProperties::parse_font_size(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Blanks around a number are accepted. Zero and negative numbers parse as whole numbers but are no
// usable size, so they fall back to 12 like text does.
INSTANTIATE_TEST_SUITE_P(Sizes, FontSize,
                         ::testing::Values(SizeCase{"24", 24}, SizeCase{" 18 ", 18}, SizeCase{"", 12},
                                           SizeCase{"12.5", 12}, SizeCase{"abc", 12}, SizeCase{"-4", 12},
                                           SizeCase{"0", 12}));

// The default size belongs to the case because the caller chooses it: it applies when the map has
// no usable size.
struct RecordCase
{
    const char* what;
    QVariantMap map;
    int default_size;
    TextProperties expected;
};

// Builds an expected record. Pass the horizontal alignment alone, since reading a map drops the
// vertical part.
TextProperties props(QString family, int size, bool bold, Qt::Alignment alignment)
{
    TextProperties p;
    p.font_family = std::move(family);
    p.font_size = size;
    p.bold = bold;
    p.alignment = alignment;
    return p;
}

class Record : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(Record, ReadsStoredMapsWithTheirDefaults)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(TextProperties::from_map(c.map, c.default_size), c.expected) << c.what;
}

// Alignment may be stored as a name or as Qt flags. The number 33 is AlignLeft (1) plus AlignTop
// (32), and only the left part survives. Each missing key takes its own default, so a map with an
// alignment alone still gives Arial, 12 and not bold.
INSTANTIATE_TEST_SUITE_P(
    Records, Record,
    ::testing::Values(
        RecordCase{"empty: the defaults", {}, 12, props(QStringLiteral("Arial"), 12, false, Qt::AlignLeft)},
        RecordCase{"a stamp's size default", {}, 14, props(QStringLiteral("Arial"), 14, false, Qt::AlignLeft)},
        RecordCase{"flags of a text box (left | top)",
                   {{"font_family", "Georgia"}, {"font_size", 30}, {"bold", true}, {"alignment", 33}},
                   12,
                   props(QStringLiteral("Georgia"), 30, true, Qt::AlignLeft)},
        RecordCase{"centre by name",
                   {{"alignment", "center"}},
                   12,
                   props(QStringLiteral("Arial"), 12, false, Qt::AlignHCenter)},
        RecordCase{"right | vcenter",
                   {{"alignment", int(Qt::AlignRight | Qt::AlignVCenter)}},
                   12,
                   props(QStringLiteral("Arial"), 12, false, Qt::AlignRight)},
        RecordCase{"a bad size keeps the default",
                   {{"font_size", "huge"}},
                   12,
                   props(QStringLiteral("Arial"), 12, false, Qt::AlignLeft)}));

TEST(Record, DiffersOnlyWhenAKeyChangesOrIsMissing)
{
    const QVariantMap current = props(QStringLiteral("Arial"), 12, false, Qt::AlignLeft).to_map();
    EXPECT_FALSE(TextProperties::differs(current, current)) << "equal values push no step";
    // Only the keys of the second map are compared, so a partial change is enough. Its alignment
    // is reduced to the horizontal part first, otherwise 33 would differ from the stored left.
    EXPECT_FALSE(TextProperties::differs(current, {{"alignment", 33}})) << "left | top is still left";
    EXPECT_TRUE(TextProperties::differs(current, {{"bold", true}}));
    EXPECT_TRUE(TextProperties::differs(current, {{"alignment", int(Qt::AlignRight)}}));
    // False is also the default for bold, so the missing key itself is what makes the difference,
    // not its value.
    EXPECT_TRUE(TextProperties::differs({}, {{"bold", false}})) << "a missing key counts as different";
    EXPECT_EQ(TextProperties::from_map(current), props(QStringLiteral("Arial"), 12, false, Qt::AlignLeft))
        << "the record survives its own map";
}

} // namespace
