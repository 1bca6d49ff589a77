// Resizing what stands on a PDF page (a highlight, an exhibit sticker, both
// at once) by a corner handle on the second slide of a case, then undoing
// and redoing it with Ctrl+Z and Ctrl+Y pressed while the first slide
// shows. After every press the case file (read through a second
// connection), the items on the second slide's canvas and the courtroom
// picture agree. A pen path resized, undone and redone three times gets
// back exactly the points it had.
#include "courtroom_picture_support.h"
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace user;

namespace {

// Index of the undo stack, or -1 without an undo manager. The tests compare it with an earlier
// reading instead of a fixed number: a drag must raise it by exactly one, an undo lowers it by one
// and a redo raises it again.
int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

// Asked anew at each use and possibly null, which is why the waits after F5 test the pointer
// before calling is_showing().
ProjectorManager* projector() { return context().projector_manager; }

// Called again before shortcuts, because clicking a slide tile or a menu can leave the keyboard
// focus away from the canvas.
void focus_canvas(AppMainWindow* w, GlobalStageCanvas* view)
{
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
}

// Ten significant digits make places comparable as text while hiding noise in the last bits of a
// double: 0.1 + 0.2 and 0.3 both come out as "0.3".
QString ten_digits(double v) { return QString::number(v, 'g', 10); }

// What the case file holds of where an object stands and how large it is:
// its parent, its place columns, and its transform section's place and
// size entries (page fractions and page units alike).
QString stored_place(const CaseFile& file, const QString& id)
{
    // A deleted object gives a text of its own that no stored place can equal, so comparing two
    // results also notices a row that has gone or come back.
    const std::optional<QVariantMap> row = file.object(id);
    if (!row)
        return QStringLiteral("(no row)");
    QString out = row->value("parent_id").toString();
    for (const char* column : {"rel_x", "rel_y", "rel_w", "rel_h"})
        out += QLatin1Char(' ') + ten_digits(row->value(column).toDouble());
    const QVariantMap transform = section_of(*row, "transform");
    // A key the section lacks reads as 0, so in this text a missing entry and a stored zero look
    // the same. The columns and the section are both spelt out, so a change written to one and not
    // to the other still alters the result.
    for (const char* key : {"x", "y", "width", "height", "rel_x", "rel_y", "rel_w", "rel_h"})
        out += QStringLiteral(" %1=%2").arg(QLatin1String(key), ten_digits(transform.value(key).toDouble()));
    return out;
}

// One line per id in the order given; two results are comparable only when they were made from the
// same list in the same order.
QString stored_places(const CaseFile& file, const QStringList& ids)
{
    QString out;
    for (const QString& id : ids)
        out += id + QStringLiteral(": ") + stored_place(file, id) + QLatin1Char('\n');
    return out;
}

// Where the canvas shows each object against where its row puts it (page
// fractions times the page's reference rectangle); empty when they agree.
std::string canvas_against_rows(GlobalStageCanvas* view, const CaseFile& file, const QStringList& ids)
{
    // Gathers a message per object instead of stopping at the first, so a failure names whatever
    // disagrees. An empty string is the success value the callers wait for.
    std::string wrong;
    for (const QString& id : ids) {
        CanvasObjectItem* item = find_object(view, id);
        const std::optional<QVariantMap> row = file.object(id);
        if (!item || !row) {
            wrong += id.toStdString() + ": not on the canvas or not stored; ";
            continue;
        }
        CanvasObjectItem* page = item->parent_canvas_item();
        // The parent is checked before the numbers, because the stored fractions mean something
        // only against the page that the row names.
        if (!page || !page->is_pdf_page() || page->object_id() != row->value("parent_id").toString()) {
            wrong += id.toStdString() + ": not on its page; ";
            continue;
        }
        // Turns fractions into the page's own units: on a reference rectangle 612 wide, a rel_x of
        // 0.25 becomes 153. The item's pos() is in its parent's coordinates too, so neither zoom
        // nor the page's place on the canvas enters the comparison.
        const QSizeF unit = page->norm_reference_rect().size();
        const QRectF stored(row->value("rel_x").toDouble() * unit.width(),
                            row->value("rel_y").toDouble() * unit.height(),
                            row->value("rel_w").toDouble() * unit.width(),
                            row->value("rel_h").toDouble() * unit.height());
        // An item without a rectangle counts as 0 by 0, which then differs from any stored size
        // above the tolerance.
        const QRectF shown(item->pos(), item->item_rect().value_or(QRectF()).size());
        // Half a page unit is allowed for rounding; a difference of exactly 0.5 still passes.
        const auto off = [](double a, double b) { return std::abs(a - b) > 0.5; };
        if (off(shown.x(), stored.x()) || off(shown.y(), stored.y()) || off(shown.width(), stored.width()) ||
            off(shown.height(), stored.height()))
            wrong += QStringLiteral("%1: shows %2,%3 %4x%5, stored %6,%7 %8x%9; ")
                         .arg(id)
                         .arg(shown.x())
                         .arg(shown.y())
                         .arg(shown.width())
                         .arg(shown.height())
                         .arg(stored.x())
                         .arg(stored.y())
                         .arg(stored.width())
                         .arg(stored.height())
                         .toStdString();
    }
    return wrong;
}

// Takes both pictures afresh on each call, so it can be polled while the courtroom catches up. The
// callers accept a mean below 2.0 rather than asking for identical pixels.
double court_difference(GlobalStageCanvas* view)
{
    return courtroom_view::mean_difference(courtroom_view::settled_picture(projector()),
                                           courtroom_view::expected_picture(view));
}

// Finds an object made by the last action as the row of this type on the current slide whose id is
// not in `before`, so `before` has to be read ahead of that action. Empty means that no such row
// appeared in time.
QString new_row(const CaseFile& file, const QStringList& before, const QString& type)
{
    QString found;
    wait_for([&] {
        for (const QVariantMap& row :
             file.objects(QStringLiteral("slide_id = '%1' AND object_type = '%2'").arg(current_slide(), type)))
            if (!before.contains(row.value("object_id").toString()))
                found = row.value("object_id").toString();
        // Waiting for the select mode as well keeps the next click from being taken by a drawing
        // tool that is still active.
        return !found.isEmpty() && mode() == QLatin1String("select");
    });
    return found;
}

// Ids of the objects stored for the slide shown now. Taken before an action, the list is what a
// later reading is compared with to tell the new object from the old ones.
QStringList slide_ids(const CaseFile& file)
{
    QStringList ids;
    for (const QVariantMap& row : file.objects(QStringLiteral("slide_id = '%1'").arg(current_slide())))
        ids << row.value("object_id").toString();
    return ids;
}

// Clicks the objects' middles, the first alone, the others with Shift held.
bool select_all(GlobalStageCanvas* view, const QStringList& ids)
{
    QApplication::setActiveWindow(view->window());
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(view->window(), Qt::Key_Escape);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        CanvasObjectItem* item = find_object(view, ids[i]);
        if (!item)
            return false;
        // The plain click starts the selection and the Shift clicks add to it. Each click is
        // waited for before the next, so a failure belongs to the object just clicked. An object's
        // middle must not lie under another object, or the click would reach that one.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ShiftModifier,
                          view_rect_of(view, item).center());
        if (!wait_for([&] { return context().matrix->is_selected(ids[i]); }))
            return false;
    }
    // The count is compared too, so an object still selected from before, or picked up by the way,
    // makes this fail although the wanted ones are selected.
    return wait_for([&] { return int(context().matrix->get_selection().size()) == int(ids.size()); });
}

