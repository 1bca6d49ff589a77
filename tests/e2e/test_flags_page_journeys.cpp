// The Resource Manager's Flags page over a case whose file holds a timeline
// with two flags, reopened through the real main window: the cards stand under the timeline's header
// in date order, the search field narrows them, a card's payload dropped on
// the timeline stores a copy there (read through a second connection), one
// dropped on bare canvas stores a reference copy that undo takes back and a
// reopen brings back whole, and a double-click opens the timeline in its
// editor.
#include "case_rows.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/engines/flag_model/flag_skeleton.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_support.h"
#include "ui/panels/resource_manager/flags_page.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

const QString TIMELINE_ID = QStringLiteral("flagtimeline_5a6b7c8d9e0f");
const QString EARLIER_ID = QStringLiteral("flag_0f9e8d7c6b5a");
const QString LATER_ID = QStringLiteral("flag_1a2b3c4d5e6f");
const QString DEPARTURE_COLOUR = QStringLiteral("#f4cccc");

// A 700 x 400 timeline over January 2020 with two card flags, stored as the
// program stores them, written into the closed case file.
bool write_timeline(const QString& project, const QString& slide)
{
    QVariantMap timeline = case_rows::object_metadata(QStringLiteral("FlagTimeline"), QVariant(), 100, 100, 700, 400,
                                                      0);
    timeline.insert("flag_timeline", case_rows::january_2020_timeline());
    const auto flag_of = [](const QString& name, double content_x, bool anchor, const QString& colour) {
        FlagSkeleton skeleton = FlagSkeleton::default_skeleton();
        skeleton.header_text = name;
        skeleton.header_bg = colour;
        QVariantMap flag = case_rows::object_metadata(QStringLiteral("Flag"), TIMELINE_ID, 200, 120, 160, 90, 1);
        flag.insert("flag",
                    QVariantMap{{"flag_skeleton", skeleton.to_dict()},
                                {"flag_content_x", content_x},
                                {"flag_end_content_x", QVariant()},
                                {"flag_is_anchor", anchor},
                                {"flag_pole_position", 1},
                                {"flag_side", "above"},
                                {"flag_origin_timeline_id", QVariant()}});
        return flag;
    };

    // Stored later in the month first: the page orders by date, not by row.
    return case_rows::write_objects(
        project, slide,
        {{TIMELINE_ID, "FlagTimeline", QVariant(), 100, 100, 700, 400, 0, timeline},
         {LATER_ID, "Flag", TIMELINE_ID, 200, 120, 160, 90, 1, flag_of("Departure", 20.5, false, DEPARTURE_COLOUR)},
         {EARLIER_ID, "Flag", TIMELINE_ID, 200, 120, 160, 90, 2,
          flag_of("Arrival", 9.5, true, QStringLiteral("#cfe2f3"))}});
}

// The page's rows: "# " and a header's text, else a card's object id.
QStringList rows_of(const FlagsWidget* page)
{
    QStringList out;
    for (QWidget* row : page->rows()) {
        if (auto* card = qobject_cast<FlagCard*>(row))
            out << card->object_id();
        else if (auto* label = qobject_cast<QLabel*>(row))
            out << QStringLiteral("# ") + label->text();
    }
    return out;
}

FlagCard* card_of(const FlagsWidget* page, const QString& id)
{
    for (QWidget* row : page->rows())
        if (auto* card = qobject_cast<FlagCard*>(row); card && card->object_id() == id && card->isVisible())
            return card;
    return nullptr;
}

} // namespace

