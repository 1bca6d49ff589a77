// The flag timeline editor through the real main window: while it is open
// the zoom readout shows the editor's zoom and, once it is left, the
// slide's again; a legend inserted from the palette stands beside its
// timeline, and a double-click on it opens that timeline's editor, which
// the back arrow leaves.
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/flag_timeline/flag_legend_item.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "test_support.h"
#include "ui/stages/canvas_back_buttons.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

QString readout(QWidget* w)
{
    for (QLabel* label : w->findChildren<QLabel*>(QStringLiteral("ZoomPercentLabel")))
        if (label->isVisible())
            return label->text();
    return {};
}

QString percent_of(double zoom) { return QStringLiteral("%1%").arg(int(std::lround(zoom * 100.0))); }

bool editing(const FlagTimelineItem* line)
{
    ModeManager* modes = context().mode_manager;
    return modes && modes->focused_item() == line && mode() == QLatin1String("focus") && line->edit_mode();
}

} // namespace

TEST(Flag6Journey, TheReadoutShowsTheEditorsZoomAndALegendBesideItsTimelineOpensIt)
{
    StartedCase started(QStringLiteral("Harrow v. Pell"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    const QString slide_zoom = readout(w);
    ASSERT_EQ(slide_zoom, percent_of(view->transform().m11()));

    // Opened by a double-click, the editor fits the timeline's width: the
    // readout says so.
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return editing(line); }));
    ASSERT_TRUE(wait_for([&] { return readout(w) == percent_of(view->transform().m11()); }))
        << readout(w).toStdString() << " for " << view->transform().m11();
    EXPECT_NE(readout(w), slide_zoom) << "the editor's zoom, not the slide's";

    // Insert Legend puts a legend beside the timeline, stored.
    QAbstractButton* insert = nullptr;
    ASSERT_TRUE(wait_for([&] { return (insert = button(w, QStringLiteral("Insert Legend"))) != nullptr; }));
    click(insert);
    auto legends = [&] { return file.objects(QStringLiteral("object_type = 'FlagLegend'")); };
    ASSERT_TRUE(wait_for([&] { return legends().size() == 1; })) << "the legend is stored";
    const QString legend_id = legends().front().value("object_id").toString();
    EXPECT_EQ(section_of(legends().front(), "flag_legend").value("legend_source_timeline_id").toString(), id);

    // Escape leaves: the readout shows the slide's zoom again.
    view->setFocus();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    EXPECT_TRUE(wait_for([&] { return readout(w) == slide_zoom; })) << readout(w).toStdString();

    // The legend stands beside its timeline, not in it; a double-click on
    // it opens the timeline's editor.
    auto* legend = dynamic_cast<FlagLegendItem*>(find_object(view, legend_id));
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(line->isAncestorOf(legend));
    ASSERT_TRUE(wait_for([&] { return legend->isVisible(); }));
    // As a user would, after the moment in which a double-click would open
    // focus again right after leaving it.
    ASSERT_TRUE(wait_for([] { return !context().mode_manager->is_exit_cooldown_active(); }));
    ASSERT_TRUE(
        view->viewport()->rect().contains(view->mapFromScene(legend->mapToScene(legend->bounding_rect().center()))))
        << "the legend is in sight";
    const QPoint on_legend = view->mapFromScene(legend->mapToScene(legend->bounding_rect().center()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, on_legend);
    ASSERT_TRUE(wait_for([&] { return editing(line); })) << "the legend's timeline opens";
    EXPECT_TRUE(wait_for([&] { return readout(w) == percent_of(view->transform().m11()); }));
    EXPECT_FALSE(legend->isVisible()) << "the legend is hidden with the rest of the slide";

    // The back arrow leaves the editor.
    FlagTimelineBackButton* back = nullptr;
    for (FlagTimelineBackButton* b : view->findChildren<FlagTimelineBackButton*>())
        if (b->isVisible())
            back = b;
    ASSERT_NE(back, nullptr);
    click(back);
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select") && !line->edit_mode(); }));
    EXPECT_TRUE(wait_for([&] { return readout(w) == slide_zoom && legend->isVisible(); }));
}
