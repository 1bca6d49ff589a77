// A callout placed on another slide, through the real window over two
// screens: made on slide 1 over a page with two highlights, its card from
// the Resource Manager's Callouts page dropped on slide 2. There Slide
// Elements lists the placement with the two highlights it enlarges; the eye
// of one hides it in that placement only. The case file, read through a
// second connection, keeps the change in the placement's row alone (the
// callout's own row and slide 1's callout are as they were); the canvas and
// the courtroom screen show it; undo and redo by the keys take it back and
// forth with the case file, the canvas and the courtroom agreeing at each
// step; and the case opened again shows the placement as it was left.
// Nudged, the placement moves in its own row; picked by its row and
// deleted, it goes alone and comes back with its undo.
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/resource_manager/callouts_page.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

using namespace user;

namespace {

int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

// Yellow (a highlight) in every other pixel of a picture, within `area`
// when given.
int yellow_pixels(const QImage& image, const QRect& area = {})
{
    const QRect box = area.isNull() ? image.rect() : area & image.rect();
    int found = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 195 && c.green() > 195 && c.blue() < 150)
                ++found;
        }
    return found;
}

QImage court() { return courtroom_view::settled_picture(context().projector_manager); }

bool court_agrees(GlobalStageCanvas* view)
{
    return courtroom_view::mean_difference(court(), courtroom_view::expected_picture(view)) < 2.0;
}

// A highlight dragged over the page from the point `at` of its way across
// and down.
void draw_highlight(AppMainWindow* w, GlobalStageCanvas* view, const QGraphicsItem* page, QPointF at)
{
    click(button_under_caption(w, QStringLiteral("Highlight")));
    const QRect shown = view_rect_of(view, page);
    const QPoint from = shown.topLeft() + QPoint(int(shown.width() * at.x()), int(shown.height() * at.y()));
    drag_on_view(view, from, from + QPoint(shown.width() / 3, shown.height() / 12));
    key(w, Qt::Key_Escape);
}

// The live callout of `id` on the canvas: the placement on `slide`, or the
// callout on its home slide when `slide` is empty.
CalloutItem* callout_on_canvas(GlobalStageCanvas* view, const QString& id, const QString& slide = {})
{
    for (CanvasObjectItem* item : canvas_objects(view))
        if (auto* callout = qobject_cast<CalloutItem*>(item);
            callout && callout->object_id() == id && callout->placement_slide_id().value_or(QString()) == slide)
            return callout;
    return nullptr;
}

// The picture on the slide's tile in the presentation timeline.
QImage thumbnail_of(AppMainWindow* w, const QString& slide)
{
    PresentationSlideWidget* tile = tile_of(w, slide);
    return tile && tile->thumbnail_label
        ? tile->thumbnail_label->pixmap().toImage().convertToFormat(QImage::Format_RGB32)
        : QImage();
}

// A stored row as text, column by column, to compare and to print.
std::string row_text(const std::optional<QVariantMap>& row)
{
    if (!row)
        return "no row";
    QString text;
    for (auto it = row->cbegin(); it != row->cend(); ++it)
        text += it.key() + QLatin1Char('=') + it.value().toString() + QLatin1String("; ");
    return text.toStdString();
}

UICanvasStageSelection* slide_elements()
{
    return qobject_cast<UICanvasStageSelection*>(dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
}

} // namespace

