// Journeys through the shell's own paths in the real main window: the
// slide list the timeline follows, the start screen's flows.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/presentation/slide_list_model.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// What the timeline shows: one list of slide ids per deck row.
QList<QStringList> shown(AppMainWindow* window)
{
    QList<QStringList> out;
    for (TimelineRow* row : window->parts().presentation_timeline->rows)
        out.append(row->slide_ids());
    return out;
}

// What the slide list holds, in the same form.
QList<QStringList> listed(AppMainWindow* window)
{
    QList<QStringList> out;
    SlideListModel* list = window->parts().slide_list;
    for (const QString& deck : list->deck_ids())
        out.append(list->slide_ids(deck));
    return out;
}

QStringList stored_slides(const CaseFile& file)
{
    QStringList ids;
    for (const QVariantMap& row : file.rows(QStringLiteral("SELECT slide_id FROM slides ORDER BY slide_order")))
        ids.append(row.value(QStringLiteral("slide_id")).toString());
    return ids;
}

} // namespace

// Adding, deleting, undoing and switching cases: the slide list changes and
// the timeline on screen follows it, tile for tile.
TEST(ShellJourney, TheTimelineFollowsTheSlideList)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_NE(w->parts().slide_list, nullptr);
    ASSERT_TRUE(create_case(w, QStringLiteral("Harbour Lights")));
    CaseFile file(s.project());
    ASSERT_TRUE(wait_for([&] { return listed(w).value(0).size() == 1; })) << "a new case's one blank slide";
    EXPECT_EQ(listed(w), shown(w));

    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);
    click(add);
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));
    click(button(w, QStringLiteral("Add slide")));
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 3; }));
    ASSERT_TRUE(wait_for([&] { return listed(w).value(0).size() == 3; }));
    EXPECT_EQ(listed(w), shown(w));
    EXPECT_EQ(listed(w).value(0), stored_slides(file));

    const QString middle = listed(w).value(0).value(1);
    ASSERT_TRUE(click_tile(w, middle));
    click(button(w, QStringLiteral("Delete selected slide")));
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));
    EXPECT_FALSE(listed(w).value(0).contains(middle));
    EXPECT_EQ(listed(w), shown(w));

    s.window->parts().presentation_timeline->setFocus(Qt::OtherFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return listed(w).value(0).contains(middle); })) << "undo puts it back in the list";
    EXPECT_EQ(listed(w).value(0).indexOf(middle), 1) << "at its place";
    EXPECT_EQ(listed(w), shown(w));

    // Another case: the list starts again from that case's one slide.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(create_case(w, QStringLiteral("Quay Side")));
    CaseFile second(s.project());
    ASSERT_TRUE(wait_for([&] { return listed(w).size() == 1 && listed(w).value(0).size() == 1; }));
    EXPECT_EQ(listed(w), shown(w));
    for (const QString& id : listed(w).value(0))
        EXPECT_FALSE(stored_slides(file).contains(id)) << "none of the first case's slides";
}
