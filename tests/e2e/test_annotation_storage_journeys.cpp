// Shapes, pen paths and restyles through the real main window: the Shape
// and Pen buttons, drags and clicks on the canvas, the canvas menu's style
// entries, undo, and the case file read through a second SQLite connection
// before and after reopening.
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/image_tools/callout_item.h"
#include "core/services/import/selectable_image_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

// Every kind of outline the Shape menu offers is drawn by a drag, stored
// with its outline and colours as one undo step, and rebuilt with the same
// class and outline; the block arrow comes back as an outline, not a line.
TEST(Annotation2Journey, ShapesFromTheShapeMenuAreStoredAndReopened)
{
    const QString name = QStringLiteral("Birch v. Quayside");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    QAbstractButton* shape_button = button_under_caption(w, QStringLiteral("Shape"));
    ASSERT_NE(shape_button, nullptr);
    ASSERT_TRUE(shape_button->isEnabled()) << "the Shape button is enabled";

    // One row of the table: what to pick, and what the drawn shape must turn out to be in the file
    // and on the canvas.
    struct Case
    {
        const char* entry;
        // The type in the case file, which can differ from the menu's wording: "Arrow Shape" is
        // stored as "Arrow", the same type as an arrow drawn with the Line tool.
        const char* stored_type;
        // Whether the outline must be closed. Of the five shapes, the checkmark alone is an open
        // stroke.
        bool closed;
        // Whether the rebuilt item must be a SelectableRectItem. That holds for the rectangle
        // alone; the others must be outlines of another class.
        bool rect_class;
    };
    const std::vector<Case> cases{{"Rectangle", "Rectangle", true, true},
                                  {"Ellipse", "Ellipse", true, false},
                                  {"Star", "Star", true, false},
                                  {"Arrow Shape", "Arrow", true, false},
                                  {"Checkmark", "Checkmark", false, false}};
    // What is remembered of a drawn shape until the case is reopened. It holds plain values and no
    // item pointer, since the items do not outlast the change of case.
    struct Drawn
    {
        QString id;
        int points;
        bool closed;
        bool rect_class;
        QString stored_type;
    };
    std::vector<Drawn> drawn;
    // Each shape is 90 px wide and the start moves 120 px right after each one, so the five begin
    // at x = 60, 180, 300, 420 and 540 with 30 px between them. A press for the next shape thus
    // never lands on the previous one.
    QPoint from = view->viewport()->rect().topLeft() + QPoint(60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QLatin1String(c.entry)));
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
        // The rows of this type before the drag; the check after it expects exactly one more.
        const auto before = file.objects(QStringLiteral("object_type = '%1'").arg(QLatin1String(c.stored_type)));
        drag_on_view(view, from, from + QPoint(90, 60));
        ASSERT_TRUE(wait_for([&] {
            return file.objects(QStringLiteral("object_type = '%1'").arg(QLatin1String(c.stored_type))).size() ==
                before.size() + 1;
        })) << "one row of the shape's type";
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); })) << "the tool is one-shot";
        QString id;
        // The loop keeps the last id returned. Each stored type occurs once in the table and the
        // case is new, so there is just one row to find.
        for (const QVariantMap& row :
             file.objects(QStringLiteral("object_type = '%1'").arg(QLatin1String(c.stored_type))))
            id = row.value("object_id").toString();
        // All five shapes, the rectangle included, must be SelectablePathItem objects, which is
        // what lets the same outline checks run on each.
        auto* path = qobject_cast<SelectablePathItem*>(find_object(view, id));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->is_closed(), c.closed);
        // m11 is the view's horizontal zoom, so the product is the width in screen pixels. The
        // drag was 90 px wide: the upper bound leaves 4 px for rounding and the pen, and the lower
        // one accepts outlines that do not fill the whole drag.
        const double shown = path->bounding_rect().width() * view->transform().m11();
        EXPECT_GT(shown, 60) << "the outline spans the drag";
        EXPECT_LT(shown, 94);
        const QVariantMap geometry = section_of(*file.object(id), "geometry");
        // The stored outline is compared with the item's own number of points and waited for, as
        // the row alone does not show that its geometry has been written.
        ASSERT_TRUE(wait_for([&] {
            return section_of(*file.object(id), "geometry").value("points").toList().size() == path->points().size();
        })) << "the outline is stored";
        EXPECT_FALSE(section_of(*file.object(id), "visuals").value("pen_color").toString().isEmpty());
        drawn.push_back({id, int(path->points().size()), c.closed, c.rect_class, QLatin1String(c.stored_type)});
        from += QPoint(120, 0);
    }

    // One undo takes the last shape away, redo brings it back.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // The last shape drawn is the checkmark. Its row has to vanish on a single undo, so drawing
    // and storing the outline may not count as separate steps.
    EXPECT_TRUE(wait_for([&] { return !file.object(drawn.back().id).has_value(); }));
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.object(drawn.back().id).has_value(); }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Hazel Docks"), project));
    // From here the objects are looked up by id on the session's current canvas; no item from
    // before the reopening is used.
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.stored_type.toStdString());
        ASSERT_TRUE(wait_for([&] { return find_object(s.view(), d.id) != nullptr; }));
        CanvasObjectItem* back = find_object(s.view(), d.id);
        auto* path = qobject_cast<SelectablePathItem*>(back);
        ASSERT_NE(path, nullptr) << "rebuilt as an outline";
        // The block arrow and an arrow line share the stored type "Arrow", so the type alone
        // cannot decide the class. A block arrow rebuilt as a SelectableArrowItem would have lost
        // its outline.
        EXPECT_EQ(qobject_cast<SelectableArrowItem*>(back), nullptr);
        EXPECT_EQ(qobject_cast<SelectableRectItem*>(back) != nullptr, d.rect_class);
        EXPECT_EQ(path->points().size(), d.points);
        EXPECT_EQ(path->is_closed(), d.closed);
    }
}

