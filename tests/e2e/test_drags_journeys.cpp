// Drags from the Resource Manager's pages onto the canvas, through the real
// main window: a callout card dropped on another slide places that callout
// there (read back through a second connection to the case file) and the
// placement is rebuilt when the slide is shown again; a card naming no
// callout of the case places nothing and says so, as does a clip row naming
// no designation of the case.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/resource_manager/callouts_page.h"
#include "ui/panels/resource_manager/media_pages.h"

#include <QAbstractButton>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace user;

namespace {

QString snackbar_text()
{
    StatusSnackbar* bar = context().status_snackbar;
    // Failures are shown as rich text around the message.
    return bar ? bar->current_text() : QString();
}

// The live stand-ins of the callout on the slide shown.
QList<CalloutItem*> placements_of(GlobalStageCanvas* view, const QString& id, const QString& slide)
{
    QList<CalloutItem*> found;
    for (CanvasObjectItem* item : canvas_objects(view))
        if (auto* callout = qobject_cast<CalloutItem*>(item);
            callout && callout->object_id() == id && callout->placement_slide_id() == slide)
            found << callout;
    return found;
}

bool drop_card(AppMainWindow* w, GlobalStageCanvas* view, const QString& id, QPoint view_point)
{
    const std::unique_ptr<QMimeData> data(CalloutCard::drag_data(id));
    return drop_data(w, view->viewport()->mapTo(w, view_point), *data);
}

} // namespace

// A callout drawn on slide 1, its card dropped on slide 2: one placement row
// for slide 2 centred on the drop point, a live callout showing it, the
// Select mode; slide 1 keeps its callout; paging away and back rebuilds it.
// A card with an id the case does not hold, or plain text from outside
// that reads like a card, dropped first, places nothing.
TEST(DragsJourney, CalloutCardDroppedOnAnotherSlidePlacesThatCallout)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);
    StartedCase started(QStringLiteral("Alder v. Quayside"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(wait_for([] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();

    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->rect().width() > 1 && !c->original_picture().isNull())
                page = c;
        return page != nullptr;
    })) << "the page is placed and rendered";
    QAbstractButton* callout_button = button_under_caption(w, QStringLiteral("Callout"));
    ASSERT_NE(callout_button, nullptr);
    click(callout_button);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    view->centerOn(page);
    QCoreApplication::processEvents();
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(100, 150))),
                 view->mapFromScene(page->mapToScene(QPointF(300, 250))));
    auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return callouts().size() == 1; })) << "one callout row";
    const QString id = callouts().front().value("object_id").toString();
    ASSERT_EQ(callouts().front().value("slide_id").toString(), first);
    const double width = callouts().front().value("rel_w").toDouble();
    const double height = callouts().front().value("rel_h").toDouble();
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    auto placements = [&] { return file.rows(QStringLiteral("SELECT * FROM object_placements")); };
    ASSERT_TRUE(placements().empty());

    // Unknown first: the drops are handled in order, so once the real one is
    // stored the unknown one has had its turn.
    const QPoint at = view->viewport()->rect().center() + QPoint(40, 30);
    ASSERT_TRUE(drop_card(w, view, QStringLiteral("callout_0123456789ab"), at + QPoint(-200, -100)));
    ASSERT_TRUE(wait_for([] { return snackbar_text().contains(QLatin1String("That callout is not in this case.")); }))
        << "an unknown card is refused with a message";
    // Outside text that reads like a card acts on nothing.
    QMimeData outside;
    outside.setText(QStringLiteral("callout_obj:") + id);
    ASSERT_TRUE(drop_data(w, view->viewport()->mapTo(w, at + QPoint(150, 90)), outside));
    ASSERT_TRUE(drop_card(w, view, id, at));
    ASSERT_TRUE(wait_for([&] { return placements().size() == 1; })) << "the placement is stored";
    const QVariantMap row = placements().front();
    EXPECT_EQ(row.value("object_id").toString(), id);
    EXPECT_EQ(row.value("slide_id").toString(), second);
    const QPointF drop_scene = view->mapToScene(at);
    EXPECT_NEAR(row.value("rel_x").toDouble(), drop_scene.x() - width / 2, 1.0) << "centred on the drop point";
    EXPECT_NEAR(row.value("rel_y").toDouble(), drop_scene.y() - height / 2, 1.0);
    EXPECT_NEAR(row.value("rel_w").toDouble(), width, 0.5);
    EXPECT_NEAR(row.value("rel_h").toDouble(), height, 0.5);
    EXPECT_EQ(row.value("z_index").toInt(), 999);
    ASSERT_TRUE(wait_for([&] { return placements_of(view, id, second).size() == 1; })) << "the callout shows here";
    EXPECT_EQ(mode(), QLatin1String("select"));
    EXPECT_EQ(callouts().size(), 1u) << "no second object";
    EXPECT_EQ(callouts().front().value("slide_id").toString(), first) << "the callout keeps its home";

    // A second drop of the same card adds nothing.
    ASSERT_TRUE(drop_card(w, view, id, at + QPoint(60, 60)));
    ASSERT_TRUE(
        wait_for([] { return snackbar_text().contains(QLatin1String("That callout is already on this slide.")); }));
    EXPECT_EQ(placements().size(), 1u);
    EXPECT_EQ(placements_of(view, id, second).size(), 1);

    // Paging to slide 1 and back: the placement is rebuilt from its row.
    // (The placed callout is selected; arrows would nudge it.)
    click_at(view->viewport(), QPoint(8, 8));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));
    ASSERT_FALSE(placements_of(view, id, second).front()->isSelected());
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Left);
    ASSERT_TRUE(wait_for([&] { return current_slide() == first; }));
    EXPECT_TRUE(placements_of(view, id, second).isEmpty());
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return current_slide() == second; }));
    ASSERT_TRUE(wait_for([&] { return placements_of(view, id, second).size() == 1; }))
        << "the placement is shown again";
    CalloutItem* shown = placements_of(view, id, second).front();
    EXPECT_NEAR(shown->pos().x(), row.value("rel_x").toDouble(), 1.0);
    EXPECT_NEAR(shown->pos().y(), row.value("rel_y").toDouble(), 1.0);
    EXPECT_FALSE(shown->source_id().isEmpty()) << "it shows the callout's source region";
}

// A clip row naming no designation of the case plays nothing and says so.
TEST(DragsJourney, ClipRowOfAnotherCaseIsRefused)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Harrow")));
    GlobalStageCanvas* view = s.view();
    const std::unique_ptr<QMimeData> data(ClipsTree::drag_data(QStringLiteral("5d1c2b7e-0000-4000-8000-000000000001"),
                                                               QStringLiteral("5d1c2b7e-0000-4000-8000-000000000002")));
    ASSERT_TRUE(drop_data(w, view->viewport()->mapTo(w, view->viewport()->rect().center()), *data));
    EXPECT_TRUE(wait_for([] { return snackbar_text().contains(QLatin1String("That clip is not in this case.")); }));
    EXPECT_TRUE(canvas_objects(view).empty()) << "a clip drop places no object";
}
