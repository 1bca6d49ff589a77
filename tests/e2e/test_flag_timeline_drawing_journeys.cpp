// A flag timeline drawn with its tool through the real main window: it
// stands on the slide with its anchor flag, one undo takes it away and redo
// brings it back, the case file (its own connection) holds it, and it is
// there again after the case is reopened from Recent Cases.
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace user;

TEST(Flag1Journey, ADrawnTimelineIsUndoneRedoneStoredAndBackAfterReopening)
{
    const QString name = QStringLiteral("Hazel v. Rowan");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Timeline"));
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->isEnabled()) << tool->toolTip().toStdString();
    click(tool);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("flagtimeline"); }));

    // Dragged out 700 by 400 screen pixels from a point of the slide.
    const QRectF slide = view->canvas_rect();
    const QPoint from = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.1, slide.height() * 0.1));
    const double zoom = view->transform().m11();
    const QPoint to = from + QPoint(int(700 * zoom), int(400 * zoom));
    drag_on_view(view, from, to);

    auto stored = [&] { return file.objects(QStringLiteral("object_type = 'FlagTimeline'")); };
    ASSERT_TRUE(wait_for([&] { return stored().size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); })) << "a one-shot tool";
    const QString id = stored().front().value("object_id").toString();
    FlagTimelineItem* drawn = timeline_on(view, id);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->isVisible());
    EXPECT_NEAR(drawn->frame().width(), 700, 4);
    EXPECT_NEAR(drawn->frame().height(), 400, 4);
    const QVariantMap section = section_of(stored().front(), "flag_timeline");
    EXPECT_EQ(section.value("timeline_date_model").toMap().value("start").toString(), QStringLiteral("1985-10-20"));
    EXPECT_NEAR(section_of(stored().front(), "transform").value("width").toDouble(), 700, 4);
    auto anchors = [&] { return stored_flags(file, id); };
    ASSERT_TRUE(wait_for([&] { return anchors().size() == 1; })) << "the timeline comes with its anchor flag";
    EXPECT_TRUE(section_of(anchors().front(), "flag").value("flag_is_anchor").toBool());

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored().empty() && anchors().empty(); })) << "one undo takes it away";
    EXPECT_EQ(timeline_on(view, id), nullptr);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return stored().size() == 1 && anchors().size() == 1; })) << "redo brings it back";
    ASSERT_TRUE(wait_for([&] { return timeline_on(view, id) != nullptr; }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Hazel Other"), project));
    ASSERT_TRUE(wait_for([&] { return timeline_on(s.view(), id) != nullptr; }));
    FlagTimelineItem* back = timeline_on(s.view(), id);
    EXPECT_NEAR(back->frame().width(), 700, 4);
    EXPECT_NEAR(back->frame().height(), 400, 4);
    EXPECT_EQ(back->date_model().end(), QDate(1985, 11, 1));
    EXPECT_DOUBLE_EQ(back->viewport().content_scale(), 45);
}