// Restyles from the canvas menu: each is one undo step, stored, and the
// width, dashes, heads and a shape swap come back after reopening.
TEST(Annotation2Journey, RestylesAreOneUndoStepEachAndReturnOnReopening)
{
    const QString name = QStringLiteral("Poplar Haulage");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(150, 50);
    drag_on_view(view, at, at + QPoint(120, 80));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString rect_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Line"), QStringLiteral("Line")));
    // The rectangle spans 150 to 30 px left of the centre and the line starts 60 px right of it.
    // That leaves 90 px between them, so the right-click that restyle makes at the middle of one
    // cannot hit the other.
    const QPoint l = view->viewport()->rect().center() + QPoint(60, 0);
    drag_on_view(view, l, l + QPoint(150, 60));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Line'")).size() == 1; }));
    const QString line_id = file.objects(QStringLiteral("object_type = 'Line'")).front().value("object_id").toString();
    // Waiting for select mode matters before the first restyle: the right-click is meant for the
    // object and not for a drawing tool that is still active.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // Reads the row afresh on each call, so the waits below see every new value. The row must
    // exist, as the optional is read without a check.
    auto visuals = [&](const QString& id) { return section_of(*file.object(id), "visuals"); };
    // Width: stored, and one undo puts the old width back.
    ASSERT_TRUE(restyle(view, find_object(view, rect_id), QStringLiteral("Stroke Width"), QStringLiteral("8 px")));
    ASSERT_TRUE(wait_for([&] { return visuals(rect_id).value("pen_width").toDouble() == 8; }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // 2 is the width the rectangle was drawn with, so the undo must return to that and not merely
    // away from 8.
    EXPECT_TRUE(wait_for([&] { return visuals(rect_id).value("pen_width").toDouble() == 2; }))
        << "one undo restores the width";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return visuals(rect_id).value("pen_width").toDouble() == 8; }));

    // Dashes and a swap to an ellipse.
    ASSERT_TRUE(restyle(view, find_object(view, rect_id), QStringLiteral("Line Style"), QStringLiteral("Dashed")));
    // The dash style is stored as the number of Qt's pen style, so Qt::DashLine is looked for as
    // 2.
    ASSERT_TRUE(wait_for([&] { return visuals(rect_id).value("pen_style").toInt() == int(Qt::DashLine); }));
    ASSERT_TRUE(restyle(view, find_object(view, rect_id), QStringLiteral("Shape Type"), QStringLiteral("Ellipse")));
    ASSERT_TRUE(wait_for(
        [&] { return section_of(*file.object(rect_id), "geometry").value("element_name").toString() == "Ellipse"; }));
    // Looked up again by id after the swap, so the check holds whether the shape was changed in
    // place or replaced by a new item.
    auto* swapped = qobject_cast<SelectablePathItem*>(find_object(view, rect_id));
    ASSERT_NE(swapped, nullptr);
    // A copy of the outline taken right after the swap. The undo, the redo and the reopening all
    // come later, and the points must still equal this copy at the end.
    const QList<PathPoint> ellipse = swapped->points();
    EXPECT_TRUE(ellipse.first().is_smooth) << "the ellipse has smooth points";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] {
        return section_of(*file.object(rect_id), "geometry").value("element_name").toString() == "Rectangle";
    })) << "undo brings the rectangle back";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for(
        [&] { return section_of(*file.object(rect_id), "geometry").value("element_name").toString() == "Ellipse"; }));

    // An open arrow end on the line.
    ASSERT_TRUE(
        restyle(view, find_object(view, line_id), QStringLiteral("Arrow Ends"), QStringLiteral("Open Arrow at End")));
    ASSERT_TRUE(wait_for([&] { return visuals(line_id).value("end_head").toString() == "open"; }));
    // The entry names the end only, so the start of the line must keep having no head.
    EXPECT_EQ(visuals(line_id).value("start_head").toString(), QStringLiteral("none"));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Aspen Rail"), project));
    ASSERT_TRUE(wait_for([&] { return find_object(s.view(), rect_id) && find_object(s.view(), line_id); }));
    auto* rect = qobject_cast<SelectablePathItem*>(find_object(s.view(), rect_id));
    ASSERT_NE(rect, nullptr);
    // Width, dashes and shape were changed in three separate steps on the same object, so these
    // checks together show that no later restyle overwrote an earlier one.
    EXPECT_EQ(rect->custom_pen_width(), 8);
    EXPECT_EQ(rect->custom_pen_style(), Qt::DashLine);
    EXPECT_EQ(rect->container_element_name(), QStringLiteral("Ellipse"));
    EXPECT_EQ(rect->points(), ellipse) << "the swapped outline comes back";
    auto* line = qobject_cast<SelectableLineBaseItem*>(find_object(s.view(), line_id));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->end_head(), ArrowHead::Open);
}

