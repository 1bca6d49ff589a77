// Drawing inside a callout through the real main window: the object lands
// on the page the callout shows, the callout mirrors it, the case file keeps
// it under the page, and one undo takes it away.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

QImage shown(GlobalStageCanvas* view) { return view->viewport()->grab().toImage(); }

// True when the view shows something else than `before` about `at`.
bool changed_near(GlobalStageCanvas* view, const QImage& before, const QPoint& at)
{
    const QImage now = shown(view);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (now.valid(p) && before.valid(p) && now.pixel(p) != before.pixel(p))
                return true;
        }
    return false;
}

// Drops a one-page PDF and calls out its region 200 by 100 from (100, 150)
// with the Callout tool; null when a step fails.
CalloutItem* call_out_region(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, const QString& pdf_path,
                             CanvasObjectItem*& page)
{
    const QString pdf = test_files::write_letter_pdf(pdf_path, 1);
    if (!drop_on_canvas(w, view, {pdf}))
        return nullptr;
    if (!wait_for([&] { return (page = rendered_page(view)) != nullptr; }))
        return nullptr;
    const QString page_id = page->object_id();
    if (!wait_for([&] { return file.object(page_id).has_value(); }))
        return nullptr;
    click(button_under_caption(w, QStringLiteral("Callout")));
    if (!wait_for([] { return mode() == QLatin1String("callout"); }))
        return nullptr;
    view->centerOn(page);
    QCoreApplication::processEvents();
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(100, 150))),
                 view->mapFromScene(page->mapToScene(QPointF(300, 250))));
    auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    if (!wait_for([&] { return callouts().size() == 1; }) ||
        !wait_for([] { return mode() == QLatin1String("select"); }))
        return nullptr;
    return qobject_cast<CalloutItem*>(find_object(view, callouts().front().value("object_id").toString()));
}

// The called-out region of the callout's page, in page units.
QRectF called_out_rect(const CalloutItem& callout, const CanvasObjectItem& page)
{
    const QRectF reference = page.norm_reference_rect();
    const auto& r = callout.region();
    return QRectF(r.src_rel_x * reference.width(), r.src_rel_y * reference.height(), r.src_rel_w * reference.width(),
                  r.src_rel_h * reference.height());
}

} // namespace