TEST(PlacedCalloutJourney, AnAnnotationHiddenInAPlacementIsHiddenThereOnlyThroughUndoRedoAndReopening)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir dir;
    const QString name = QStringLiteral("Teasel v. Marram");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();

    // Slide 1: a page with two highlights, and a callout of both.
    CanvasObjectItem* page = drop_page(w, view, test_files::write_letter_pdf(dir.filePath("Exhibit 12.pdf"), 1));
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    view->centerOn(page);
    const auto on_page = [&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)); };
    draw_highlight(w, view, page, {0.2, 0.2});
    ASSERT_TRUE(wait_for([&] { return on_page().size() == 1; })) << "a first highlight";
    const QString upper = on_page().front().value("object_id").toString();
    draw_highlight(w, view, page, {0.2, 0.36});
    ASSERT_TRUE(wait_for([&] { return on_page().size() == 2; })) << "a second highlight";
    const QString lower = on_page().front().value("object_id").toString() == upper
        ? on_page().back().value("object_id").toString()
        : on_page().front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    const QRect shown_page = view_rect_of(view, page);
    drag_on_view(view, shown_page.topLeft() + QPoint(shown_page.width() / 8, shown_page.height() / 8),
                 shown_page.topLeft() + QPoint(shown_page.width() * 2 / 3, shown_page.height() / 2));
    const auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return callouts().size() == 1; })) << "one callout row";
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString callout_id = callouts().front().value("object_id").toString();
    CalloutItem* home = callout_on_canvas(view, callout_id);
    ASSERT_NE(home, nullptr);
    key(w, Qt::Key_Escape);
    // The callout's row as made: every column of it stays so from here on.
    QVariantMap home_row = *file.object(callout_id);
    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);
    const auto home_yellow = [&] {
        CalloutItem* c = callout_on_canvas(view, callout_id);
        return c ? yellow_pixels(view->viewport()->grab().toImage(), view_rect_of(view, c)) : -1;
    };
    int home_shown = 0;
    ASSERT_TRUE(wait_for([&] { return (home_shown = home_yellow()) > 40; })) << "the callout shows both highlights";

    // Slide 2: the callout's card from the Callouts page dropped on it.
    auto* resources = qobject_cast<UIResourceManager*>(show_panel(w, QStringLiteral("Resource Manager")));
    ASSERT_NE(resources, nullptr);
    VertNavBtn* tile = resources->navigation()->tile(QStringLiteral("Callouts"));
    ASSERT_NE(tile, nullptr);
    click(tile);
    ASSERT_TRUE(wait_for([&] { return resources->callouts()->card(callout_id) != nullptr; }))
        << "the Callouts page lists the callout";
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(wait_for([&] { return resources->callouts()->card(callout_id) != nullptr; }))
        << "its card stays on the page on slide 2";
    {
        const std::unique_ptr<QMimeData> card(CalloutCard::drag_data(callout_id));
        const QPoint at = view->viewport()->rect().center();
        ASSERT_TRUE(drop_data(w, view->viewport()->mapTo(w, at), *card));
    }
    const auto placement = [&] {
        const auto rows = file.rows(
            QStringLiteral("SELECT * FROM object_placements WHERE object_id = '%1' AND slide_id = '%2'")
                .arg(callout_id, second));
        return rows.empty() ? std::optional<QVariantMap>() : std::optional<QVariantMap>(rows.front());
    };
    ASSERT_TRUE(wait_for([&] { return placement().has_value(); })) << "the placement is stored";
    ASSERT_TRUE(wait_for([&] { return callout_on_canvas(view, callout_id, second) != nullptr; }));
    key(w, Qt::Key_Escape);
    click_at(view->viewport(), QPoint(8, 8));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));

    const auto placed_yellow = [&] {
        CalloutItem* c = callout_on_canvas(view, callout_id, second);
        return c ? yellow_pixels(view->viewport()->grab().toImage(), view_rect_of(view, c)) : -1;
    };
    int both = 0;
    ASSERT_TRUE(wait_for([&] { return (both = placed_yellow()) > 40; })) << "the placement shows both highlights";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    QApplication::setActiveWindow(w);

    UICanvasStageSelection* panel = slide_elements();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QTreeView* tree = panel->tree_view();
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();
    const auto portal = [&](const QString& id) { return model->portal_index(callout_id, id); };
    ASSERT_TRUE(wait_for([&] { return model->index_of(callout_id).isValid(); }))
        << "Slide Elements lists the placement on slide 2: " << model->child_ids().join(',').toStdString();
    ASSERT_TRUE(wait_for([&] { return portal(upper).isValid() && portal(lower).isValid(); }))
        << "with the highlights it enlarges under it";
    {
        QStringList under = model->child_ids(model->index_of(callout_id, 0));
        under.sort();
        QStringList both_ids{upper, lower};
        both_ids.sort();
        EXPECT_EQ(under, both_ids) << "the placement's rows are the two highlights";
        EXPECT_EQ(model->child_ids(), QStringList{callout_id}) << "slide 2 holds the placement alone";
    }

    const auto hidden_in_placement = [&] {
        const std::optional<QVariantMap> row = placement();
        return row
            ? CalloutItem::placement_state(row->value("instance_data_json")).hidden_child_ids.value_or(QStringList())
            : QStringList{QStringLiteral("no placement")};
    };
    const auto eye_shows = [&](const QString& id) { return portal(id).data(CanvasSelectionTreeModel::VISIBLE_ROLE); };
    int court_both = 0;
    int tile_both = 0;
    // The case file, the rows, the canvas and the courtroom as one.
    const auto agree = [&](bool upper_hidden, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return hidden_in_placement().contains(upper) == upper_hidden; }))
            << "the placement's row: " << hidden_in_placement().join(',').toStdString();
        EXPECT_FALSE(hidden_in_placement().contains(lower));
        EXPECT_EQ(row_text(file.object(callout_id)), row_text(home_row)) << "the callout's own row";
        EXPECT_EQ(file.count(QStringLiteral("object_placements")), 1);
        EXPECT_TRUE(wait_for([&] { return eye_shows(upper) == QVariant(!upper_hidden); })) << "the eye";
        EXPECT_EQ(eye_shows(lower), QVariant(true));
        CalloutItem* placed = callout_on_canvas(view, callout_id, second);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->is_child_hidden(upper), upper_hidden);
        EXPECT_TRUE(wait_for([&] {
            const int now = placed_yellow();
            return upper_hidden ? now > 20 && now < both * 3 / 4 : now > both * 9 / 10;
        })) << "the canvas: "
            << placed_yellow() << " of " << both;
        EXPECT_TRUE(wait_for([&] { return court_agrees(view); }))
            << "the courtroom shows what the canvas shows: "
            << courtroom_view::mean_difference(court(), courtroom_view::expected_picture(view));
        EXPECT_TRUE(wait_for([&] {
            const int now = yellow_pixels(court());
            return upper_hidden ? now > 20 && now < court_both * 3 / 4 : now > court_both * 9 / 10;
        })) << "the courtroom: "
            << yellow_pixels(court()) << " of " << court_both;
        EXPECT_TRUE(wait_for([&] {
            const int now = yellow_pixels(thumbnail_of(w, second));
            return upper_hidden ? now > 0 && now < tile_both * 3 / 4 : now > tile_both * 9 / 10;
        })) << "slide 2's tile: "
            << yellow_pixels(thumbnail_of(w, second)) << " of " << tile_both;
    };
    ASSERT_TRUE(wait_for([&] { return court_agrees(view); }));
    court_both = yellow_pixels(court());
    ASSERT_GT(court_both, 40) << "the courtroom shows the placement's highlights";
    ASSERT_TRUE(wait_for([&] { return (tile_both = yellow_pixels(thumbnail_of(w, second))) > 8; }))
        << "slide 2's tile shows them: " << tile_both;
    agree(false, "placed");

    // The placement picked by its row and nudged: it moves in its own row.
    {
        const double x = placement()->value("rel_x").toDouble();
        const QModelIndex name_cell = model->index_of(callout_id, 1);
        click_at(tree->viewport(), tree->visualRect(name_cell).center());
        ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{callout_id}; }));
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Right);
        ASSERT_TRUE(wait_for([&] { return placement()->value("rel_x").toDouble() > x; })) << "the placement moved";
        EXPECT_EQ(row_text(file.object(callout_id)), row_text(home_row)) << "the callout's own row";
        click_at(view->viewport(), QPoint(8, 8));
        ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));
        QApplication::setActiveWindow(w);
    }

    // The upper highlight's eye.
    const int steps = undo_steps();
    tree->scrollTo(portal(upper));
    click_at(tree->viewport(), tree->visualRect(portal(upper)).center());
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
    agree(true, "hidden in the placement");

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
    agree(false, "undone");
    key(w, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
    agree(true, "redone");

    // Slide 1: the callout there still shows both highlights.
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first, [&] { return callout_on_canvas(view, callout_id) != nullptr; }));
    QApplication::setActiveWindow(w);
    EXPECT_FALSE(callout_on_canvas(view, callout_id)->is_child_hidden(upper));
    EXPECT_NEAR(callout_on_canvas(view, callout_id)->pos().x(), home_row.value("rel_x").toDouble(), 1.0)
        << "slide 1's callout stands where it was made";
    EXPECT_NEAR(callout_on_canvas(view, callout_id)->pos().y(), home_row.value("rel_y").toDouble(), 1.0);
    EXPECT_TRUE(wait_for([&] { return std::abs(home_yellow() - home_shown) <= home_shown / 10; }))
        << "slide 1's callout: " << home_yellow() << " of " << home_shown;
    EXPECT_TRUE(wait_for([&] { return eye_shows(upper) == QVariant(true) && eye_shows(lower) == QVariant(true); }))
        << "slide 1's rows";
    EXPECT_TRUE(wait_for([&] { return court_agrees(view); }));
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second, [&] { return callout_on_canvas(view, callout_id, second) != nullptr; }));
    QApplication::setActiveWindow(w);
    agree(true, "back on slide 2");

    // The case opened again: the placement hides what it hid.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Teasel Other"), project));
    view = s.view();
    panel = slide_elements();
    ASSERT_NE(panel, nullptr);
    model = panel->tree_manager()->model();
    // Slide 1 looked at first, its page drawn.
    if (current_slide() != first) {
        ASSERT_TRUE(click_tile(w, first));
        ASSERT_TRUE(shown_slide(first));
    }
    ASSERT_TRUE(wait_for([&] {
        CanvasObjectItem* shown = find_object(view, page_id);
        return shown && !shown->original_picture().isNull();
    })) << "slide 1's page is drawn";
    ASSERT_TRUE(wait_for([&] { return callout_on_canvas(view, callout_id) != nullptr; }));
    EXPECT_NEAR(callout_on_canvas(view, callout_id)->pos().x(), home_row.value("rel_x").toDouble(), 1.0)
        << "slide 1's callout stands where it was made";
    EXPECT_NEAR(callout_on_canvas(view, callout_id)->pos().y(), home_row.value("rel_y").toDouble(), 1.0);
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second, [&] { return callout_on_canvas(view, callout_id, second) != nullptr; }));
    QApplication::setActiveWindow(w);
    if (!context().projector_manager->is_showing()) {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_F5);
        ASSERT_TRUE(wait_for([] { return context().projector_manager->is_showing(); }));
        QApplication::setActiveWindow(w);
    }
    ASSERT_TRUE(wait_for([&] { return portal(upper).isValid() && portal(lower).isValid(); }))
        << "the placement's rows after reopening";
    agree(true, "after reopening");

    // The placement picked by its row and deleted, one undo step: it goes
    // alone, with its rows in the tree; the callout stays on slide 1. Undone,
    // it comes back hiding what it hid.
    {
        const int steps = undo_steps();
        const QModelIndex name_cell = model->index_of(callout_id, 1);
        tree->scrollTo(name_cell);
        click_at(tree->viewport(), tree->visualRect(name_cell).center());
        ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{callout_id}; }));
        key(w, Qt::Key_Delete);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        EXPECT_TRUE(wait_for([&] { return !placement().has_value(); })) << "the placement's row";
        EXPECT_TRUE(wait_for([&] { return !model->index_of(callout_id).isValid() && model->rowCount() == 0; }))
            << "its rows: " << model->child_ids().join(',').toStdString();
        EXPECT_EQ(callout_on_canvas(view, callout_id, second), nullptr);
        ASSERT_TRUE(file.object(callout_id).has_value()) << "the callout itself";
        EXPECT_EQ(file.object(callout_id)->value("slide_id").toString(), first);
        EXPECT_EQ(row_text(file.object(callout_id)), row_text(home_row));
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps && placement().has_value(); }));
        ASSERT_TRUE(wait_for([&] { return portal(upper).isValid() && portal(lower).isValid(); }))
            << "its rows are back";
        // Undoing the deletion brings the placement back and leaves the
        // callout's own row as it was.
        EXPECT_EQ(row_text(file.object(callout_id)), row_text(home_row)) << "the callout's own row";
        agree(true, "the deletion undone");
    }
}