// The Pen button: three clicks and a click near the first point close a
// path, one undo step "Path added", rebuilt with its points after reopening.
TEST(Annotation2Journey, PenPathClosedNearItsFirstPointIsStoredAndReopened)
{
    const QString name = QStringLiteral("Linden Wharf");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    QAbstractButton* pen_button = button_under_caption(w, QStringLiteral("Pen"));
    ASSERT_NE(pen_button, nullptr);
    ASSERT_TRUE(pen_button->isEnabled()) << "the Pen button is enabled";
    click(pen_button);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));

    // The three corners are at (0, 0), (160, 0) and (80, 120) px from here, far enough apart that
    // neither the second nor the third click counts as a return to the first.
    const QPoint a = view->viewport()->rect().center() - QPoint(100, 60);
    click_at(view->viewport(), a);
    click_at(view->viewport(), a + QPoint(160, 0));
    click_at(view->viewport(), a + QPoint(80, 120));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Path'")); };
    // One row after three clicks also shows that the later clicks extend the path instead of each
    // starting a new one.
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; })) << "the path is stored from its first click";
    const QString id = rows().front().value("object_id").toString();
    EXPECT_EQ(mode(), QStringLiteral("pen")) << "the path is still being built";
    // One pixel off the first point in each direction: near it, but not on it. The click has to
    // close the path without adding a point, hence the 3 stored points below.
    click_at(view->viewport(), a + QPoint(1, 1));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); })) << "closing finishes the path";
    auto geometry = [&] { return section_of(*file.object(id), "geometry"); };
    ASSERT_TRUE(wait_for([&] { return geometry().value("is_closed").toBool(); }));
    EXPECT_EQ(geometry().value("points").toList().size(), 3);

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // Four clicks built the path, yet a single undo must take all of it away; a step for each
    // click would leave the row in place.
    EXPECT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "one undo removes the path";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));

    // A second path ended by Escape stays open.
    click(pen_button);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
    // The first path reaches 60 px right of the centre and this one starts at 120 px, so its
    // clicks stay clear of the first path's points.
    const QPoint b = view->viewport()->rect().center() + QPoint(120, 40);
    click_at(view->viewport(), b);
    click_at(view->viewport(), b + QPoint(90, 30));
    ASSERT_TRUE(wait_for([&] { return rows().size() == 2; }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(view->viewport(), Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    QString open_id;
    // Of the two rows, the one whose id is not the closed path's is the path just ended by Escape.
    for (const QVariantMap& row : rows())
        if (row.value("object_id").toString() != id)
            open_id = row.value("object_id").toString();
    ASSERT_TRUE(
        wait_for([&] { return section_of(*file.object(open_id), "geometry").value("points").toList().size() == 2; }));
    // Escape keeps the two points that were clicked and must not join them; the difference between
    // the open and the closed path is checked once more after reopening.
    EXPECT_FALSE(section_of(*file.object(open_id), "geometry").value("is_closed").toBool());

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Elm Carriers"), project));
    ASSERT_TRUE(wait_for([&] { return qobject_cast<SelectablePathItem*>(find_object(s.view(), id)) != nullptr; }));
    auto* back = qobject_cast<SelectablePathItem*>(find_object(s.view(), id));
    EXPECT_TRUE(back->is_closed());
    EXPECT_EQ(back->points().size(), 3);
    ASSERT_TRUE(wait_for([&] { return find_object(s.view(), open_id) != nullptr; }));
    EXPECT_FALSE(qobject_cast<SelectablePathItem*>(find_object(s.view(), open_id))->is_closed());
}

// A 200 by 100 page region dragged with the Callout tool becomes an 800 by
// 400 callout on the stage showing that region, one undo step, with its
// source, region and citation stored and back after reopening.
TEST(Annotation2Journey, CalloutOfAPageRegionIsStoredAndReopened)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);
    const QString name = QStringLiteral("Sycamore Freight");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {pdf}));
    CanvasObjectItem* page = nullptr;
    // The page counts as ready when it has both a real size and a picture. The callout shows a
    // part of that picture, so a region dragged any earlier could have nothing to show.
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->rect().width() > 1 && !c->original_picture().isNull())
                page = c;
        return page != nullptr;
    })) << "the page is placed and rendered";
    const QString page_id = page->object_id();
    // The page's own row has to be in the file first, as the highlight drawn next is found by its
    // parent_id.
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));

    // A highlight inside the region to be called out.
    click(button_under_caption(w, QStringLiteral("Highlight")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("highlight"); }));
    // Centring brings the page into the viewport, and the pending events are handled before page
    // points are turned into screen points, because those depend on the scroll position.
    view->centerOn(page);
    QCoreApplication::processEvents();
    // The highlight covers 150 to 230 across and 180 to 220 down in page units. That lies wholly
    // within the region called out later, 100 to 300 by 150 to 250, so it has to show in the
    // callout.
    drag_on_view(view, view->mapFromScene(page->mapToScene(QPointF(150, 180))),
                 view->mapFromScene(page->mapToScene(QPointF(230, 220))));
    auto highlights = [&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)); };
    ASSERT_TRUE(wait_for([&] { return highlights().size() == 1; })) << "a highlight on the page";
    const QString box_id = highlights().front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* box = find_object(view, box_id);
    ASSERT_NE(box, nullptr);
    QAbstractButton* callout_button = button_under_caption(w, QStringLiteral("Callout"));
    ASSERT_NE(callout_button, nullptr);
    ASSERT_TRUE(callout_button->isEnabled()) << "the Callout button is enabled";
    click(callout_button);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    // Centred again so that the region's corners are on screen, and both corners are mapped after
    // that, with the same scroll position as the drag.
    view->centerOn(page);
    QCoreApplication::processEvents();
    // A region of 200 by 100 page units, from (100, 150) of the page.
    const QPoint from = view->mapFromScene(page->mapToScene(QPointF(100, 150)));
    const QPoint to = view->mapFromScene(page->mapToScene(QPointF(300, 250)));
    drag_on_view(view, from, to);
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return rows().size() == 1; })) << "one callout row";
    const QString id = rows().front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto* callout = qobject_cast<CalloutItem*>(find_object(view, id));
    ASSERT_NE(callout, nullptr);
    // Having no parent at all also counts as being on the stage; only a page as parent fails.
    EXPECT_FALSE(callout->parent_canvas_item() && callout->parent_canvas_item()->is_pdf_page())
        << "the callout moved to the stage";
    // The drag lands on whole screen pixels: a few page units either way.
    const double slack = 4 * 3 / (view->transform().m11() * hierarchy::scene_scale(page));
    // The region is 200 units wide and is shown at 4 times its size, hence 800. The slack is 3
    // screen pixels turned into page units and multiplied by that 4: at a combined scale of 0.5 it
    // is 12 / 0.5 = 24 units.
    EXPECT_NEAR(callout->bounding_rect().width(), 800, slack);
    EXPECT_NEAR(callout->bounding_rect().width() / callout->bounding_rect().height(), 2.0, 0.1);
    EXPECT_FALSE(callout->content().isNull()) << "the callout shows the page's region";

    const QVariantMap identity = section_of(*file.object(id), "identity");
    EXPECT_EQ(identity.value("source_parent_id").toString(), page_id);
    // The region is stored as fractions of the page's reference size and not in page units. It
    // starts at 100 and is 200 wide, so source_rel_w should be about twice source_rel_x.
    const QRectF reference = page->norm_reference_rect();
    EXPECT_NEAR(identity.value("source_rel_x").toDouble(), 100 / reference.width(), 0.01);
    EXPECT_NEAR(identity.value("source_rel_w").toDouble(), 200 / reference.width(), 0.01);
    EXPECT_NEAR(identity.value("source_rel_h").toDouble(), 100 / reference.height(), 0.01);
    EXPECT_TRUE(identity.value("citation").toString().endsWith(QStringLiteral("Callout 1")))
        << identity.value("citation").toString().toStdString();

    // The highlight inside the region shows in the callout; dragging its
    // image there moves the real one by the displacement over the
    // magnification.
    callout = qobject_cast<CalloutItem*>(find_object(view, id));
    ASSERT_EQ(callout->get_portal_annotations().size(), 1);
    // Taken before any drag through the callout. It serves twice: to measure the first move, and
    // to check at the end that undo has returned exactly here.
    const QPointF box_start = box->pos();
    view->centerOn(callout);
    QCoreApplication::processEvents();
    // Two steps lead from the annotation to its image: its box as a fraction of the page, then
    // that fraction placed in the callout's own coordinates. The result is empty when there is
    // nothing to show, so it is asserted before use.
    const std::optional<QRectF> image = callout->page_to_callout(
        *CalloutItem::relative_rect(*box, page->norm_reference_rect().size()));
    ASSERT_TRUE(image.has_value());
    const QPoint grab = view->mapFromScene(callout->mapToScene(image->center()));
    // Maps the pixel back into the callout and asks what lies there. If it were not the real
    // highlight, the drag below would move something else and its failure would be hard to read.
    ASSERT_EQ(callout->find_annotation_at(callout->mapFromScene(view->mapToScene(grab))), box);
    drag_on_view(view, grab, grab + QPoint(40, 0));
    // Screen pixels for one unit of the callout. Dividing the 40 px by it gives callout units, and
    // dividing by the magnification gives page units: at 0.5 and a magnification of 4, 40 / 0.5 /
    // 4 = 20 units on the page.
    const double shown = view->transform().m11() * hierarchy::scene_scale(callout);
    const double expected = 40 / shown / callout->magnification();
    EXPECT_TRUE(wait_for([&] { return std::abs(box->pos().x() - box_start.x() - expected) < 2; }))
        << "moved " << box->pos().x() - box_start.x() << " of " << expected;
    EXPECT_EQ(box->parent_canvas_item(), page) << "still on its page";
    EXPECT_TRUE(context().matrix->is_selected(box_id)) << "the real annotation is selected";
    // rel_x is a column of the row itself and holds the position as a fraction of the page's
    // width: a box at 150 on a page 600 wide is stored as 0.25.
    const double stored_x = file.object(box_id)->value("rel_x").toDouble();
    EXPECT_NEAR(stored_x, box->pos().x() / page->norm_reference_rect().width(), 1e-3) << "the move is stored";

    // Dragged out of the window, it lands on the stage under the cursor.
    const QPoint inside = view->mapFromScene(callout->mapToScene(
        callout->page_to_callout(*CalloutItem::relative_rect(*box, page->norm_reference_rect().size()))->center()));
    // 60 px to the left of and above the callout's corner, so the drop is clearly outside its
    // window.
    const QPoint outside = view->mapFromScene(callout->mapToScene(callout->bounding_rect().topLeft())) - QPoint(60, 60);
    drag_on_view(view, inside, outside);
    // The object is looked up by id on every try, so the wait does not depend on an item that
    // moving to another parent may have replaced.
    ASSERT_TRUE(wait_for([&] {
        CanvasObjectItem* b = find_object(view, box_id);
        return b && !(b->parent_canvas_item() && b->parent_canvas_item()->is_pdf_page());
    })) << "the annotation left the page";
    EXPECT_TRUE(wait_for([&] { return file.object(box_id)->value("parent_id").toString() != page_id; }));

    // Dragged from the stage into the window, it goes onto the page again.
    box = find_object(view, box_id);
    // Uses the item just looked up again and its present place on screen, as the previous drag
    // took it to another parent.
    const QPoint on_stage = view_rect_of(view, box).center();
    const QPoint into = view->mapFromScene(callout->mapToScene(callout->bounding_rect().center()));
    drag_on_view(view, on_stage, into);
    // The new parent is the page the callout shows, not the callout itself, because the callout
    // holds images of annotations that belong to the page.
    EXPECT_TRUE(wait_for([&] { return file.object(box_id)->value("parent_id").toString() == page_id; }))
        << "absorbed into the callout's page";
    EXPECT_EQ(find_object(view, box_id)->parent_canvas_item(), page);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    // Three drags are undone in reverse order: into the window, out of it, and the move within it.
    // Each is checked before the next undo, so a drag that left two steps behind would be noticed
    // at once.
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.object(box_id)->value("parent_id").toString() != page_id; }))
        << "undo takes it back to the stage";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.object(box_id)->value("parent_id").toString() == page_id; }))
        << "undo puts it back on its page";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // The position must be exactly the one from before the first drag, within 1e-6, while the drag
    // itself was measured with a tolerance of 2 units.
    EXPECT_TRUE(wait_for([&] { return std::abs(find_object(view, box_id)->pos().x() - box_start.x()) < 1e-6; }))
        << "and the move through the window";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    // This step reaches the making of the callout only because the three later drags have already
    // been undone.
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return !file.object(id).has_value(); })) << "one undo removes the callout";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    // Measured after the redo, so the size compared on reopening is that of the restored callout.
    const QRectF drawn = qobject_cast<CalloutItem*>(find_object(view, id))->bounding_rect();

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Chestnut Lines"), project));
    ASSERT_TRUE(wait_for([&] { return qobject_cast<CalloutItem*>(find_object(s.view(), id)) != nullptr; }));
    auto* back = qobject_cast<CalloutItem*>(find_object(s.view(), id));
    EXPECT_EQ(back->source_id(), page_id);
    // Compared with the identity section read when the callout was first stored, so undo, redo and
    // reopening may not shift the region even slightly.
    EXPECT_NEAR(back->region().src_rel_w, identity.value("source_rel_w").toDouble(), 1e-9);
    EXPECT_NEAR(back->bounding_rect().width(), drawn.width(), 1e-6);
    EXPECT_EQ(back->citation(), identity.value("citation").toString());
    EXPECT_TRUE(wait_for([&] { return !back->content().isNull(); })) << "the crop comes back with the page";
}