// The pointer on the outer part of the bottom-right corner handle of `item`
// (its square stands half over the corner, half outside it).
QPoint outer_corner(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    // The offset is added after mapping to view pixels, so it stays two pixels at any zoom: a
    // corner shown at 200,150 is pressed at 202,152. Pressing outside the corner matters because a
    // press inside a small object can move it instead of resizing it.
    const QRectF box = item->bounding_rect();
    return view->mapFromScene(item->mapToScene(box.bottomRight())) + QPoint(2, 2);
}

// One pass of the resize loop. The numbers in `selected` index the test's `objects` list, where 0
// is the highlight and 1 the sticker; their order counts, since the first is the one dragged.
struct Resize
{
    const char* what;
    // Which of the page's objects are selected; the first one's corner is dragged.
    std::vector<int> selected;
};

} // namespace

TEST(PageChildResizeJourney, WhatStandsOnAPageIsResizedThenUndoneAndRedoneFromAnotherSlide)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir dir;
    StartedCase started(QStringLiteral("Bramble v. Tern"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Kept so that the undo and redo presses can be made from this slide while the objects stand
    // on the other.
    const QString first = current_slide();
    focus_canvas(w, view);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
    // The projector's window has just been shown, so the main window is made active again before
    // the input that follows.
    QApplication::setActiveWindow(w);
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(shown_slide(second));

    // A page on the second slide, a highlight over its upper left and an
    // exhibit sticker.
    const QString pdf = test_files::write_letter_pdf(dir.filePath(QStringLiteral("Exhibit 4.pdf")), 1);
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    QStringList before = slide_ids(file);
    // Undo position with the page placed and nothing on it yet. The loop below undoes back to this
    // point, so it must be read after the page is stored and before the highlight is drawn.
    const int unplaced = undo_steps();
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    ASSERT_TRUE(wait_for([&] { return slide_ids(file).size() == before.size() + 1; })) << "the highlight is stored";
    QString highlight;
    // The wait above made sure that there is exactly one more id than before, so this finds a
    // single match.
    for (const QString& id : slide_ids(file))
        if (!before.contains(id))
            highlight = id;
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    key(w, Qt::Key_Escape);
    // Read again so that the highlight now counts as old when the sticker is looked for.
    before = slide_ids(file);
    focus_canvas(w, view);
    // Clicks three quarters of the way down the page, clear of the highlight in its upper left: on
    // a page shown 800 pixels tall, 200 below the centre. A click on the highlight would select
    // that instead of the page.
    click_at(view->viewport(), view_rect_of(view, page).center() + QPoint(0, view_rect_of(view, page).height() / 4));
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    const QString sticker = new_row(file, before, ExhibitStickerItem::ELEMENT_NAME);
    ASSERT_FALSE(sticker.isEmpty()) << "the sticker is stored";
    // This order is what the indices in Resize::selected refer to.
    const QStringList objects{highlight, sticker};
    ASSERT_TRUE(wait_for([&] { return find_object(view, highlight) && find_object(view, sticker); }));

    // The second slide shown: its canvas stands where the case file puts
    // it, and the courtroom shows what the canvas shows.
    const auto second_agrees = [&](const char* step) {
        // A failed ASSERT inside this lambda leaves only the lambda; the test itself goes on with
        // its next statement.
        SCOPED_TRACE(step);
        if (current_slide() != second) {
            ASSERT_TRUE(click_tile(w, second));
            ASSERT_TRUE(shown_slide(second));
        }
        std::string wrong;
        // Polled, because the items may appear or settle a little after the slide is shown.
        // `wrong` keeps the text of the last poll for the failure message.
        EXPECT_TRUE(wait_for([&] { return (wrong = canvas_against_rows(view, file, objects)).empty(); }))
            << "the case file and the canvas part: " << wrong;
        EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; }))
            << "the courtroom shows the slide as the canvas does: " << court_difference(view);
    };
    // Ctrl+Z or Ctrl+Y pressed on the canvas while the first slide shows.
    const auto from_first = [&](int which, const QString& expected, const char* step) {
        // Only the case file is compared here, since the canvas is showing the other slide. A call
        // to second_agrees follows each use, to check the canvas and the courtroom.
        SCOPED_TRACE(step);
        ASSERT_TRUE(click_tile(w, first));
        ASSERT_TRUE(shown_slide(first));
        focus_canvas(w, view);
        key(w, which, Qt::ControlModifier);
        EXPECT_TRUE(wait_for([&] { return stored_places(file, objects) == expected; }))
            << "the case file holds\n"
            << stored_places(file, objects).toStdString() << "instead of\n"
            << expected.toStdString();
    };
    second_agrees("placed");

    // The last case drags the same handle as the first but with two objects selected, so it tells
    // a resize of the whole selection from a resize of the dragged object alone.
    const std::vector<Resize> resizes = {
        {"the highlight by its corner", {0}},
        {"the sticker by its corner", {1}},
        {"the highlight with the sticker selected too", {0, 1}},
    };
    for (const Resize& r : resizes) {
        SCOPED_TRACE(r.what);
        QStringList chosen;
        for (int i : r.selected)
            chosen << objects[i];
        ASSERT_TRUE(select_all(view, chosen));
        // Looked up by id in each round and used only until the drag is done: the undoing further
        // down removes the objects and the redoing builds new items, so a pointer kept from an
        // earlier round would be stale.
        CanvasObjectItem* item = find_object(view, chosen.front());
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(wait_for([&] { return item->handles_visible(); })) << "the handles show";
        // The joined text is what the undo has to restore; the separate texts below tell which
        // object changed.
        const QString was = stored_places(file, objects);
        QStringList was_each;
        for (const QString& id : objects)
            was_each << stored_place(file, id);
        const int steps = undo_steps();
        const QPoint corner = outer_corner(view, item);
        // Confirms that the point hits the intended handle, so that a later failure is about
        // resizing and not about where the press landed.
        ASSERT_EQ(item->get_handle_at(item->mapFromScene(view->mapToScene(corner))), ItemHandle::BottomRight);
        drag_on_view(view, corner, corner + QPoint(30, 20));
        // Exactly one step is expected with two objects selected as well: one Ctrl+Z has to take
        // back the resize of both.
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step: " << undo_steps() - steps;
        // Every selected object takes the resize, the others keep their place.
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const bool picked = chosen.contains(objects[i]);
            // Compares "has changed" with "was selected", so it fails both for a selected object
            // that stayed as it was and for an unselected one that moved.
            EXPECT_EQ(stored_place(file, objects[i]) != was_each[i], picked)
                << objects[i].toStdString() << (picked ? " was not resized" : " changed");
        }
        key(w, Qt::Key_Escape);
        QString made = stored_places(file, objects);
        // Writes may trail the step a little: the state once settled.
        wait_for([&] {
            const QString now = stored_places(file, objects);
            // std::exchange stores the new reading and hands back the previous one, so the wait
            // ends once two readings in a row are equal. With readings A, B, B, `made` goes from A
            // to B on the first poll, and the second poll finds B equal to B.
            return std::exchange(made, now) == now;
        });
        second_agrees("resized");

        // The pair is run twice because the second undo starts from what the redo wrote, not from
        // what the drag wrote.
        from_first(Qt::Key_Z, was, "undone from the first slide");
        second_agrees("the second slide after the undo");
        from_first(Qt::Key_Y, made, "redone from the first slide");
        second_agrees("the second slide after the redo");
        from_first(Qt::Key_Z, was, "undone again");
        second_agrees("the second slide after the second undo");
        from_first(Qt::Key_Y, made, "redone again");
        second_agrees("the second slide after the second redo");
        EXPECT_EQ(undo_steps(), steps + 1);

        // Everything since the page undone, the objects' placing too, then
        // redone: the objects are built again from their records and the
        // resize redone on them.
        ASSERT_TRUE(click_tile(w, second));
        ASSERT_TRUE(shown_slide(second));
        // Counted from the stack because it grows from round to round, the earlier resizes staying
        // on it. With `unplaced` at 4 and the index at 7, three presses lead back to the bare
        // page.
        const int back = undo_steps() - unplaced;
        for (int i = 0; i < back; ++i) {
            focus_canvas(w, view);
            key(w, Qt::Key_Z, Qt::ControlModifier);
        }
        // Both rows must be gone before the redo starts; otherwise the objects would not have been
        // built anew and the check after it would prove less.
        EXPECT_TRUE(wait_for([&] { return !file.object(highlight) && !file.object(sticker); })) << "placing undone";
        for (int i = 0; i < back; ++i) {
            focus_canvas(w, view);
            key(w, Qt::Key_Y, Qt::ControlModifier);
        }
        // The stack position is awaited first, then the stored places, which may be written a
        // little later.
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
        EXPECT_TRUE(wait_for([&] { return stored_places(file, objects) == made; }))
            << "the case file holds\n"
            << stored_places(file, objects).toStdString() << "instead of\n"
            << made.toStdString();
        second_agrees("every step undone and redone");
    }

    // Reopened, the second slide shows them where the case file puts them.
    const QString settled = stored_places(file, objects);
    // Closing and opening the case leaves only what was stored, so places that lived in memory
    // alone would show up here.
    ASSERT_TRUE(reopen(s, QStringLiteral("Bramble v. Tern"), QStringLiteral("Osprey Works"), project));
    EXPECT_EQ(stored_places(file, objects), settled) << "the reopened case file";
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    std::string wrong;
    // The canvas is asked of the session again, since the view obtained before reopening may no
    // longer be the one in use.
    EXPECT_TRUE(wait_for([&] { return (wrong = canvas_against_rows(s.view(), file, objects)).empty(); }))
        << "the reopened case and its file part: " << wrong;
}

