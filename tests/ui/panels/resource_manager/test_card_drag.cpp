/*
 * Feeds hand-made mouse events to CardDrag to see when a press followed by a move becomes a drag.
 * press() records where and with which button the card was pressed, and starts() answers for each
 * later move, using up the press once it says yes.
 */
#include "ui/panels/resource_manager/card_drag.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// In a press event the button is both the one that caused it and one of those held.
QMouseEvent press_at(QPoint at, Qt::MouseButton button)
{
    return QMouseEvent(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
}

// No button causes a move, so the first button argument is NoButton and only `held` says what is
// down.
QMouseEvent move_to(QPoint at, Qt::MouseButtons held)
{
    return QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, held, Qt::NoModifier);
}

} // namespace

TEST(CardDrag, AMoveStartsTheDragOnlyPastTheDragDistanceWithTheLeftButtonHeld)
{
    // Taken from Qt, not fixed, so the cases sit exactly at the limit whatever the setting is.
    const int far = QApplication::startDragDistance();
    struct Case
    {
        const char* name;
        Qt::MouseButton pressed;
        int moved;
        Qt::MouseButtons held;
        bool starts;
    };
    const Case cases[] = {
        {"short of the distance", Qt::LeftButton, far - 1, Qt::LeftButton, false},
        {"at the distance", Qt::LeftButton, far, Qt::LeftButton, true},
        {"a right press", Qt::RightButton, far * 3, Qt::RightButton, false},
        {"the button let go", Qt::LeftButton, far * 3, Qt::NoButton, false},
    };
    for (const Case& c : cases) {
        CardDrag drag;
        const QMouseEvent press = press_at(QPoint(10, 10), c.pressed);
        drag.press(&press);
        // The move is purely horizontal, so its length is c.moved however distance is measured.
        const QMouseEvent move = move_to(QPoint(10 + c.moved, 10), c.held);
        EXPECT_EQ(drag.starts(&move), c.starts) << c.name;
    }
}

TEST(CardDrag, APressStartsOneDragAndNoneWithoutAPress)
{
    const int far = QApplication::startDragDistance() * 2;
    CardDrag drag;
    const QMouseEvent move = move_to(QPoint(10 + far, 10), Qt::LeftButton);
    // The left button is held and the distance is ample, so only the absence of a press can refuse
    // it.
    EXPECT_FALSE(drag.starts(&move)) << "a move that follows no press on the card";
    const QMouseEvent press = press_at(QPoint(10, 10), Qt::LeftButton);
    drag.press(&press);
    EXPECT_TRUE(drag.starts(&move));
    EXPECT_FALSE(drag.starts(&move)) << "the press is spent once its drag has started";
}