// A scanned JPEG with white margins: Erase > Auto-Remove White Pixels writes
// a PNG derivative with alpha beside it, shows and stores it as the edited
// version, leaves the native file and a user's own "_edited.png" byte for
// byte, and one undo shows the native picture again.
TEST(Annotation2Journey, WhiteMadeTransparentOnAScanIsStoredAndUndoable)
{
    QTemporaryDir files;
    const QString jpeg = files.filePath("scan.jpg");
    {
        // A white picture of 400 by 300 with a black block from (100, 80) to (299, 219). The
        // pixels tested later are chosen from this: (5, 5) lies in the white margin and (200, 150)
        // in the middle of the block.
        QImage scan(400, 300, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QPainter painter(&scan);
        painter.fillRect(QRect(100, 80, 200, 140), Qt::black);
        // The painter has to let go of the image before it is saved.
        painter.end();
        ASSERT_TRUE(scan.save(jpeg, "JPG", 95));
    }
    const QString name = QStringLiteral("Magnolia Port");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {jpeg}));
    SelectableImageItem* image = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* i = qobject_cast<SelectableImageItem*>(c))
                image = i;
        return image != nullptr;
    }));
    const QString id = image->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    // The path comes from the placed item and not from `jpeg`, so the checks follow the file the
    // case really uses.
    const QString native = image->file_path();
    ASSERT_TRUE(QFileInfo(native).isFile());
    const QByteArray native_hash = sha256_of(native);
    // A user's own file with the derivative's first name.
    const QString users_own = QFileInfo(native).dir().filePath(QFileInfo(native).completeBaseName() + "_edited.png");
    // Takes the first name the derivative would use. The edited file must therefore get the next
    // one, ending in "_edited_2.png", and leave this one alone.
    ASSERT_TRUE(test_files::write_png(users_own, 10, 10).size() > 0);
    const QByteArray users_hash = sha256_of(users_own);

    click_at(view->viewport(), view_rect_of(view, image).center());
    // The Erase entry works on the selected picture, so both the matrix and the canvas item have
    // to report the selection before the menu is opened.
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id) && image->isSelected(); }));
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Erase"), QStringLiteral("Auto-Remove White Pixels")));
    auto source = [&] { return section_of(*file.object(id), "source"); };
    // Given 30 seconds, because the picture has to be worked through and written as a new file
    // before its row changes.
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }, 30000))
        << "the edited version is stored";
    const QString edited = image->file_path();
    EXPECT_NE(edited, native);
    EXPECT_TRUE(edited.endsWith(QStringLiteral("_edited_2.png"))) << edited.toStdString();
    EXPECT_TRUE(QFileInfo(edited).isFile());
    const QString alpha = test_files::identify_alpha(edited);
    EXPECT_TRUE(alpha == QLatin1String("True") || alpha == QLatin1String("Blend")) << alpha.toStdString();
    EXPECT_EQ(sha256_of(native), native_hash) << "the native file is unchanged";
    EXPECT_EQ(sha256_of(users_own), users_hash) << "the user's own file is not replaced";
    EXPECT_EQ(qAlpha(image->original_picture().pixel(5, 5)), 0) << "the white margin is transparent";
    // 250 rather than 255 leaves room for a slight loss of opacity in the block, while the margin
    // above has to be fully transparent.
    EXPECT_GE(qAlpha(image->original_picture().pixel(200, 150)), 250) << "the black middle stays";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return source().value("active_version").toString() == "native"; }))
        << "one undo shows the native picture";
    // Undo must change what is shown as well as the row: the path goes back to the native file,
    // and the margin pixel is opaque again.
    EXPECT_EQ(image->file_path(), native);
    EXPECT_EQ(qAlpha(image->original_picture().pixel(5, 5)), 255);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return source().value("active_version").toString() == "edited"; }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Juniper Barge"), project));
    SelectableImageItem* back = nullptr;
    // The assignment inside the condition is meant: `back` is filled by the try that finds the
    // picture, and the wait ends as soon as it is not null.
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<SelectableImageItem*>(find_object(s.view(), id))); }));
    EXPECT_EQ(back->file_path(), edited) << "the edited version comes back";
    EXPECT_EQ(qAlpha(back->original_picture().pixel(5, 5)), 0);
    // The edited version still knows its native file after reopening, so the original can be found
    // from it.
    EXPECT_EQ(back->versions().native_path, native);
}