// A rectangle (Shape tool) and an arrow (Line tool) dragged across the
// middle half of a callout's window land on the page under it, a quarter to
// three quarters across the called-out region, drawn at the page's scale;
// the window paints them, the case file stores them with the page as
// parent, and one undo removes each from the page and the window.
TEST(Callout2Journey, ShapesAndLinesDrawnInsideACalloutLandOnThePageItShows)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Rowan Wharf"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = nullptr;
    CalloutItem* callout = call_out_region(w, view, file, files.filePath("Exhibit 22.pdf"), page);
    ASSERT_NE(callout, nullptr);
    const QString page_id = page->object_id();
    const QString callout_id = callout->object_id();
    const QVariantMap identity = section_of(*file.object(callout_id), "identity");
    const QRectF region(identity.value("source_rel_x").toDouble(), identity.value("source_rel_y").toDouble(),
                        identity.value("source_rel_w").toDouble(), identity.value("source_rel_h").toDouble());
    ASSERT_GT(region.width(), 0);
    const QRectF reference = page->norm_reference_rect();
    // The region as drawn, in page units (the drag lands on whole pixels).
    const QRectF called_out(region.x() * reference.width(), region.y() * reference.height(),
                            region.width() * reference.width(), region.height() * reference.height());

    struct Case
    {
        const char* caption;
        const char* entry;
        const char* stored_type;
        const char* tool_mode;
    };
    const std::vector<Case> cases{{"Shape", "Rectangle", "Rectangle", "shape"}, {"Line", "Arrow", "Arrow", "line"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto rows = [&] {
            return file.objects(QStringLiteral("object_type = '%1'").arg(QLatin1String(c.stored_type)));
        };
        ASSERT_TRUE(rows().empty());
        const int callouts_before = int(callout->get_portal_annotations().size());
        ASSERT_TRUE(pick_from_menu(w, QLatin1String(c.caption), QLatin1String(c.entry)));
        ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String(c.tool_mode); }));
        view->centerOn(callout);
        QCoreApplication::processEvents();
        const QRectF box = callout->bounding_rect();
        const QPointF a(box.left() + box.width() / 4, box.top() + box.height() / 4);
        const QPointF b(box.left() + box.width() * 3 / 4, box.top() + box.height() * 3 / 4);
        const QPoint from = view->mapFromScene(callout->mapToScene(a));
        const QPoint to = view->mapFromScene(callout->mapToScene(b));
        const QImage before = shown(view);
        drag_on_view(view, from, to);
        ASSERT_TRUE(wait_for([&] { return rows().size() == 1; })) << "one stored object";
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
        const QVariantMap row = rows().front();
        const QString id = row.value("object_id").toString();
        EXPECT_EQ(row.value("parent_id").toString(), page_id) << "stored under the page, not the callout";
        CanvasObjectItem* drawn = find_object(view, id);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->parent_canvas_item(), page);

        // A quarter to three quarters of the region, in page units.
        const double slack = 4;
        const QPointF start = drawn->pos();
        EXPECT_NEAR(start.x(), called_out.left() + called_out.width() / 4, slack);
        EXPECT_NEAR(start.y(), called_out.top() + called_out.height() / 4, slack);
        if (auto* line = qobject_cast<SelectableLineItem*>(drawn)) {
            const QLineF on_page(drawn->mapToItem(page, line->line().p1()), drawn->mapToItem(page, line->line().p2()));
            EXPECT_NEAR(on_page.dx(), called_out.width() / 2, slack) << "drawn at the page's scale";
            EXPECT_NEAR(on_page.dy(), called_out.height() / 2, slack);
        } else {
            EXPECT_NEAR(drawn->bounding_rect().width(), called_out.width() / 2, slack) << "drawn at the page's scale";
            EXPECT_NEAR(drawn->bounding_rect().height(), called_out.height() / 2, slack);
        }
        const QRectF stored(row.value("rel_x").toDouble(), row.value("rel_y").toDouble(), 0, 0);
        EXPECT_TRUE(region.contains(stored.topLeft()))
            << "stored at " << stored.x() << ", " << stored.y() << " inside the called-out region";

        // The window mirrors it where it was drawn.
        EXPECT_EQ(int(callout->get_portal_annotations().size()), callouts_before + 1);
        EXPECT_TRUE(callout->get_portal_annotations().contains(drawn));
        const std::optional<QRectF> mirrored = callout->page_to_callout(
            *CalloutItem::relative_rect(*drawn, reference.size()));
        ASSERT_TRUE(mirrored.has_value());
        const QPoint middle = view->mapFromScene(callout->mapToScene(mirrored->center()));
        EXPECT_EQ(callout->find_annotation_at(callout->mapFromScene(view->mapToScene(middle))), drawn);
        // The mirror outlines the object's box.
        const QPoint edge = view->mapFromScene(callout->mapToScene(QPointF(mirrored->left(), mirrored->center().y())));
        EXPECT_TRUE(wait_for([&] { return changed_near(view, before, edge); })) << "the window paints it";

        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return rows().empty(); })) << "one undo removes it";
        EXPECT_TRUE(wait_for([&] { return find_object(view, id) == nullptr; }));
        EXPECT_EQ(int(callout->get_portal_annotations().size()), callouts_before);
        EXPECT_TRUE(wait_for([&] { return !changed_near(view, before, edge); })) << "and the window no longer shows it";
        EXPECT_TRUE(file.object(callout_id).has_value()) << "the callout stays";
    }
}

