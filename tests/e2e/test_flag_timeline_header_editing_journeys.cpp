// A case whose file holds a flag timeline with one flag, opened from Recent
// Cases through the real main window: the flag paints its header band and
// words on its timeline, a double-click opens the timeline's editor, where a
// double-click on its header opens a text box over it, the words typed there
// and Enter are stored in the case file (read through its own connection),
// and after the case is reopened the flag shows them.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/engines/flag_model/flag_skeleton.h"
#include "core/stage/global_stage_canvas.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

const QString TIMELINE_ID = QStringLiteral("flagtimeline_0a1b2c3d4e5f");
const QString FLAG_ID = QStringLiteral("flag_5f4e3d2c1b0a");
const QColor HEADER_BAND(0xFF, 0x88, 0x00);

// A 700 x 400 timeline over January 2020 and a card flag on it, stored as the
// program stores them, written into the closed case file.
bool write_timeline(const QString& project, const QString& slide)
{
    QVariantMap timeline = case_rows::object_metadata(QStringLiteral("FlagTimeline"), QVariant(), 100, 100, 700, 400,
                                                      0);
    timeline.insert("flag_timeline", case_rows::january_2020_timeline());
    FlagSkeleton skeleton = FlagSkeleton::default_skeleton();
    skeleton.header_text = QStringLiteral("Arrival");
    skeleton.header_bg = HEADER_BAND.name(QColor::HexRgb);
    skeleton.bodies[0].text = QStringLiteral("by train");
    QVariantMap flag = case_rows::object_metadata(QStringLiteral("Flag"), TIMELINE_ID, 200, 120, 160, 90, 1);
    flag.insert("flag",
                QVariantMap{{"flag_skeleton", skeleton.to_dict()},
                            {"flag_content_x", 9.5},
                            {"flag_end_content_x", QVariant()},
                            {"flag_is_anchor", true},
                            {"flag_pole_position", 1},
                            {"flag_side", "above"},
                            {"flag_origin_timeline_id", QVariant()}});

    return case_rows::write_objects(project, slide,
                                    {{TIMELINE_ID, "FlagTimeline", QVariant(), 100, 100, 700, 400, 0, timeline},
                                     {FLAG_ID, "Flag", TIMELINE_ID, 200, 120, 160, 90, 1, flag}});
}

FlagItem* shown_flag(GlobalStageCanvas* view)
{
    auto* flag = qobject_cast<FlagItem*>(find_object(view, FLAG_ID));
    return flag && flag->isVisible() && !view_rect_of(view, flag).isEmpty() ? flag : nullptr;
}

// Where a point of the flag lies in the canvas viewport.
QPoint on_view(GlobalStageCanvas* view, FlagItem* flag, QPointF item_point)
{
    return view->mapFromScene(flag->mapToScene(item_point));
}

bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}

QString stored_header(const CaseFile& file)
{
    const std::optional<QVariantMap> row = file.object(FLAG_ID);
    if (!row)
        return {};
    return section_of(*row, "flag").value("flag_skeleton").toMap().value("header_text").toString();
}

} // namespace

TEST(Flag2Journey, AStoredFlagPaintsAndItsHeaderTypedInPlaceIsKeptAfterReopening)
{
    Session s;
    ASSERT_TRUE(s.window);
    const QString name = QStringLiteral("Fenwick v. Lyle");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ashby Trust"), project,
                       [&] { return write_timeline(project, made->first_slide); }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(wait_for([&] { return shown_flag(view) != nullptr; }, 20000));
    FlagItem* flag = shown_flag(view);
    EXPECT_EQ(flag->display_name(), QStringLiteral("Arrival"));
    EXPECT_NE(flag->owning_timeline(), nullptr) << "rebuilt on its timeline";

    // The header band in the flag's colour, with dark words on it.
    QCoreApplication::processEvents();
    QImage shot = view->viewport()->grab().toImage();
    EXPECT_TRUE(near(shot.pixelColor(on_view(view, flag, {150, 8})), HEADER_BAND)) << "the header band";
    const QRect header = QRect(on_view(view, flag, {6, 8}), on_view(view, flag, {80, 24}));
    int dark = 0;
    for (int y = header.top(); y <= header.bottom(); ++y)
        for (int x = header.left(); x <= header.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 90 ? 1 : 0;
    EXPECT_GT(dark, 5) << "the header's words";

    // A double-click on the flag opens its timeline's editor; there a
    // double-click on the header opens a text box over it; the typed words
    // and Enter go into the case file.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, on_view(view, flag, {40, 16}));
    ASSERT_TRUE(wait_for([&] { return flag->owning_timeline()->edit_mode(); })) << "the timeline editor opens";
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, on_view(view, flag, {40, 16}));
    ASSERT_TRUE(wait_for([&] { return dynamic_cast<QGraphicsTextItem*>(view->scene()->focusItem()) != nullptr; }))
        << "a text box to type into";
    QWidget* typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    QTest::keyClicks(typing, QStringLiteral("Departure"));
    key(s.window.get(), Qt::Key_Return);
    const CaseFile file(project);
    ASSERT_TRUE(wait_for([&] { return stored_header(file) == QLatin1String("Departure"); }));
    EXPECT_EQ(view->scene()->focusItem(), nullptr) << "the text box is gone";
    EXPECT_EQ(flag->display_name(), QStringLiteral("Departure"));
    const QVariantMap body = section_of(*file.object(FLAG_ID), "flag")
                                 .value("flag_skeleton")
                                 .toMap()
                                 .value("bodies")
                                 .toList()
                                 .value(0)
                                 .toMap();
    EXPECT_EQ(body.value("text"), QStringLiteral("by train")) << "the other parts are untouched";

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Corbin Lane"), project));
    ASSERT_TRUE(wait_for([&] { return shown_flag(s.view()) != nullptr; }, 20000));
    EXPECT_EQ(shown_flag(s.view())->display_name(), QStringLiteral("Departure"));
    EXPECT_TRUE(
        near(s.view()->viewport()->grab().toImage().pixelColor(on_view(s.view(), shown_flag(s.view()), {150, 8})),
             HEADER_BAND));
}