// The Select menu's lasso, elliptical, column, row and brush selections pick
// the objects they touch, and only those.
TEST(Annotation2Journey, LassoEllipseColumnRowAndBrushSelectWhatTheyCover)
{
    StartedCase started(QStringLiteral("Hawthorn Ferries"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Three rectangles in a row, 60 px apart.
    const QPoint origin = view->viewport()->rect().center() - QPoint(200, 30);
    QStringList ids;
    // The starts are 140 px apart and each rectangle is 80 by 60, so they cover x = 0 to 80, 140
    // to 220 and 280 to 360 from the origin. The gestures below are measured against these
    // numbers.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
        const QPoint from = origin + QPoint(i * 140, 0);
        drag_on_view(view, from, from + QPoint(80, 60));
        ASSERT_TRUE(wait_for(
            [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == size_t(i + 1); }));
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
        // The one id not yet listed belongs to the rectangle just drawn, so ids[0] to ids[2] run
        // from left to right, as the expected results assume.
        for (const QVariantMap& row : file.objects(QStringLiteral("object_type = 'Rectangle'")))
            if (!ids.contains(row.value("object_id").toString()))
                ids.append(row.value("object_id").toString());
    }
    ASSERT_EQ(ids.size(), 3);
    // Sorted, as the order in which objects were picked is not part of the check; `only` sorts the
    // expected ids the same way.
    auto selected = [&] {
        QStringList now = context().matrix->get_selection();
        now.sort();
        return now;
    };
    auto only = [&](QStringList wanted) {
        wanted.sort();
        return wanted;
    };
    // 60 px left of the first rectangle and 80 px below the row's lower edge, so a drag that
    // starts here does not begin on an object.
    const QPoint empty = origin + QPoint(-60, 140);
    // Works out the centre when called, not when the table is built, so it reflects the view at
    // the time of the gesture.
    const auto center_of = [&](int i) { return view_rect_of(view, find_object(view, ids[i])).center(); };

    // A Select menu entry, the drag made with it, and the objects that must be selected
    // afterwards. The drags hold references to the test's locals and so can run only within it.
    struct Gesture
    {
        const char* entry;
        std::function<void()> perform;
        QStringList expected;
    };
    // The ellipse's box ends at x = 100, short of the second rectangle at 140. The column drag
    // stays at the height of the empty point and never touches a rectangle; just its final x, the
    // middle of the second one, may decide. The row drag ends 50 px left of the first rectangle,
    // level with the row's middle, and must still take all three, since a row runs across the
    // whole width.
    const std::vector<Gesture> gestures{
        {"Elliptical Select",
         [&] { drag_on_view(view, origin + QPoint(-20, -20), origin + QPoint(100, 80)); },
         {ids[0]}},
        {"Single Column Marquee", [&] { drag_on_view(view, empty, QPoint(center_of(1).x(), empty.y())); }, {ids[1]}},
        {"Single Row Marquee",
         [&] { drag_on_view(view, empty, QPoint(empty.x() + 10, center_of(0).y())); },
         {ids[0], ids[1], ids[2]}},
        {"Lasso Select",
         [&] {
             // Around the first two: top left, top right, bottom right, bottom left.
             QWidget* port = view->viewport();
             // The right side at x = 250 falls between the second rectangle, which ends at 220,
             // and the third, which starts at 280.
             const QList<QPoint> track{origin + QPoint(-30, -30), origin + QPoint(250, -30), origin + QPoint(250, 100),
                                       origin + QPoint(-30, 100)};
             // The lasso needs a path with corners, so press, moves and release are sent one by
             // one instead of as a single drag between two points.
             QTest::mouseMove(port, track.first());
             QTest::mousePress(port, Qt::LeftButton, {}, track.first());
             for (const QPoint& p : track) {
                 // Built by hand so that the event says the left button is held. The button that
                 // changed is none, as it is a move; the buttons that are down are the left one.
                 QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
                 QCoreApplication::sendEvent(port, &move);
             }
             QTest::mouseRelease(port, Qt::LeftButton, {}, track.last());
             QCoreApplication::processEvents();
         },
         {ids[0], ids[1]}},
        {"Paintbrush Select",
         [&] {
             // A stroke down through the third rectangle only.
             const QRect third = view_rect_of(view, find_object(view, ids[2]));
             // The stroke starts 20 px above the third rectangle and ends 20 px below it, so it
             // begins on empty canvas and crosses just that one.
             drag_on_view(view, QPoint(third.center().x(), third.top() - 20),
                          QPoint(third.center().x(), third.bottom() + 20));
         },
         {ids[2]}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.entry);
        // A click 200 px below the origin clears the selection first. Otherwise a gesture that did
        // nothing could pass on what the one before it had selected.
        click_at(view->viewport(), empty + QPoint(0, 60));
        ASSERT_TRUE(wait_for([&] { return selected().isEmpty(); }));
        ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Select"), QLatin1String(g.entry)));
        g.perform();
        // The whole selection is compared, so an extra object fails just as a missing one does.
        // The trace above names the gesture that failed.
        EXPECT_TRUE(wait_for([&] { return selected() == only(g.expected); })) << selected().join(' ').toStdString();
    }
}

// A press on an object whose link names a slide selects it while the
// courtroom projector is dark; while it shows (F5), the same press switches
// to the linked slide and selects nothing.
TEST(Annotation2Journey, LinkedObjectFollowsItsSlideOnlyWhileTheProjectorShows)
{
    // The projector part needs a second screen, so the test stops here under any other setup.
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Rowan Quay")));
    CaseFile file(s.project());
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();
    // The new slide becomes the current one, which the check after the first press confirms. The
    // rectangle is drawn there, so its link points to a different slide and following it can be
    // seen.
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    GlobalStageCanvas* view = s.view();

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center();
    drag_on_view(view, at, at + QPoint(100, 60));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString id = file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // The link is written by the test, as the link editor would store it.
    ASSERT_TRUE(
        context().matrix->update_metadata(id, MetadataSection::Link, QVariantMap{{QStringLiteral("slide_id"), first}}));
    // Kept as a point on the screen, so both presses land on the same spot, once with the
    // projector dark and once while it shows.
    const QPoint on_it = view_rect_of(view, find_object(view, id)).center();
    // The rectangle covers 100 by 60 px right of and below the centre, so this point is empty.
    // Clearing the selection left from drawing makes the next one the work of the click.
    click_at(view->viewport(), at + QPoint(-200, 150));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));

    click_at(view->viewport(), on_it);
    EXPECT_TRUE(wait_for([&] { return context().matrix->is_selected(id); })) << "authoring selects the object";
    // With the projector dark the link must not be followed: the slide stays the one being edited.
    EXPECT_EQ(current_slide(), second);
    // Cleared again before the show, so an empty selection after the second press means that the
    // press selected nothing.
    click_at(view->viewport(), at + QPoint(-200, 150));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    click_at(view->viewport(), on_it);
    EXPECT_TRUE(wait_for([&] { return current_slide() == first; })) << "the press follows the link";
    EXPECT_TRUE(context().matrix->get_selection().isEmpty()) << "and selects nothing";
    key(w, Qt::Key_Escape);
}

