// Ctrl+Z and Ctrl+Y pressed while another slide shows, for edits made on
// the second slide of a case: a rectangle drawn, moved, coloured, deleted
// with the Delete key and pasted with Ctrl+C / Ctrl+V, a page deleted with
// the highlight on it, and a highlight nudged on its page with an arrow key.
// After each undo and
// redo the case file (read through a second connection) holds what the
// step leaves, the second slide shows it when it is shown again (on the
// canvas, in Slide Elements, in its tile and on the courtroom screen), and
// a reopened case shows the same.
#include "courtroom_picture_support.h"
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace user;

namespace {

int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

// What a row or an item holds of an object that an edit here changes.
struct Look
{
    double x = 0;
    double y = 0;
    QRgb pen = 0;
    QRgb brush = 0;

    bool near(const Look& other, double tolerance) const
    {
        return std::abs(x - other.x) <= tolerance && std::abs(y - other.y) <= tolerance && pen == other.pen &&
            brush == other.brush;
    }
};
using Looks = std::map<QString, Look>;

bool same(const Looks& a, const Looks& b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [id, look] : a) {
        const auto other = b.find(id);
        if (other == b.end() || !look.near(other->second, tolerance))
            return false;
    }
    return true;
}

QString ids_of(const Looks& looks)
{
    QStringList ids;
    for (const auto& [id, look] : looks)
        ids.append(id);
    return ids.join(',');
}

// The looks as a message tells them.
std::string told(const Looks& looks)
{
    QStringList out;
    for (const auto& [id, look] : looks)
        out.append(QStringLiteral("%1 at %2,%3 pen %4 brush %5")
                       .arg(id)
                       .arg(look.x)
                       .arg(look.y)
                       .arg(look.pen, 0, 16)
                       .arg(look.brush, 0, 16));
    return out.join(QStringLiteral("; ")).toStdString();
}

// The slide's objects as the case file stores them.
Looks stored_on(const CaseFile& file, const QString& slide)
{
    Looks out;
    for (const QVariantMap& row : file.objects(QStringLiteral("slide_id = '%1'").arg(slide))) {
        const QVariantMap visuals = section_of(row, "visuals");
        out[row.value("object_id").toString()] = {row.value("rel_x").toDouble(), row.value("rel_y").toDouble(),
                                                  QColor::fromString(visuals.value("pen_color").toString()).rgba(),
                                                  QColor::fromString(visuals.value("brush_color").toString()).rgba()};
    }
    return out;
}

// The objects on the canvas as they show.
Looks shown_on(GlobalStageCanvas* view)
{
    Looks out;
    for (CanvasObjectItem* item : canvas_objects(view))
        out[item->object_id()] = {item->scenePos().x(), item->scenePos().y(), item->pen().color().rgba(),
                                  item->brush().color().rgba()};
    return out;
}

QImage tile_picture(QWidget* window, const QString& slide_id)
{
    PresentationSlideWidget* tile = tile_of(window, slide_id);
    if (!tile || !tile->thumbnail_label)
        return {};
    return tile->thumbnail_label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint grip_of(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    const QRect on_screen = view_rect_of(view, item);
    return qobject_cast<SelectableRectItem*>(item) ? QPoint(on_screen.left() + 1, on_screen.center().y())
                                                   : on_screen.center();
}

struct Journey
{
    AppMainWindow* w = nullptr;
    GlobalStageCanvas* view = nullptr;
    const CaseFile* file = nullptr;
    QString rect_id;
    // A page dropped on the slide and the highlight drawn on it, when the
    // journey places them.
    QString page_id;
    QString highlight_id;
};

// Every row of Slide Elements, those under a page too.
QStringList listed(const CanvasSelectionTreeModel* model, const QModelIndex& parent = {})
{
    QStringList ids = model->child_ids(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
        ids += listed(model, model->index(row, 0, parent));
    return ids;
}

using Edit = std::function<void(Journey&)>;

void select(Journey& j)
{
    CanvasObjectItem* item = find_object(j.view, j.rect_id);
    ASSERT_NE(item, nullptr);
    if (!context().matrix->is_selected(j.rect_id))
        click_at(j.view->viewport(), grip_of(j.view, item));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(j.rect_id); }));
}

