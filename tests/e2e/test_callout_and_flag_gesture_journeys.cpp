// Selection-tool gestures through the real main window, checked in the case
// file through a second SQLite connection: a highlight dragged onto a
// callout window lands on the callout's source page inside the region the
// window shows; a flag dragged by its edge away from the pole grows about
// its date and keeps it.
#include "flag_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/flag_timeline/flag_item.h"
#include "core/image_tools/callout_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

// The highlight starts well below the called-out part of the page, so its stored position can only
// pass the final check if the drop moved it. The page, the callout and the highlight are each
// waited for in turn, since every later step maps points through the one before.
TEST(CalloutAndFlagGestureJourney, AHighlightDroppedOnACalloutIsPlacedInTheRegionItShows)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);
    StartedCase started(QStringLiteral("Alder v. Quayside"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    w->resize(2200, 1500);
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    CanvasObjectItem* page = nullptr;
    // Waits for a page that has both a real size and a picture, because the callout drag below
    // maps points given in the page's own coordinates.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->rect().width() > 1 && !c->original_picture().isNull())
                page = c;
        return page != nullptr;
    })) << "the page is placed and rendered";
    const QString page_id = page->object_id();

    // A callout of the page's upper part.
    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    // Scrolling comes before the mapping: mapFromScene depends on the current scroll position, so
    // points worked out earlier would miss the page. The drag spans 200 by 100 page units.
    view->centerOn(page);
    QCoreApplication::processEvents();
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(100, 150))),
                 view->mapFromScene(page->mapToScene(QPointF(300, 250))));
    CalloutItem* callout = nullptr;
    // Both conditions matter: the callout has to exist, and the tool has to be back in Select
    // before another tool is picked.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* found = qobject_cast<CalloutItem*>(c))
                callout = found;
        return callout != nullptr && mode() == QLatin1String("select");
    })) << "the callout is drawn and the tool hands back to Select";
    // A copy, so the comparison at the end uses the region as it stood before the drop. An empty
    // region would leave no range to land in.
    const auto region = callout->region();
    ASSERT_GT(region.src_rel_w, 0);

    // A highlight on the page's lower part, then dragged onto the window.
    click(button_under_caption(w, QStringLiteral("Highlight")));
    // On a page 800 units high the highlight starts at 600, far below the callout's lower edge at
    // 250.
    const QPointF low = page->mapToScene(QPointF(page->rect().width() * 0.2, page->rect().height() * 0.75));
    const QPointF low_end = page->mapToScene(QPointF(page->rect().width() * 0.45, page->rect().height() * 0.92));
    // Centres between the highlight's start and the callout, so that both ends of the coming drag
    // can be in view without scrolling in between.
    view->centerOn(QLineF(low, callout->sceneBoundingRect().center()).center());
    QCoreApplication::processEvents();
    drag_on_view(view, view->mapFromScene(low), view->mapFromScene(low_end));
    QString highlight_id;
    ASSERT_TRUE(wait_for([&] {
        const auto rows = file.objects(
            QStringLiteral("parent_id = '%1' AND object_type LIKE 'Highlight%'").arg(page_id));
        if (rows.size() == 1)
            highlight_id = rows.front().value("object_id").toString();
        return !highlight_id.isEmpty();
    })) << "the highlight is stored on the page";
    // Select has to be active again before the next drag, which is meant to move this highlight
    // and not draw another.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* highlight = nullptr;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->object_id() == highlight_id)
            highlight = c;
    ASSERT_NE(highlight, nullptr);
    const QRectF window = callout->mapRectToScene(callout->bounding_rect());
    ASSERT_TRUE(view->viewport()->rect().contains(view->mapFromScene(window.center())));
    drag_on_view(view, view->mapFromScene(highlight->sceneBoundingRect().center()),
                 view->mapFromScene(window.center()));

    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Highlight linked to callout")); }));
    // On a page 600 by 800 the region runs from about 0.17 to 0.5 across and 0.19 to 0.31 down. A
    // highlight drawn from 0.2, 0.75 already fits across, so the vertical bounds are what prove
    // the move. A missing value reads as -1 and fails.
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(highlight_id);
        if (!row)
            return false;
        const QVariantMap t = section_of(*row, "transform");
        const double x = t.value("rel_x", -1).toDouble();
        const double y = t.value("rel_y", -1).toDouble();
        return x >= region.src_rel_x - 1e-6 && x <= region.src_rel_x + region.src_rel_w &&
            y >= region.src_rel_y - 1e-6 && y <= region.src_rel_y + region.src_rel_h;
    })) << "stored inside the region the callout shows";
    EXPECT_EQ(file.object(highlight_id)->value("parent_id").toString(), page_id)
        << "a child of the page, never of the callout";
}

// Position and width are read before the drag and compared afterwards, first on the item itself
// and then in the case file.
TEST(CalloutAndFlagGestureJourney, AFlagDraggedByItsEdgeAwayFromThePoleGrowsAndKeepsItsDate)
{
    StartedCase started(QStringLiteral("Alder v. Quayside"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    w->resize(2200, 1500);
    const QString timeline_id = draw_timeline(w, view, file);
    ASSERT_FALSE(timeline_id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, timeline_id);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->flags().size(), 1);
    FlagItem* flag = line->flags().first();
    const QString flag_id = flag->object_id();
    const double date = flag->content_x();
    const double width = flag->bounding_rect().width();
    // Reads the row afresh on each call, so it can be polled. A missing row or a missing width
    // gives 0.
    const auto stored_width = [&] {
        const auto row = file.object(flag_id);
        return row ? section_of(*row, "flag").value("flag_skeleton").toMap().value("custom_w").toDouble() : 0.0;
    };
    const double stored_before = stored_width();

    // The flag's right edge, dragged 60 pixels further out.
    const QRectF box = flag->bounding_rect();
    // One unit inside the right border, at mid-height, so the press lands on the flag and not just
    // beside it.
    const QPoint edge = view->mapFromScene(flag->mapToScene(QPointF(box.right() - 1, box.center().y())));
    ASSERT_TRUE(view->viewport()->rect().contains(edge));
    drag_on_view(view, edge, edge + QPoint(60, 0));

    // Turns the 60 view pixels into scene units. At a zoom of 0.5 they are 120 units: growth on
    // the right alone would add about 120, growth on both sides about 240, so only the latter
    // clears this bound.
    const double zoom = view->transform().m11();
    EXPECT_GT(flag->bounding_rect().width(), width + 60 / zoom) << "it grows on both sides of its date";
    EXPECT_DOUBLE_EQ(flag->content_x(), date) << "the flag keeps its date";
    // Polled, because the stored width may reach the file later than the item changes on the
    // canvas. Half a unit of difference is allowed.
    EXPECT_TRUE(wait_for([&] { return std::abs(stored_width() - flag->bounding_rect().width()) < 0.5; }))
        << "stored " << stored_width() << " (was " << stored_before << "), shown " << flag->bounding_rect().width();
}