// Ctrl+C then Ctrl+V twice: each paste adds new rows with fresh ids and the
// same outlines, one undo step each; hostile blobs add nothing.
TEST(Annotation2Journey, PastedObjectsAreStoredWithFreshIdsAndHostileBlobsAreRefused)
{
    StartedCase started(QStringLiteral("Cypress Tugs"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Star")));
    const QPoint at = view->viewport()->rect().center() - QPoint(120, 40);
    drag_on_view(view, at, at + QPoint(90, 70));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Star'")).size() == 1; }));
    const QString star = file.objects(QStringLiteral("object_type = 'Star'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // The star is still selected after it was drawn, and that selection is what Ctrl+C copies.
    ASSERT_TRUE(context().matrix->is_selected(star));
    const int star_points = int(qobject_cast<SelectablePathItem*>(find_object(view, star))->points().size());

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    // The paste waits for the program's own format on the clipboard; a paste sent earlier could
    // act on whatever was there before.
    ASSERT_TRUE(wait_for([] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->hasFormat(QStringLiteral("application/x-quillharbor-object-data"));
    })) << "Ctrl+C copies the object";
    // Counts every object in the case and not just stars, so anything extra that a paste brought
    // along would show in the totals.
    const int rows_before = file.count(QStringLiteral("canvas_objects"));
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == rows_before + 1; }));
    // The second paste is sent once the first is in the file, so each can be counted on its own.
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == rows_before + 2; }));
    QStringList pasted;
    // A pasted star is a star, stored under its own kind.
    for (const QVariantMap& row : file.objects(QStringLiteral("object_type = 'Star'")))
        if (row.value("object_id").toString() != star)
            pasted.append(row.value("object_id").toString());
    // Two stars besides the original, each under its own id: the second paste may neither reuse
    // the id of the first nor overwrite its row.
    ASSERT_EQ(pasted.size(), 2) << "each paste is a new star row";
    EXPECT_NE(pasted[0], pasted[1]);
    EXPECT_FALSE(pasted.contains(star));
    for (const QString& id : pasted) {
        auto* path = qobject_cast<SelectablePathItem*>(find_object(view, id));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->points().size(), star_points) << "the same outline";
        EXPECT_TRUE(wait_for(
            [&] { return section_of(*file.object(id), "geometry").value("points").toList().size() == star_points; }));
    }
    // The count falls from two added rows to one, which shows that the two pastes are separate
    // steps.
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == rows_before + 1; }))
        << "one undo takes one paste back";

    // Hostile blobs: NaN and huge sizes, a picture named outside the case, a
    // line with one point, broken JSON.
    const int rows_now = file.count(QStringLiteral("canvas_objects"));
    // Each entry breaks one expectation: a width of 1e308, a width of -4, a picture given by an
    // outside path, a line with a single point, a type with no other data, a word where a number
    // belongs, and text cut off in the middle of a key. All but the last are well-formed JSON, so
    // refusing them takes a check of the values.
    const QList<QByteArray> hostile{
        R"({"objects":[{"type":"Rectangle","geometry":{"x":0,"y":0,"w":1e308,"h":5}}]})",
        R"({"objects":[{"type":"Highlight","geometry":{"x":0,"y":0,"w":-4,"h":5}}]})",
        R"({"objects":[{"type":"Image","file_path":"/etc/hostname"}]})",
        R"({"objects":[{"type":"Line","points":[{"anchor":[0,0]}]}]})",
        R"({"objects":[{"type":"Bates"}]})",
        R"({"objects":[{"type":"Path","points":[{"anchor":["x",1]}]}]})",
        R"({"objects":[{"type":"Text","geometry)",
    };
    for (const QByteArray& text : hostile) {
        // A new object for each round, because the clipboard takes ownership of the one it is
        // given.
        auto* mime = new QMimeData;
        // The same format name as the program's own copies, so the paste reads the text as objects
        // instead of ignoring it as foreign data.
        mime->setData(QStringLiteral("application/x-quillharbor-object-data"), text);
        QGuiApplication::clipboard()->setMimeData(mime);
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_V, Qt::ControlModifier);
        // No change is expected, so there is no condition to wait for; pending events are handled
        // and the count is then compared with the one from before the first blob.
        QCoreApplication::processEvents();
        EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), rows_now) << text.constData();
    }
}