// A pen path's resize scales its points; its undo and redo give back the
// stored points exactly, however often they are pressed.
TEST(PageChildResizeJourney, APenPathsPointsComeBackExactlyThroughRepeatedUndoAndRedoOfAResize)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Kestrel v. Finch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    focus_canvas(w, view);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
    QApplication::setActiveWindow(w);

    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Pen"));
    ASSERT_NE(tool, nullptr);
    // Read before the tool is used, so that new_row can recognise the path.
    const QStringList before = slide_ids(file);
    click(tool);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
    const QPoint c = view->viewport()->rect().center();
    const std::vector<QPoint> corners{c, c + QPoint(130, 10), c + QPoint(50, 95)};
    for (const QPoint& p : corners)
        click_at(view->viewport(), p);
    // The fourth click falls one pixel off the first corner and ends the path there; new_row then
    // waits for the stored path and for the select mode.
    click_at(view->viewport(), corners.front() + QPoint(1, 1));
    const QString id = new_row(file, before, QStringLiteral("Path"));
    ASSERT_FALSE(id.isEmpty()) << "the path is stored";
    auto* path = qobject_cast<SelectablePathItem*>(find_object(view, id));
    ASSERT_NE(path, nullptr);

    // The points as the case file stores them, and as the item holds them
    // spelt the same way.
    const auto stored_points = [&] {
        // A missing row gives an empty array of bytes, whereas a row without points gives "[]", so
        // the two cannot be confused in a comparison.
        const std::optional<QVariantMap> row = file.object(id);
        return row ? QJsonDocument(QJsonArray::fromVariantList(section_of(*row, "geometry").value("points").toList()))
                         .toJson(QJsonDocument::Compact)
                   : QByteArray();
    };
    const auto shown_points = [&] {
        // Found by id on each call, so the points are read from whichever item stands on the
        // canvas after an undo or redo.
        auto* item = qobject_cast<SelectablePathItem*>(find_object(view, id));
        return item ? QJsonDocument(QJsonArray::fromVariantList(SelectablePathItem::encode_points(item->points())))
                          .toJson(QJsonDocument::Compact)
                    : QByteArray();
    };
    const auto place = [&] {
        // The place is compared to ten digits, unlike the points, which are compared byte for
        // byte.
        const std::optional<QVariantMap> row = file.object(id);
        return row ? QStringLiteral("%1,%2").arg(ten_digits(row->value("rel_x").toDouble()),
                                                 ten_digits(row->value("rel_y").toDouble()))
                   : QString();
    };
    const QByteArray drawn = stored_points();
    const QString drawn_at = place();
    ASSERT_FALSE(drawn.isEmpty());
    ASSERT_TRUE(wait_for([&] { return shown_points() == drawn; })) << "the item holds the stored points";

    // Taken by its stroke a quarter along its first side, clear of the handles.
    focus_canvas(w, view);
    key(w, Qt::Key_Escape);
    // Three quarters of the first anchor plus one quarter of the second: with anchors at 0,0 and
    // 130,10 that is 32.5,2.5. The sum is in the item's coordinates and is mapped to the view
    // before the click.
    const QPointF quarter = path->points()[0].anchor * 0.75 + path->points()[1].anchor * 0.25;
    click_at(view->viewport(), view->mapFromScene(path->mapToScene(quarter)));
    // Equality with a one-element list also rules out that something else is selected along with
    // the path.
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    ASSERT_TRUE(wait_for([&] { return path->handles_visible(); }));
    const int steps = undo_steps();
    const QPoint corner = outer_corner(view, path);
    ASSERT_EQ(path->get_handle_at(path->mapFromScene(view->mapToScene(corner))), ItemHandle::BottomRight);
    drag_on_view(view, corner, corner + QPoint(45, 30));
    ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
    // The undo step can be there before the row is written, so the change in the file is awaited
    // before the settled state is read.
    ASSERT_TRUE(wait_for([&] { return stored_points() != drawn; })) << "the resize scaled the stored points";
    QByteArray resized = stored_points();
    // Ends when two readings in a row are the same, so that `resized` is the final state and not
    // one caught between writes.
    wait_for([&] {
        const QByteArray now = stored_points();
        return std::exchange(resized, now) == now;
    });
    // Read after the points have settled, so that both belong to the same state.
    const QString resized_at = place();

    const auto agree = [&](const QByteArray& points, const QString& at, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return stored_points() == points; }))
            << "the case file holds " << stored_points().toStdString() << "\ninstead of " << points.toStdString();
        EXPECT_EQ(place(), at) << "where the row puts it";
        EXPECT_TRUE(wait_for([&] { return shown_points() == points; }))
            << "the canvas holds " << shown_points().toStdString() << "\ninstead of " << points.toStdString();
        EXPECT_TRUE(wait_for([&] { return court_difference(view) < 2.0; }))
            << "the courtroom shows the slide as the canvas does: " << court_difference(view);
    };
    agree(resized, resized_at, "resized");
    // Each round is held against the same two recordings, not against the round before. If undoing
    // scaled the points back by calculation, small rounding errors would add up and break the byte
    // comparison.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        focus_canvas(w, view);
        key(w, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps; }));
        agree(drawn, drawn_at, "undone");
        focus_canvas(w, view);
        key(w, Qt::Key_Y, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; }));
        agree(resized, resized_at, "redone");
    }
}

