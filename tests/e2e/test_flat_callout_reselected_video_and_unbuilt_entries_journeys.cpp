// Edges of three user paths through the real main window: a callout dragged
// flat, a long deposition's video selected again while its sound is still
// being read, and the entries whose feature is not built.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

// A drag along a line of the page with the Callout tool calls out that line:
// the case file keeps its whole length as the region (one unit tall), and
// the callout on the stage is that strip enlarged to 400 tall.
TEST(ToolEdgesJourney, AFlatCalloutDragKeepsTheLengthItSpanned)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Heron Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 7.pdf"), 1);
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = rendered_page(view)) != nullptr; }, 30000));
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));

    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    view->centerOn(page);
    QCoreApplication::processEvents();
    const QPoint from = view->mapFromScene(page->mapToScene(QPointF(100, 300)));
    const QPoint to(from.x() + 200, from.y());
    drag_on_view(view, from, to);
    auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return callouts().size() == 1; })) << "one callout is stored";
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // The spanned length in page units, as the view maps it.
    const QPointF a = page->mapFromScene(view->mapToScene(from));
    const QPointF b = page->mapFromScene(view->mapToScene(to));
    const double spanned = b.x() - a.x();
    ASSERT_GT(spanned, 50);
    const QRectF reference = page->norm_reference_rect();
    const QString id = callouts().front().value("object_id").toString();
    QVariantMap identity;
    ASSERT_TRUE(wait_for([&] {
        identity = section_of(*file.object(id), "identity");
        return identity.contains("source_rel_w");
    }));
    EXPECT_EQ(identity.value("source_parent_id").toString(), page_id);
    EXPECT_NEAR(identity.value("source_rel_w").toDouble() * reference.width(), spanned, 1.0)
        << "the region is as long as the drag";
    EXPECT_NEAR(identity.value("source_rel_h").toDouble() * reference.height(), 1.0, 1e-6) << "and one unit tall";
    auto* callout = qobject_cast<CalloutItem*>(find_object(view, id));
    ASSERT_NE(callout, nullptr);
    const QSizeF box = callout->bounding_rect().size();
    EXPECT_NEAR(box.height(), 400, 1e-6);
    EXPECT_NEAR(box.width(), 400 * identity.value("source_rel_w").toDouble() * reference.width(), 1e-3)
        << "the strip's shape is kept";
}
