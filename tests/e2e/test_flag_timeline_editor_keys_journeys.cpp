// The flag timeline editor through the real main window: a timeline drawn
// with its tool opens full-canvas on a double-click, with the rest of the
// slide hidden and the back arrow shown; M adds a flag, Tab selects it and
// Shift+Right moves it a week later, which the case file (its own
// connection) holds; Escape leaves with the slide as it was, and Ctrl+Z
// takes the move back in the case file. In the editor a click on a flag's
// row puts the ribbon's flag page on that row, whose alignment and colour
// buttons are stored in the flag.
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/stages/canvas_back_buttons.h"
#include "ui/widgets/flag_timeline/flag_page.h"
#include "ui/widgets/flag_timeline/flag_part_controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace user;

namespace {

FlagTimelineBackButton* back_arrow(GlobalStageCanvas* view) { return view->findChild<FlagTimelineBackButton*>(); }

} // namespace

TEST(Flag3Journey, InTheEditorAFlagAddedWithMIsMovedAWeekWithTheKeysStoredAndUndone)
{
    const QString name = QStringLiteral("Quarry v. Stiles");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    QPoint corner;
    const QString id = draw_timeline(w, view, file, &corner);
    ASSERT_FALSE(id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    const auto flags = [&] { return stored_flags(file, id); };
    ASSERT_TRUE(wait_for([&] { return flags().size() == 1; })) << "the anchor flag";

    // A second timeline beside it stands for the rest of the slide.
    const QPoint beside = corner + QPoint(0, int(460 * view->transform().m11()));
    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Timeline"));
    ASSERT_NE(tool, nullptr);
    click(tool);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("flagtimeline"); }));
    drag_on_view(view, beside, beside + QPoint(int(300 * view->transform().m11()), int(200 * view->transform().m11())));
    const auto timelines = [&] { return file.objects(QStringLiteral("object_type = 'FlagTimeline'")); };
    ASSERT_TRUE(wait_for([&] { return timelines().size() == 2 && mode() == QLatin1String("select"); }));
    QString other_id;
    for (const QVariantMap& row : timelines())
        if (row.value("object_id").toString() != id)
            other_id = row.value("object_id").toString();
    FlagTimelineItem* other = timeline_on(view, other_id);
    ASSERT_NE(other, nullptr);
    const QTransform slide_view = view->transform();

    // A double-click in the timeline, away from its axis and flags.
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("focus") && line->edit_mode(); }))
        << "the timeline editor opens";
    ASSERT_NE(back_arrow(view), nullptr);
    EXPECT_TRUE(back_arrow(view)->isVisible());
    EXPECT_FALSE(other->isVisible()) << "the rest of the slide is hidden";
    // Fitted again once the editor's palette and dock have taken their room.
    EXPECT_TRUE(wait_for([&] {
        return std::abs(view_rect_of(view, line).width() - (view->viewport()->width() - 24)) <= 30;
    })) << "fitted to the canvas width";
    const auto stored_visible = [&](const QString& object) {
        const std::optional<QVariantMap> row = file.object(object);
        return row && section_of(*row, "interaction").value("is_visible").toBool();
    };
    EXPECT_TRUE(stored_visible(other_id)) << "hidden for display only";

    // M adds a flag; Tab selects it (it stands first by date).
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_M);
    ASSERT_TRUE(wait_for([&] { return flags().size() == 2; })) << "M adds a flag, stored at once";
    QString added;
    double before = 0.0;
    for (const QVariantMap& row : flags())
        if (!section_of(row, "flag").value("flag_is_anchor").toBool()) {
            added = row.value("object_id").toString();
            before = section_of(row, "flag").value("flag_content_x").toDouble();
        }
    ASSERT_FALSE(added.isEmpty());
    key(w, Qt::Key_Tab);
    ASSERT_TRUE(wait_for([&] { return line->selected_flag() && line->selected_flag()->object_id() == added; }));
    const QDate was = line->flag_date(*line->selected_flag());

    const auto stored_x = [&] {
        const std::optional<QVariantMap> row = file.object(added);
        return row ? section_of(*row, "flag").value("flag_content_x").toDouble() : -1.0;
    };
    key(w, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_x() - (before + 7.0)) < 1e-6; })) << "a week later, stored";
    EXPECT_EQ(line->flag_date(*line->selected_flag()), was.addDays(7));

    // Escape leaves: the slide, its view and the back arrow as they were.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(back_arrow(view)->isVisible());
    // The editor's dock and palette leave one after the other; once the
    // canvas has its room back the slide is shown as before.
    EXPECT_TRUE(wait_for([&] { return view->transform() == slide_view; })) << "the slide's view comes back";

    // One undo takes the move back; the next one the added flag.
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return std::abs(stored_x() - before) < 1e-6; })) << "the move undone in the case file";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return flags().size() == 1; })) << "the added flag undone";
}

TEST(Flag3Journey, InTheEditorTheFlagPageAlignsAndColoursTheRowClicked)
{
    const QString name = QStringLiteral("Ormond v. Tate");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    QPoint corner;
    const QString id = draw_timeline(w, view, file, &corner);
    ASSERT_FALSE(id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(wait_for([&] { return line->flags().size() == 1; }));
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return line->edit_mode(); })) << "the timeline editor opens";

    // A click on the anchor flag's first row.
    FlagItem* anchor = line->flags().first();
    const QString flag_id = anchor->object_id();
    const std::optional<QRectF> row = anchor->part_row_rect(FlagPartId::body(0));
    ASSERT_TRUE(row.has_value());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(anchor->mapToScene(row->center())));
    FlagPage* page = nullptr;
    ASSERT_TRUE(wait_for([&] {
        page = w->findChild<FlagPage*>();
        return page && page->isVisible() &&
            page->part_controls()->part_label()->text() == QLatin1String("Editing: body:0");
    })) << "the flag page shows the row clicked";
    ASSERT_TRUE(page->part_controls()->isEnabled());

    const auto stored_row = [&] {
        const std::optional<QVariantMap> stored = file.object(flag_id);
        return stored
            ? section_of(*stored, "flag").value("flag_skeleton").toMap().value("bodies").toList().value(0).toMap()
            : QVariantMap();
    };
    QToolButton* right = page->part_controls()->align_buttons()[2];
    ASSERT_EQ(right->toolTip(), QStringLiteral("Align right"));
    click(right);
    ASSERT_TRUE(wait_for([&] { return stored_row().value("fmt").toMap().value("align") == QLatin1String("right"); }))
        << "the row's alignment is stored";
    EXPECT_TRUE(right->isChecked());
    EXPECT_FALSE(page->part_controls()->align_buttons()[0]->isChecked());

    QPushButton* yellow = page->part_controls()->chips()[3];
    ASSERT_EQ(yellow->toolTip(), QStringLiteral("Yellow"));
    click(yellow);
    ASSERT_TRUE(wait_for([&] { return stored_row().value("bg") == QLatin1String("#FFF2CC"); }))
        << "the row's colour is stored";
}