// A Bates stamp is a few pixels tall at the usual zoom, less than its top
// and bottom handles cover together: a press in its middle moves it, a
// press on the part of a handle outside it resizes it.
TEST(PageChildResizeJourney, APressInTheMiddleOfASmallStampMovesItAndItsHandlesOuterPartsResizeIt)
{
    QTemporaryDir dir;
    StartedCase started(QStringLiteral("Wren v. Plover"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString pdf = test_files::write_letter_pdf(dir.filePath(QStringLiteral("Exhibit 9.pdf")), 1);
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    // The page's row must exist before the ids are listed, or the page could be missing from
    // `before`.
    ASSERT_TRUE(wait_for([&] { return file.object(page->object_id()).has_value(); }));
    const QStringList before = slide_ids(file);
    focus_canvas(w, view);
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    const QString id = new_row(file, before, QString(BatesTextBoxItem::ELEMENT_NAME));
    ASSERT_FALSE(id.isEmpty()) << "the stamp is stored";
    auto* stamp = qobject_cast<BatesTextBoxItem*>(find_object(view, id));
    ASSERT_NE(stamp, nullptr);
    // Where the row puts the stamp, in page units.
    const auto stored = [&] {
        // Gives the row's fractions in page units, half of a 612-wide page being 306. These are
        // the units of the stamp's pos() as a child of the page, so the two can be compared
        // directly at the end of each press.
        const std::optional<QVariantMap> row = file.object(id);
        const QSizeF unit = page->norm_reference_rect().size();
        return row
            ? QRectF(row->value("rel_x").toDouble() * unit.width(), row->value("rel_y").toDouble() * unit.height(),
                     row->value("rel_w").toDouble() * unit.width(), row->value("rel_h").toDouble() * unit.height())
            : QRectF();
    };
    // The stamp's own rectangle on screen (its handles left out).
    const auto content = [&] { return view->mapFromScene(stamp->mapToScene(stamp->rect())).boundingRect(); };
    const QRect on_screen = content();
    // Guards the premise of the test: with handles of 10 the stamp must be under 20 pixels tall.
    // On a taller stamp the presses near its edges would no longer show how a small one behaves.
    ASSERT_LT(on_screen.height(), 2 * int(handle_layout::DEFAULT_HANDLE_SIZE))
        << "the stamp is smaller than its top and bottom handles together";

    focus_canvas(w, view);
    click_at(view->viewport(), on_screen.center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    // Handles must be showing before the first press, otherwise a press in the middle would not
    // have to compete with them.
    ASSERT_TRUE(wait_for([&] { return stamp->handles_visible(); }));

    // One drag and its expected outcome. `at` is a function rather than a point because the stamp
    // has moved or grown by the time the next press is made.
    struct Press
    {
        const char* what;
        // Where on the stamp's rectangle on screen.
        std::function<QPoint(const QRect&)> at;
        // The drag in view pixels.
        QPoint by;
        bool moves;
    };
    // QRect::bottom() is the last row inside: for a top of 100 and a height of 12 it is 111, so
    // the presses fall on rows 102 and 110 inside and on 98 above. The moving drags need both
    // parts non-zero for their direction checks to mean anything. Order matters at the end: the
    // last drag takes 4 pixels off the height, which a stamp already made taller by the drag
    // before can spare while its area still grows.
    const std::vector<Press> presses = {
        {"the middle", [](const QRect& r) { return r.center(); }, {-15, -10}, true},
        {"just inside the top edge",
         [](const QRect& r) { return QPoint(r.center().x(), r.top() + 2); },
         {12, -8},
         true},
        {"just inside the bottom edge",
         [](const QRect& r) { return QPoint(r.center().x(), r.bottom() - 1); },
         {-10, -9},
         true},
        {"the top handle above the edge",
         [](const QRect& r) { return QPoint(r.center().x(), r.top() - 2); },
         {0, -25},
         false},
        {"the bottom-right handle outside the corner",
         [](const QRect& r) { return r.bottomRight() + QPoint(2, 2); },
         {30, -4},
         false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        // Worked out from where the stamp stands now, after the drags before it.
        const QPoint at = p.at(content());
        const QRectF was = stored();
        const int steps = undo_steps();
        drag_on_view(view, at, at + p.by);
        ASSERT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        // The row may follow the undo step a little later; reading `made` without this wait could
        // return the old rectangle.
        ASSERT_TRUE(wait_for([&] { return stored() != was; })) << "stored";
        const QRectF made = stored();
        if (p.moves) {
            EXPECT_NEAR(made.width(), was.width(), 0.01) << "moved, not resized";
            EXPECT_NEAR(made.height(), was.height(), 0.01) << "moved, not resized";
            // Only the direction is compared, because the drag is in screen pixels and the row in
            // page units: a drag by -15,-10 must make both x and y smaller.
            EXPECT_EQ(made.x() > was.x(), p.by.x() > 0) << "moved with the pointer";
            EXPECT_EQ(made.y() > was.y(), p.by.y() > 0) << "moved with the pointer";
        } else {
            // Area is used because the two handles change different sides; the extra 1 keeps a
            // rounding difference from passing as growth.
            EXPECT_GT(made.width() * made.height(), was.width() * was.height() + 1) << "resized, grown";
        }
        EXPECT_TRUE(wait_for([&] {
            // The stamp is a child of the page, so its position and size are already in page units
            // and need no mapping.
            const QRectF shown(stamp->pos(), stamp->rect().size());
            return std::abs(shown.x() - made.x()) < 0.5 && std::abs(shown.y() - made.y()) < 0.5 &&
                std::abs(shown.width() - made.width()) < 0.5 && std::abs(shown.height() - made.height()) < 0.5;
        })) << "the canvas shows the stamp where the case file puts it";
    }
}