void draw_rectangle(Journey& j)
{
    click(button_under_caption(j.w, QStringLiteral("Shape")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    const QPoint centre = j.view->viewport()->rect().center();
    drag_on_view(j.view, centre - QPoint(140, 90), centre + QPoint(20, 10));
    const auto rects = [&] { return j.file->objects(QStringLiteral("object_type = 'Rectangle'")); };
    ASSERT_TRUE(wait_for([&] { return rects().size() == 1; })) << "the rectangle is stored";
    j.rect_id = rects().front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_TRUE(wait_for([&] { return find_object(j.view, j.rect_id) != nullptr; }));
}

// A page dropped on the slide shown, and a highlight drawn on it.
void page_with_a_highlight(Journey& j)
{
    static QTemporaryDir dir;
    const QString pdf = test_files::write_letter_pdf(dir.filePath(QStringLiteral("Exhibit 4.pdf")), 1);
    SelectablePDFItem* page = drop_pdf(j.w, j.view, pdf);
    ASSERT_NE(page, nullptr);
    j.page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return j.file->object(j.page_id).has_value(); }));
    ASSERT_TRUE(drag_highlight_on(j.w, j.view, page));
    ASSERT_TRUE(wait_for([&] {
        for (const QVariantMap& row : j.file->objects())
            if (row.value("parent_id").toString() == j.page_id)
                j.highlight_id = row.value("object_id").toString();
        return !j.highlight_id.isEmpty() && find_object(j.view, j.highlight_id);
    })) << "the highlight is stored on the page";
    key(j.w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
}

// Draws a rectangle on the second slide (and places what `setup` places),
// makes `edit` there (the drawing itself when none), then takes it back and
// makes it again from the first slide; after every step the case file, the
// second slide's canvas, its Slide Elements rows and the courtroom agree,
// and so does the case reopened.
void undo_and_redo_from_the_other_slide(const QString& case_name, const Edit& edit, const Edit& setup = {})
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(case_name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return context().projector_manager && context().projector_manager->is_showing(); }));
    QApplication::setActiveWindow(w);
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(shown_slide(second));

    Journey j{w, view, &file, {}, {}, {}};
    if (edit) {
        draw_rectangle(j);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    if (setup) {
        setup(j);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_NE(panel, nullptr);
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();

    struct State
    {
        Looks stored;
        Looks shown;
    };
    const auto now = [&] { return State{stored_on(file, second), shown_on(view)}; };
    const State before = now();
    const int steps = undo_steps();
    if (edit)
        edit(j);
    else
        draw_rectangle(j);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(wait_for([&] { return !same(stored_on(file, second), before.stored, 1e-9); })) << "the edit is stored";
    EXPECT_EQ(undo_steps(), steps + 1) << "the edit is one step";
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !context().matrix->is_selected(j.rect_id); }));
    State after;
    ASSERT_TRUE(wait_for([&] {
        after = now();
        return same(shown_on(view), after.shown, 0.01) && same(after.stored, stored_on(file, second), 1e-9);
    }));

    // The second slide shown again agrees with the case file throughout.
    const auto second_agrees = [&](const State& expected, const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(click_tile(w, second));
        ASSERT_TRUE(shown_slide(second));
        EXPECT_TRUE(wait_for([&] { return same(shown_on(view), expected.shown, 0.5); }))
            << "the canvas shows " << told(shown_on(view)) << ", expected " << told(expected.shown);
        QStringList rows = listed(model);
        EXPECT_TRUE(wait_for([&] {
            rows = listed(model);
            QStringList ids = ids_of(expected.stored).split(',', Qt::SkipEmptyParts);
            rows.sort();
            ids.sort();
            return rows == ids;
        })) << "Slide Elements lists "
            << rows.join(',').toStdString();
        EXPECT_TRUE(wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(context().projector_manager),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        })) << "the courtroom shows what the canvas shows";
        // The slide's tile: the outline of a rectangle (grey at the tile's
        // size) while one is stored, the swatch's blue while one is filled
        // with it.
        const bool outlined = !expected.stored.empty();
        bool blue = false;
        for (const auto& [id, look] : expected.stored)
            blue = blue || bluish(look.brush);
        int dark = -1;
        int blue_pixels = -1;
        EXPECT_TRUE(wait_for(
            [&] {
                const QImage tile = tile_picture(w, second);
                dark = 0;
                blue_pixels = 0;
                for (int y = 0; y < tile.height(); y += 2)
                    for (int x = 0; x < tile.width(); x += 2) {
                        dark += qGray(tile.pixel(x, y)) < 220 ? 1 : 0;
                        blue_pixels += bluish(tile.pixel(x, y)) ? 1 : 0;
                    }
                return !tile.isNull() && (dark > 0) == outlined && (blue_pixels > 0) == blue;
                // The tile follows on its quiet timer, after the pictures of
                // the slide shown; a loaded machine takes its time.
            },
            15000))
            << "the slide's tile shows what is stored: " << dark << " drawn and " << blue_pixels << " blue pixels";
        EXPECT_TRUE(same(stored_on(file, second), expected.stored, 1e-9)) << "the case file is unchanged by a look";
    };
    // Ctrl+Z or Ctrl+Y pressed on the canvas while the first slide shows.
    const auto from_first = [&](int which, const State& expected, const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(click_tile(w, first));
        ASSERT_TRUE(shown_slide(first));
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, which, Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return same(stored_on(file, second), expected.stored, 1e-9); }))
            << "the case file holds " << told(stored_on(file, second)) << ", expected " << told(expected.stored);
    };

    from_first(Qt::Key_Z, before, "undone from the first slide");
    second_agrees(before, "the second slide after the undo");
    from_first(Qt::Key_Y, after, "redone from the first slide");
    second_agrees(after, "the second slide after the redo");
    // Once more both ways, as a user trying it again would.
    from_first(Qt::Key_Z, before, "undone again");
    second_agrees(before, "the second slide after the second undo");
    from_first(Qt::Key_Y, after, "redone again");
    second_agrees(after, "the second slide after the second redo");

    ASSERT_TRUE(reopen(s, case_name, QStringLiteral("Fennel Works"), project));
    EXPECT_TRUE(same(stored_on(file, second), after.stored, 1e-9)) << "the reopened case file";
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    EXPECT_TRUE(wait_for([&] { return same(shown_on(s.view()), after.shown, 0.5); }))
        << "the reopened case shows " << told(shown_on(s.view())) << ", expected " << told(after.shown);
}

} // namespace

