#include "core/canvas/handle_set.h"

#include <gtest/gtest.h>

using handle_layout::FRAME_HANDLES;

// Handles are laid out only once asked for (an item's first selection), and
// then stand where the layout puts them around the content, at the zoom.
TEST(HandleSet, NothingIsLaidOutUntilAskedAndThenEachHandleStandsOnItsPointOfTheContent)
{
    HandleSet handles;
    handles.set_shown(std::nullopt);
    EXPECT_TRUE(handles.is_empty());
    EXPECT_EQ(handles.rect(ItemHandle::TopLeft), std::nullopt);
    EXPECT_EQ(handles.at(QPointF(0, 0)), std::nullopt);

    const QRectF content(10, 20, 100, 50);
    handles.lay_out(content, 2.0);
    ASSERT_FALSE(handles.is_empty());
    for (const ItemHandle handle : FRAME_HANDLES)
        EXPECT_EQ(handles.rect(handle), handle_layout::selection_handle_rect(content, 2.0, handle)) << int(handle);
    EXPECT_EQ(handles.rect(ItemHandle::BottomRight)->center(), QPointF(110, 70));
    EXPECT_EQ(handles.rect(ItemHandle::BottomRight)->width(), handle_layout::DEFAULT_HANDLE_SIZE / 2.0);
    EXPECT_EQ(handles.rect(ItemHandle::LineStart), std::nullopt) << "a frame has no line ends";

    handles.lay_out(QRectF(), 2.0);
    EXPECT_TRUE(handles.is_empty()) << "an empty content rectangle has no handles";
}

// Which handles show: all eight by default, else those named, in the
// handles' own order; a shown handle answers a point over it, a hidden one
// does not, while `at` answers for any of the eight.
TEST(HandleSet, OnlyTheShownHandlesAnswerAPointOverThem)
{
    HandleSet handles;
    handles.set_shown(std::nullopt);
    EXPECT_EQ(handles.shown(), QList<ItemHandle>(FRAME_HANDLES.begin(), FRAME_HANDLES.end()));

    handles.set_shown(QList<ItemHandle>{ItemHandle::Right, ItemHandle::TopLeft});
    EXPECT_EQ(handles.shown(), (QList<ItemHandle>{ItemHandle::TopLeft, ItemHandle::Right}));
    handles.lay_out(QRectF(0, 0, 100, 50), 1.0);
    EXPECT_EQ(handles.shown_at(QPointF(0, 0)), ItemHandle::TopLeft);
    EXPECT_EQ(handles.shown_at(QPointF(100, 25)), ItemHandle::Right);
    EXPECT_EQ(handles.shown_at(QPointF(100, 50)), std::nullopt) << "bottom-right is not shown";
    EXPECT_EQ(handles.at(QPointF(100, 50)), ItemHandle::BottomRight);
    EXPECT_EQ(handles.shown_at(QPointF(50, 25)), std::nullopt) << "the middle is no handle";

    handles.set_shown(QList<ItemHandle>{});
    EXPECT_TRUE(handles.shown().isEmpty());
    EXPECT_EQ(handles.shown_at(QPointF(0, 0)), std::nullopt);
}
