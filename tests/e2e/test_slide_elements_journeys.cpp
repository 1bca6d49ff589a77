// Slide Elements through the real window, as a user meets it: a PDF page
// with a highlight, a picture, a rectangle and a callout of the page; the
// page restacked from the canvas's menu and the picture and the highlight
// (inside the callout) hidden with their eyes, each step undone and redone
// with the keys. After every step the rows, their order and which of them
// stand open agree with the case file read through a second connection and
// with the canvas, and the courtroom picture on the second screen shows what
// the canvas shows. The page's row stays open through every restack and a
// switch to another slide and back; the callout's row the user folded stays
// folded.
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

} // namespace

TEST(SlideElementsJourney, RowsFollowRestacksAndEyesThroughUndoAndRedoAndKeepWhatTheUserUnfolded)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir dir;
    StartedCase started(QStringLiteral("Sorrel v. Quince"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    // A page with a highlight, a picture over the page's right edge and a
    // rectangle beside it.
    CanvasObjectItem* page = drop_page(w, view, test_files::write_letter_pdf(dir.filePath("Exhibit 3.pdf"), 1));
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    const auto on_page = [&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)); };
    ASSERT_TRUE(wait_for([&] { return on_page().size() == 1; }));
    const QString highlight_id = on_page().front().value("object_id").toString();
    key(w, Qt::Key_Escape);
    const QRect page_shown = view_rect_of(view, page);
    const QRect port = view->viewport()->rect();
    const QString png = test_files::write_png(dir.filePath(QStringLiteral("dock.png")), 200, 140, QColor(40, 90, 200));
    const QString picture_id = drop_picture(w, view, file, png, double(page_shown.right() + 4) / port.width(),
                                            double(page_shown.center().y()) / port.height());
    ASSERT_FALSE(picture_id.isEmpty());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    click(button_under_caption(w, QStringLiteral("Shape")));
    drag_on_view(view, QPoint(page_shown.right() + 40, page_shown.bottom() - 120),
                 QPoint(page_shown.right() + 160, page_shown.bottom() - 40));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString shape_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // A callout of the page's highlighted corner.
    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    const QRect shown_page = view_rect_of(view, page);
    drag_on_view(view, shown_page.topLeft() + QPoint(shown_page.width() / 8, shown_page.height() / 8),
                 shown_page.topLeft() + QPoint(shown_page.width() * 2 / 3, shown_page.height() * 2 / 5));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Callout'")).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto* callout = first_object_of<CalloutItem>(view);
    ASSERT_NE(callout, nullptr);
    const QString callout_id = callout->object_id();
    key(w, Qt::Key_Escape);
    view->fitInView(view->canvas_rect(), Qt::KeepAspectRatio);

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));

    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QTreeView* tree = panel->tree_view();
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();
    const QStringList stage_ids{page_id, picture_id, shape_id, callout_id};

    // The top-level rows the case file asks for: the callout first, then the
    // rest from the front back, as the stored places stack them.
    const auto stored_rows = [&] {
        QStringList order{page_id, picture_id, shape_id};
        std::stable_sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
            return file.object(a)->value("z_index").toInt() > file.object(b)->value("z_index").toInt();
        });
        return QStringList{callout_id} + order;
    };
    const auto stored_visible = [&](const QString& id) {
        const QVariant v = section_of(*file.object(id), "interaction").value("is_visible");
        return !v.isValid() || v.toBool();
    };
    const auto hidden_in_callout = [&] {
        return section_of(*file.object(callout_id), "interaction").value("hidden_child_ids").toStringList();
    };
    const auto row_shows = [&](const QModelIndex& eye) {
        return eye.data(CanvasSelectionTreeModel::VISIBLE_ROLE).toBool();
    };
    const auto portal = [&] { return model->portal_index(callout_id, highlight_id); };
    // Rows, their order and eyes, open rows, canvas and case file as one.
    const auto agree = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return model->child_ids() == stored_rows(); }))
            << "rows " << model->child_ids().join(',').toStdString() << " / stored "
            << stored_rows().join(',').toStdString();
        EXPECT_EQ(model->child_ids(model->index_of(page_id, 0)), QStringList{highlight_id}) << "the page's row";
        EXPECT_TRUE(wait_for([&] { return tree->isExpanded(model->index_of(page_id, 0)); }))
            << "the page's row stands open";
        EXPECT_TRUE(portal().isValid()) << "the callout's row holds the highlight it enlarges";
        for (const QString& id : stage_ids) {
            CanvasObjectItem* item = find_object(view, id);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(wait_for([&] { return row_shows(model->index_of(id, 0)) == stored_visible(id); }))
                << id.toStdString() << ": the eye as stored";
            EXPECT_TRUE(wait_for([&] { return item->isVisible() == stored_visible(id); }))
                << id.toStdString() << ": the canvas as stored";
        }
        const bool in_callout = !hidden_in_callout().contains(highlight_id);
        EXPECT_TRUE(wait_for([&] { return portal().isValid() && row_shows(portal()) == in_callout; }))
            << "the eye under the callout as stored";
        // The canvas stacks the stage's objects as their rows do.
        const QStringList rows = model->child_ids().mid(1);
        for (int i = 0; i + 1 < rows.size(); ++i)
            EXPECT_GT(find_object(view, rows[i])->zValue(), find_object(view, rows[i + 1])->zValue())
                << rows[i].toStdString() << " over " << rows[i + 1].toStdString();
        EXPECT_TRUE(wait_for([&] { return court_agrees(view); })) << "the courtroom shows what the canvas shows";
    };
    const auto callout_yellow = [&] {
        return yellow_pixels(view->viewport()->grab().toImage(), view_rect_of(view, callout));
    };
    const auto eye_click = [&](const QModelIndex& eye) {
        QApplication::setActiveWindow(w);
        tree->scrollTo(eye);
        click_at(tree->viewport(), tree->visualRect(eye).center());
    };
    // A row folded or opened as a user does: its name clicked, then the
    // arrow key.
    const auto fold = [&](const QString& id, bool open) {
        QApplication::setActiveWindow(w);
        const QModelIndex name = model->index_of(id, 1);
        tree->scrollTo(name);
        click_at(tree->viewport(), tree->visualRect(name).center());
        tree->setFocus();
        if (!wait_for([&] { return tree->currentIndex().siblingAtColumn(1) == model->index_of(id, 1); }))
            return false;
        QTest::keyClick(tree, open ? Qt::Key_Right : Qt::Key_Left);
        const bool done = wait_for([&] { return tree->isExpanded(model->index_of(id, 0)) == open; });
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Escape);
        return done;
    };
    const auto undo_redo = [&](int steps, const std::function<void(const char*)>& check) {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
        check("undone");
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
        check("redone");
    };

    ASSERT_TRUE(wait_for([&] { return model->index_of(callout_id).isValid() && portal().isValid(); }));
    agree("made");
    // The user folds the callout's row and leaves the page's open.
    ASSERT_TRUE(fold(callout_id, false));

    // The page to the front and to the back from the canvas's menu.
    for (const QString& entry : {QStringLiteral("Bring to Front"), QStringLiteral("Send to Back")}) {
        SCOPED_TRACE(entry.toStdString());
        const int steps = undo_steps();
        const QStringList before = stored_rows();
        const QRect shown = view_rect_of(view, page);
        ASSERT_TRUE(choose_from_context_menu(view, QPoint(shown.center().x(), shown.bottom() - 30), entry));
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        ASSERT_NE(stored_rows(), before) << "the page changed place";
        agree("made");
        EXPECT_FALSE(tree->isExpanded(model->index_of(callout_id, 0))) << "the folded row stays folded";
        undo_redo(steps, agree);
        EXPECT_FALSE(tree->isExpanded(model->index_of(callout_id, 0)));
    }

    // The picture's eye: hidden in the case, on the canvas and in court.
    {
        const int steps = undo_steps();
        eye_click(model->index_of(picture_id, 0));
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        ASSERT_FALSE(stored_visible(picture_id));
        agree("hidden");
        undo_redo(steps, [&](const char* step) {
            agree(step);
            EXPECT_EQ(stored_visible(picture_id), std::string_view(step) == "undone");
        });
        eye_click(model->index_of(picture_id, 0));
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 2 && stored_visible(picture_id); }));
        agree("shown again");
    }

    // The highlight's eye under the callout: gone from the callout only.
    {
        ASSERT_TRUE(fold(callout_id, true));
        ASSERT_TRUE(wait_for([&] { return callout_yellow() > 20; })) << "the callout shows the highlight enlarged";
        const int steps = undo_steps();
        eye_click(portal());
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        EXPECT_EQ(hidden_in_callout(), QStringList{highlight_id});
        EXPECT_TRUE(stored_visible(highlight_id)) << "the highlight itself is not hidden";
        agree("hidden in the callout");
        const auto hidden_in_callout_only = [&](bool hidden) {
            EXPECT_TRUE(wait_for([&] { return (callout_yellow() < 5) == hidden; }))
                << "the callout: " << callout_yellow();
            EXPECT_TRUE(find_object(view, highlight_id)->isVisible()) << "the page keeps its highlight";
            EXPECT_TRUE(wait_for([&] { return (yellow_pixels(court()) < 5) == hidden; }))
                << "the court shows the callout as the canvas does: " << yellow_pixels(court());
        };
        hidden_in_callout_only(true);
        undo_redo(steps, [&](const char* step) {
            agree(step);
            const bool hidden = std::string_view(step) == "redone";
            EXPECT_EQ(hidden_in_callout().contains(highlight_id), hidden);
            hidden_in_callout_only(hidden);
        });
        ASSERT_TRUE(fold(callout_id, false));
    }

    // Away to a new slide and back: the rows come back as the user left them.
    const QString first = current_slide();
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(wait_for([&] { return model->rowCount() == 0; })) << "the new slide lists nothing";
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    ASSERT_TRUE(wait_for([&] { return model->child_ids() == stored_rows(); }));
    agree("back on the first slide");
    EXPECT_FALSE(tree->isExpanded(model->index_of(callout_id, 0))) << "the folded row is still folded";

    // The page picked by its row and deleted: its rows go with it, and come
    // back with its undo.
    {
        const int steps = undo_steps();
        QApplication::setActiveWindow(w);
        const QModelIndex name = model->index_of(page_id, 1);
        tree->scrollTo(name);
        click_at(tree->viewport(), tree->visualRect(name).center());
        ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{page_id}; }));
        key(w, Qt::Key_Delete);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        const auto gone = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(wait_for([&] { return !file.object(page_id).has_value(); })) << "the case file";
            EXPECT_TRUE(wait_for([&] {
                return !model->index_of(page_id).isValid() && !model->index_of(highlight_id).isValid() &&
                    model->child_ids().size() == 3 && model->child_ids().first() == callout_id &&
                    !find_object(view, page_id);
            })) << "rows "
                << model->child_ids().join(',').toStdString();
        };
        gone("deleted");
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
        ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value() && find_object(view, page_id); }));
        page = find_object(view, page_id);
        agree("undone");
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
        gone("redone");
    }
}