TEST(UndoAcrossSlidesJourney, ARectangleDrawnOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(QStringLiteral("Tansy v. Rue"), {});
}

TEST(UndoAcrossSlidesJourney, AMoveOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(QStringLiteral("Borage v. Dill"), [](Journey& j) {
        select(j);
        const QPoint from = grip_of(j.view, find_object(j.view, j.rect_id));
        drag_on_view(j.view, from, from + QPoint(70, 45));
    });
}

TEST(UndoAcrossSlidesJourney, AColourOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(QStringLiteral("Chervil v. Sage"), [](Journey& j) {
        select(j);
        auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(j.w, QStringLiteral("Color Picker")));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "the picker colours the selection";
        QAbstractButton* blue = button(picker, QStringLiteral("#0099FF"));
        ASSERT_NE(blue, nullptr);
        click(blue);
    });
}

TEST(UndoAcrossSlidesJourney, ADeleteOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(QStringLiteral("Lovage v. Mace"), [](Journey& j) {
        select(j);
        j.view->viewport()->setFocus(Qt::MouseFocusReason);
        key(j.w, Qt::Key_Delete);
    });
}

TEST(UndoAcrossSlidesJourney, APasteOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(QStringLiteral("Sorrel v. Anise"), [](Journey& j) {
        select(j);
        j.view->viewport()->setFocus(Qt::MouseFocusReason);
        key(j.w, Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([] { return QGuiApplication::clipboard()->mimeData() != nullptr; }));
        key(j.w, Qt::Key_V, Qt::ControlModifier);
    });
}

TEST(UndoAcrossSlidesJourney, APageDeletedWithItsHighlightOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(
        QStringLiteral("Yarrow v. Cress"),
        [](Journey& j) {
            const QRect page = view_rect_of(j.view, find_object(j.view, j.page_id));
            click_at(j.view->viewport(), page.bottomLeft() + QPoint(20, -20));
            ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{j.page_id}; }));
            j.view->viewport()->setFocus(Qt::MouseFocusReason);
            key(j.w, Qt::Key_Delete);
            ASSERT_TRUE(wait_for([&] { return !j.file->object(j.highlight_id); })) << "the highlight goes with it";
        },
        page_with_a_highlight);
}

TEST(UndoAcrossSlidesJourney, AHighlightNudgedOnItsPageOnTheSecondSlideIsUndoneAndRedoneFromTheFirst)
{
    undo_and_redo_from_the_other_slide(
        QStringLiteral("Tarragon v. Woad"),
        [](Journey& j) {
            const QRect box = view_rect_of(j.view, find_object(j.view, j.highlight_id));
            click_at(j.view->viewport(), box.center());
            ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{j.highlight_id}; }));
            j.view->viewport()->setFocus(Qt::MouseFocusReason);
            key(j.w, Qt::Key_Right);
        },
        page_with_a_highlight);
}
