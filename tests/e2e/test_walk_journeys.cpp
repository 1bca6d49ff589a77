// Small things a new user meets on the first slide, driven through the real
// main window: the gestures and what the case file keeps of them.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/text_box_item.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace user;

// With the pointer tool, one double-click on a text box opens it for typing
// (it does not enter focus mode first), and the words typed are stored.
TEST(WalkJourney, OneDoubleClickWithThePointerEditsATextBox)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Aster v. Linden")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);

    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 25));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; }));
    const QString id = rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Exhibit A"));
    key(w, Qt::Key_Return);
    auto stored = [&] { return section_of(*file.object(id), "content").value("text").toString(); };
    ASSERT_TRUE(wait_for([&] { return stored() == QLatin1String("Exhibit A"); }));

    // Enter hands the canvas back to the pointer tool.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }, 2000)) << "one double-click opens the words";
    EXPECT_EQ(mode(), QLatin1String("select")) << "and does not enter focus mode";
    QTest::keyClick(view->viewport(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view->viewport(), QStringLiteral(" shows the gate"));
    key(w, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return stored() == QLatin1String("Exhibit A shows the gate"); }))
        << stored().toStdString();
}