// A pen path clicked inside a callout's window and closed near its first
// point is built on the page under the window, point by point, stored with
// the page as parent and mirrored; one undo removes it.
TEST(Callout2Journey, APenPathClickedInsideACalloutIsBuiltOnThePageItShows)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Aspen Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = nullptr;
    CalloutItem* callout = call_out_region(w, view, file, files.filePath("Exhibit 23.pdf"), page);
    ASSERT_NE(callout, nullptr);
    const QString page_id = page->object_id();
    const QRectF called_out = called_out_rect(*callout, *page);

    click(button_under_caption(w, QStringLiteral("Pen")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
    view->centerOn(callout);
    QCoreApplication::processEvents();
    const QRectF box = callout->bounding_rect();
    // Fractions of the window, which are fractions of the region.
    const std::vector<QPointF> corners{{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}};
    auto on_view = [&](const QPointF& f) {
        return view->mapFromScene(
            callout->mapToScene(QPointF(box.left() + f.x() * box.width(), box.top() + f.y() * box.height())));
    };
    for (const QPointF& f : corners)
        click_at(view->viewport(), on_view(f));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Path'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; }));
    const QString id = rows().front().value("object_id").toString();
    click_at(view->viewport(), on_view(corners.front()) + QPoint(1, 1));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); })) << "closing finishes the path";
    ASSERT_TRUE(wait_for([&] { return section_of(*file.object(id), "geometry").value("is_closed").toBool(); }));
    EXPECT_EQ(file.object(id)->value("parent_id").toString(), page_id);

    auto* path = qobject_cast<SelectablePathItem*>(find_object(view, id));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->parent_canvas_item(), page);
    ASSERT_EQ(path->points().size(), int(corners.size()));
    for (int i = 0; i < int(corners.size()); ++i) {
        SCOPED_TRACE(i);
        const QPointF at = path->mapToItem(page, path->points()[i].anchor);
        EXPECT_NEAR(at.x(), called_out.left() + corners[i].x() * called_out.width(), 3);
        EXPECT_NEAR(at.y(), called_out.top() + corners[i].y() * called_out.height(), 3);
    }
    EXPECT_TRUE(callout->get_portal_annotations().contains(path)) << "the window mirrors it";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "one undo removes the path";
    EXPECT_TRUE(wait_for([&] { return callout->get_portal_annotations().isEmpty(); }));
}

// A rectangle drawn inside a callout and clicked there is selected through
// the window: moving the pointer over its mirrored corner and edge shows
// the resize cursor of that handle, in the middle the plain arrow; dragging
// from the corner then resizes the rectangle on the page and the case file
// stores its new width.
TEST(Callout2Journey, TheMirroredHandlesOfASelectedAnnotationShowResizeCursors)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Tamsin Yard"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = nullptr;
    CalloutItem* callout = call_out_region(w, view, file, files.filePath("Exhibit 31.pdf"), page);
    ASSERT_NE(callout, nullptr);

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    view->centerOn(callout);
    QCoreApplication::processEvents();
    const QRectF box = callout->bounding_rect();
    const auto at = [&](QPointF local) { return view->mapFromScene(callout->mapToScene(local)); };
    drag_on_view(view, at({box.left() + box.width() / 4, box.top() + box.height() / 4}),
                 at({box.left() + box.width() * 3 / 4, box.top() + box.height() * 3 / 4}));
    auto rectangles = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    ASSERT_TRUE(wait_for([&] { return rectangles().size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString id = rectangles().front().value("object_id").toString();
    const double stored_width = rectangles().front().value("rel_w").toDouble();
    CanvasObjectItem* drawn = find_object(view, id);
    ASSERT_NE(drawn, nullptr);
    const QRectF m = *callout->page_to_callout(*CalloutItem::relative_rect(*drawn, page->norm_reference_rect().size()));

    // Selected through the window.
    QWidget* port = view->viewport();
    click_at(port, at(m.center()));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));

    struct Case
    {
        const char* where;
        QPointF local;
        Qt::CursorShape cursor;
    };
    const std::vector<Case> cases{{"bottom-right corner", m.bottomRight() + QPointF(-2, -2), Qt::SizeFDiagCursor},
                                  {"top-right corner", m.topRight() + QPointF(-2, 2), Qt::SizeBDiagCursor},
                                  {"left edge", QPointF(m.left() + 2, m.center().y()), Qt::SizeHorCursor},
                                  {"bottom edge", QPointF(m.center().x(), m.bottom() - 2), Qt::SizeVerCursor},
                                  {"middle", m.center(), Qt::ArrowCursor}};
    for (const Case& c : cases) {
        QTest::mouseMove(port, at(c.local));
        EXPECT_TRUE(wait_for([&] { return port->cursor().shape() == c.cursor; }, 3000))
            << c.where << ": cursor " << port->cursor().shape();
    }

    // The corner the cursor offered resizes the rectangle on the page.
    const QPoint corner = at(m.bottomRight() + QPointF(-2, -2));
    QTest::mouseMove(port, corner);
    drag_on_view(view, corner, corner + QPoint(60, 30));
    EXPECT_TRUE(wait_for([&] { return rectangles().front().value("rel_w").toDouble() > stored_width * 1.05; }))
        << "stored width " << rectangles().front().value("rel_w").toDouble() << " was " << stored_width;
    EXPECT_EQ(drawn->parent_canvas_item(), page) << "still on the page";
}