TEST(Flag5Journey, TheFlagsPageListsFiltersCopiesAndOpensTheTimelinesFlags)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Quill v. Ashdown");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ashby Trust"), project,
                       [&] { return write_timeline(project, made->first_slide); }));
    w = s.window.get();
    GlobalStageCanvas* view = s.view();
    const CaseFile file(project);
    FlagTimelineItem* line = nullptr;
    ASSERT_TRUE(
        wait_for([&] { return (line = dynamic_cast<FlagTimelineItem*>(find_object(view, TIMELINE_ID))); }, 20000));
    auto flags = [&] { return file.objects(QStringLiteral("object_type = 'Flag'")); };
    auto at_day = [&](double day) {
        return view->viewport()->mapTo(
            w, view->mapFromScene(line->mapToScene(QPointF(line->content_to_local_x(day), line->axis_y()))));
    };

    // Resource Manager ▸ Flags: both cards under the timeline's year, by date.
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    click(panel->navigation()->tile(QStringLiteral("Flags")));
    ASSERT_EQ(panel->active_page(), QStringLiteral("Flags"));
    auto* page = qobject_cast<FlagsWidget*>(panel->page(QStringLiteral("Flags")));
    ASSERT_NE(page, nullptr);
    const QString header = QStringLiteral("# Timeline 2020");
    ASSERT_TRUE(wait_for([&] {
        return rows_of(page) == QStringList({header, EARLIER_ID, LATER_ID});
    })) << rows_of(page).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(page->count_text(), QStringLiteral("Total Flags: 2"));
    EXPECT_EQ(card_of(page, EARLIER_ID)->name_text(), QStringLiteral("Arrival"));
    EXPECT_EQ(card_of(page, EARLIER_ID)->date_text(), QStringLiteral("2020-01-10"));
    EXPECT_EQ(card_of(page, LATER_ID)->date_text(), QStringLiteral("2020-01-21"));

    // The search field narrows the list to the matching name.
    ASSERT_TRUE(type_into(w, QStringLiteral("Search flags\u2026"), QStringLiteral("depart")));
    ASSERT_TRUE(wait_for([&] {
        return rows_of(page) == QStringList({header, LATER_ID});
    })) << rows_of(page).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(page->count_text(), QStringLiteral("Total Flags: 1"));

    // The card's payload dropped on the timeline five days in stores a copy.
    const std::unique_ptr<QMimeData> payload(FlagCard::drag_data(LATER_ID));
    ASSERT_TRUE(drop_data(w, at_day(5.0), *payload));
    ASSERT_TRUE(wait_for([&] { return flags().size() == 3; })) << "the copy is stored";
    for (const QVariantMap& row : flags()) {
        const QString flag_id = row.value("object_id").toString();
        const QVariantMap section = section_of(row, "flag");
        if (flag_id == LATER_ID) {
            EXPECT_NEAR(section.value("flag_content_x").toDouble(), 20.5, 0.01) << "the dragged flag stays";
        }
        if (flag_id == LATER_ID || flag_id == EARLIER_ID)
            continue;
        EXPECT_EQ(row.value("parent_id").toString(), TIMELINE_ID) << "on the timeline";
        EXPECT_NEAR(section.value("flag_content_x").toDouble(), 5.0, 0.3) << "on the date under the drop";
        EXPECT_EQ(section.value("flag_skeleton").toMap().value("header_text").toString(), QStringLiteral("Departure"));
    }
    ASSERT_TRUE(wait_for([&] { return page->card_count() == 2; })) << "the copy is listed and matches too";

    // Dropped on bare canvas: a reference copy centred there, stored whole
    // with the source's words, colour and date and its timeline as origin.
    const QRectF slide = view->canvas_rect();
    const QPointF bare_scene(slide.left() + slide.width() * 0.85, slide.bottom() - slide.height() * 0.15);
    const QPoint bare = view->viewport()->mapTo(w, view->mapFromScene(bare_scene));
    ASSERT_TRUE(drop_data(w, bare, *payload));
    ASSERT_TRUE(wait_for([&] { return flags().size() == 4; })) << "the standalone copy is stored";
    QString standalone_id;
    for (const QVariantMap& row : flags())
        if (row.value("parent_id").toString().isEmpty())
            standalone_id = row.value("object_id").toString();
    ASSERT_FALSE(standalone_id.isEmpty()) << "the copy is not on the timeline";
    const auto standalone_section = [&] {
        for (const QVariantMap& row : flags())
            if (row.value("object_id").toString() == standalone_id)
                return section_of(row, "flag");
        return QVariantMap();
    };
    {
        const QVariantMap section = standalone_section();
        const QVariantMap skeleton = section.value("flag_skeleton").toMap();
        EXPECT_EQ(skeleton.value("header_text").toString(), QStringLiteral("Departure"));
        EXPECT_EQ(skeleton.value("header_bg").toString(), DEPARTURE_COLOUR);
        EXPECT_EQ(section.value("flag_origin_timeline_id").toString(), TIMELINE_ID);
        EXPECT_NEAR(section.value("flag_content_x").toDouble(), 20.5, 0.01) << "the source's date";
    }
    auto* copy = qobject_cast<FlagItem*>(find_object(view, standalone_id));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_reference());
    EXPECT_LT(QLineF(copy->mapToScene(copy->bounding_rect().center()), bare_scene).length(), 3.0)
        << "centred on the drop";
    EXPECT_EQ(file.objects(QStringLiteral("object_type = 'Flag' AND parent_id = '%1'").arg(TIMELINE_ID)).size(), 3u);
    EXPECT_EQ(mode(), QStringLiteral("select"));
    ASSERT_TRUE(wait_for([&] { return page->card_count() == 3; })) << "the copy is listed with its source";
    FlagCard* copy_card = nullptr;
    for (QWidget* row : page->rows())
        if (auto* card = qobject_cast<FlagCard*>(row); card && card->object_id() == standalone_id)
            copy_card = card;
    ASSERT_NE(copy_card, nullptr);
    EXPECT_EQ(copy_card->date_text(), QStringLiteral("2020-01-21")) << "dated by its origin";
    EXPECT_EQ(copy_card->timeline_id(), std::optional<QString>(TIMELINE_ID));

    // Ctrl+Z takes the copy off the slide and out of the case; Ctrl+Y puts
    // it back whole.
    view->setFocus();
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return flags().size() == 3; })) << "undone";
    EXPECT_EQ(find_object(view, standalone_id), nullptr);
    key(w, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return flags().size() == 4; })) << "redone";
    EXPECT_EQ(standalone_section().value("flag_skeleton").toMap().value("header_text").toString(),
              QStringLiteral("Departure"));

    // A double-click on a card opens the timeline's editor.
    FlagCard* card = nullptr;
    ASSERT_TRUE(wait_for([&] { return (card = card_of(page, LATER_ID)) != nullptr; }));
    QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, card->rect().center());
    ASSERT_TRUE(wait_for([&] {
        ModeManager* modes = context().mode_manager;
        return modes && modes->focused_item() == line && mode() == QLatin1String("focus");
    })) << "the timeline is open in its editor";
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() != QLatin1String("focus"); }));

    // Reopened, the standalone copy comes back where it was dropped, with
    // its words, colour, date and origin.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ashby Trust II"), project));
    w = s.window.get();
    view = s.view();
    FlagItem* back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<FlagItem*>(find_object(view, standalone_id))); }, 20000));
    EXPECT_TRUE(back->is_reference());
    EXPECT_EQ(back->display_name(), QStringLiteral("Departure"));
    EXPECT_EQ(back->header_bg(), DEPARTURE_COLOUR);
    EXPECT_EQ(back->style(), FlagSkeleton::default_skeleton().style);
    EXPECT_NEAR(back->content_x(), 20.5, 0.01);
    EXPECT_EQ(back->origin_timeline_id(), TIMELINE_ID);
    EXPECT_LT(QLineF(back->mapToScene(back->bounding_rect().center()), bare_scene).length(), 3.0);

    // A double-click on the copy opens its source timeline's editor.
    FlagTimelineItem* source_line = nullptr;
    ASSERT_TRUE(
        wait_for([&] { return (source_line = dynamic_cast<FlagTimelineItem*>(find_object(view, TIMELINE_ID))); }));
    // As a user would, after the moment that follows leaving the editor.
    ASSERT_TRUE(wait_for([] { return !context().mode_manager->is_exit_cooldown_active(); }));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->mapFromScene(back->mapToScene(back->bounding_rect().center())));
    ASSERT_TRUE(wait_for([&] {
        ModeManager* modes = context().mode_manager;
        return modes && modes->focused_item() == source_line && mode() == QLatin1String("focus");
    })) << "the source timeline is open in its editor";
}
