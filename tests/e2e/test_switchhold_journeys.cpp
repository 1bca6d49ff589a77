// A slide shown again from its parked scene is live as before: its scene is
// active (Qt's activation walk over every item is skipped on a switch, the
// activation kept), so a text box on it takes the keys, the selection tool
// finds its objects, and the window's own deactivation still reaches it.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

QString stored_text(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    return row ? section_of(*row, "content").value("text").toString() : QString();
}

bool in_select_mode()
{
    return wait_for([] { return mode() == QLatin1String("select"); });
}

TEST(SwitchHoldJourney, ATextBoxOnASlideShownAgainTakesTheKeysAndItsObjectsStaySelectable)
{
    StartedCase started(QStringLiteral("Marlow Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(wait_for([] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();

    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 25));
    auto box_rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return box_rows().size() == 1; }));
    const QString id = box_rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Gate log"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return stored_text(file, id) == QLatin1String("Gate log"); }));
    ASSERT_TRUE(in_select_mode());
    QGraphicsScene* first_scene = view->scene();

    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(view->holds_activation(first_scene)) << "the slide left keeps its activation";
    EXPECT_TRUE(view->scene()->isActive());

    // Back and forth twice: each time from the parked scene.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(click_tile(w, first));
        ASSERT_TRUE(shown_slide(first));
        ASSERT_EQ(view->scene(), first_scene) << "shown from its parked scene";
        EXPECT_TRUE(first_scene->isActive());
        EXPECT_FALSE(view->holds_activation(first_scene));
        box = qobject_cast<TextBoxItem*>(find_object(view, id));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(context().selection_manager->get_all_items().contains(box)) << "the parked registrations came back";

        // A click selects the box, a double click edits it, the keys reach it.
        click_at(view->viewport(), view_rect_of(view, box).center());
        ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
        ASSERT_TRUE(wait_for([&] {
            if (box->is_editing())
                return true;
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, box).center());
            return wait_for([&] { return box->is_editing(); }, 700);
        })) << "a double click edits the box";
        ASSERT_NE(first_scene->focusItem(), nullptr) << "the active scene gave the editor the focus";
        // The editor opens with its words selected: typing replaces them.
        const QString typed = round == 0 ? QStringLiteral("Dock 4") : QStringLiteral("Bay 9");
        QTest::keyClicks(view->viewport(), typed);
        key(w, Qt::Key_Return);
        EXPECT_TRUE(wait_for([&] { return stored_text(file, id) == typed; })) << "typed after the switch, stored";
        ASSERT_TRUE(in_select_mode());

        ASSERT_TRUE(click_tile(w, second));
        ASSERT_TRUE(shown_slide(second));
        EXPECT_TRUE(view->scene()->isActive());
    }

    // The window losing and regaining activation reaches the shown scene.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(wait_for([&] { return !view->scene()->isActive(); })) << "deactivated with the window";
    ASSERT_TRUE(click_tile(w, first)) << "switched while the window is inactive";
    ASSERT_TRUE(shown_slide(first));
    EXPECT_FALSE(first_scene->isActive());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(wait_for([&] { return first_scene->isActive(); })) << "activated with the window";
}

} // namespace
