#include "core/stage/scene_activation_hold.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Counts the activation events that reach it, as Qt's walk over a scene's
// top-level items would deliver them.
class CountingItem : public QGraphicsRectItem
{
public:
    CountingItem() : QGraphicsRectItem(0, 0, 10, 10) {}
    int activations = 0;

protected:
    bool sceneEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            ++activations;
        return QGraphicsRectItem::sceneEvent(event);
    }
};

struct Slide
{
    QGraphicsScene scene;
    CountingItem* item = new CountingItem;
    QGraphicsTextItem* text = new QGraphicsTextItem(QStringLiteral("Gate log"));
    Slide()
    {
        scene.addItem(item);
        text->setTextInteractionFlags(Qt::TextEditorInteraction);
        scene.addItem(text);
    }
};

void send_to_viewport(QGraphicsView& view, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

// Typing into a text item takes the scene's focus, which only an active
// scene hands out.
bool types_into(QGraphicsView& view, QGraphicsTextItem* text, const QString& typed)
{
    text->setFocus(Qt::OtherFocusReason);
    if (text->scene()->focusItem() != text)
        return false;
    QTextCursor cursor(text->document());
    cursor.select(QTextCursor::Document);
    text->setTextCursor(cursor);
    QTest::keyClicks(view.viewport(), typed);
    return text->toPlainText() == typed;
}

TEST(SceneActivationHold, ScenesSwapWithoutTheActivationWalkAndStayEditable)
{
    Slide a, b;
    QGraphicsView view;
    view.resize(300, 200);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    SceneActivationHold hold;
    hold.swap(&view, &a.scene);
    ASSERT_TRUE(a.scene.isActive());
    const int a_walks = a.item->activations;
    EXPECT_EQ(a_walks, 1) << "a scene shown for the first time is activated for real";

    hold.swap(&view, &b.scene);
    hold.swap(&view, &a.scene);
    hold.swap(&view, &b.scene);
    hold.swap(&view, &a.scene);
    EXPECT_EQ(a.item->activations, a_walks) << "no walk over the items leaving or coming back";
    EXPECT_EQ(b.item->activations, 1);
    EXPECT_TRUE(a.scene.isActive());
    EXPECT_TRUE(hold.is_held(&b.scene));
    EXPECT_FALSE(hold.is_held(&a.scene));
    view.setFocus();
    EXPECT_TRUE(types_into(view, a.text, QStringLiteral("Dock 4"))) << "text is edited after the swaps";

    // The window's own deactivation and activation still reach the shown
    // scene, and count to nothing held twice.
    send_to_viewport(view, QEvent::WindowDeactivate);
    EXPECT_FALSE(a.scene.isActive());
    send_to_viewport(view, QEvent::WindowActivate);
    EXPECT_TRUE(a.scene.isActive());

    // Taken back while another window is active, the held scene is
    // inactive as it should be, and active again with its window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a.scene.isActive(); })) << "deactivated with its window";
    hold.swap(&view, &b.scene);
    EXPECT_FALSE(b.scene.isActive());
    EXPECT_FALSE(hold.is_held(&b.scene));
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.scene.isActive(); })) << "activated with its window";
    view.setFocus();
    EXPECT_TRUE(types_into(view, b.text, QStringLiteral("Bay 2")));
}

// The canvas hidden inside its active window (the start screen over it):
// Qt sends nothing then, and the scene taken back is active when it shows.
TEST(SceneActivationHold, ASceneTakenBackIntoAHiddenViewOfTheActiveWindowIsActive)
{
    Slide a, b;
    QWidget window;
    auto* view = new QGraphicsView(&window);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SceneActivationHold hold;
    hold.swap(view, &a.scene);
    hold.swap(view, &b.scene);
    view->hide();
    hold.swap(view, &a.scene);
    view->show();
    EXPECT_TRUE(a.scene.isActive());
    EXPECT_FALSE(hold.is_held(&a.scene));
    view->setFocus();
    EXPECT_TRUE(types_into(*view, a.text, QStringLiteral("Pier 7")));
}

TEST(SceneActivationHold, ADestroyedHeldSceneIsForgotten)
{
    QGraphicsView view;
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    SceneActivationHold hold;
    Slide b;
    const QGraphicsScene* gone = nullptr;
    {
        Slide a;
        hold.swap(&view, &a.scene);
        hold.swap(&view, &b.scene);
        gone = &a.scene;
        EXPECT_TRUE(hold.is_held(gone));
    }
    EXPECT_FALSE(hold.is_held(gone));
}

} // namespace
