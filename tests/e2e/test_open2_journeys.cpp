// A case of many rectangles the user drew: reopened, each one is back as
// drawn (outline, fill, size), answers clicks and the Delete key, and the
// open wrote nothing to the file.

#include "user_driver.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/runtime/app_context.h"
#include "core/runtime/hydrator.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace user;

namespace {

// `count` copies of a stored row, each under its own id and place, written
// in one transaction while the case is closed.
bool copy_row(const QString& project, const QVariantMap& row, int count)
{
    sqlite3* db = nullptr;
    // Opened read-write without the create flag, so a wrong path fails here instead of leaving a
    // new empty database behind.
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO canvas_objects (object_id, object_type, slide_id, parent_id, rel_x, rel_y,"
                       " rel_w, rel_h, z_index, metadata_json) VALUES (?, 'Rectangle', ?, '', ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    const QByteArray slide = row.value("slide_id").toString().toUtf8();
    const QByteArray meta = row.value("metadata_json").toString().toUtf8();
    // A statement that failed to prepare is null, which skips the loop and ends in the rollback
    // below.
    bool ok = st != nullptr;
    for (int i = 0; ok && i < count; ++i) {
        // Padding to five digits gives ids such as copy_00007; the test builds the same form to
        // find a given copy again.
        const QByteArray id = QStringLiteral("copy_%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, slide.constData(), -1, SQLITE_TRANSIENT);
        // Thirty columns 55 apart and eighteen rows 45 apart: i = 31 lands at (65, 55). After 540
        // copies the grid starts over, so i = 540 sits at (10, 10), exactly where i = 0 does.
        sqlite3_bind_double(st, 3, 10.0 + (i % 30) * 55);
        sqlite3_bind_double(st, 4, 10.0 + (i / 30 % 18) * 45);
        sqlite3_bind_double(st, 5, row.value("rel_w").toDouble());
        sqlite3_bind_double(st, 6, row.value("rel_h").toDouble());
        // The z value rises with i, so of the copies sharing a place the latest is on top: i =
        // 1499 gets 1500 and covers 959 and 419.
        sqlite3_bind_int(st, 7, 1 + i);
        sqlite3_bind_text(st, 8, meta.constData(), -1, SQLITE_TRANSIENT);
        // An insert returns no rows, so success is SQLITE_DONE; anything else, such as an id
        // already taken, stops the loop. The reset lets the same statement run for the next copy.
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // All copies or none: a failure part way leaves the table as it was.
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// What the stored objects say, to show the open wrote none of them.
QString fingerprint(const CaseFile& file)
{
    // DISTINCT folds the copies' identical metadata into one text, so the string stays short, yet
    // a single row rewritten with different metadata changes it.
    const auto rows = file.rows(QStringLiteral(
        "SELECT count(*) AS n, total(rel_x) AS x, total(rel_y) AS y, total(rel_w) AS w, total(rel_h) AS h,"
        " total(z_index) AS z, group_concat(DISTINCT metadata_json) AS m FROM canvas_objects"));
    // An aggregate without GROUP BY gives one row even for an empty table, so no rows means there
    // was no result to read.
    if (rows.empty())
        return {};
    QStringList parts;
    for (auto it = rows.front().begin(); it != rows.front().end(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value().toString();
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(Open2Journey, ManyDrawnRectanglesReopenAsDrawnAnswerClicksAndDeleteAndTheOpenWritesNothing)
{
    constexpr int COUNT = 1500;
    const QString name = QStringLiteral("Okafor v. Brightwater Mills");
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();

    // One rectangle drawn as a user draws it.
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // Starting 60 left of and 40 above the centre, the 120 by 80 drag leaves the rectangle around
    // the middle of the viewport.
    const QPoint at = view->viewport()->rect().center() - QPoint(60, 40);
    drag_on_view(view, at, at + QPoint(120, 80));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString drawn_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    auto* drawn = qobject_cast<SelectablePathItem*>(find_object(view, drawn_id));
    ASSERT_NE(drawn, nullptr);
    // Copied out as values now, because the item is not used again once its case is closed.
    const QColor outline = drawn->pen().color();
    const QColor fill = drawn->brush().color();
    const QSizeF size = drawn->bounding_rect().size();
    ASSERT_TRUE(size.width() > 10 && size.height() > 10);
    // Its row once the drawing has settled.
    ASSERT_TRUE(wait_for([&] { return !section_of(*file.object(drawn_id), "geometry").isEmpty(); }));
    const QVariantMap row = *file.object(drawn_id);

    // Making another case closes this one, so the rows are added by a separate connection while
    // the window is elsewhere.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Fenwick Tidal Holdings")));
    ASSERT_TRUE(wait_for([&] { return s.project() != project; }));
    ASSERT_TRUE(copy_row(project, row, COUNT));
    // Taken after the copies are in and before the reopen, so any difference later comes from the
    // open.
    const QString stored = fingerprint(file);
    ASSERT_FALSE(stored.isEmpty());

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, name)) << "the case is in Recent Cases";
    // The project check keeps the other case's objects from being counted, and the count keeps an
    // idle hydrator from passing for a filled slide.
    ASSERT_TRUE(wait_for(
        [&] {
            return s.project() == project && !Hydrator::get_instance().is_pending() &&
                canvas_objects(s.view()).size() >= size_t(COUNT + 1);
        },
        60000));
    // Asked for again, since the earlier pointer dates from before the case was closed.
    view = s.view();
    int as_drawn = 0;
    for (CanvasObjectItem* item : canvas_objects(view)) {
        auto* rect = qobject_cast<SelectablePathItem*>(item);
        if (rect && rect->pen().color() == outline && rect->brush().color() == fill &&
            rect->bounding_rect().size() == size && rect->isVisible())
            ++as_drawn;
    }
    EXPECT_EQ(as_drawn, COUNT + 1) << "every copy has the drawn outline, fill and size";
    // Leaves time for a delayed write to reach the file before the comparison.
    QTest::qWait(200);
    EXPECT_EQ(fingerprint(file), stored) << "opening wrote nothing";

    // The topmost copy answers a click and the Delete key; the others stay.
    const QString picked = QStringLiteral("copy_%1").arg(COUNT - 1, 5, 10, QLatin1Char('0'));
    CanvasObjectItem* item = find_object(view, picked);
    ASSERT_NE(item, nullptr);
    // Scrolled first, because the click point is worked out from where the item then lies in the
    // viewport.
    view->ensureVisible(item);
    click_at(view->viewport(), view_rect_of(view, item).center());
    SelectionManager* selection = context().selection_manager;
    ASSERT_NE(selection, nullptr);
    // Exactly one selected item shows that the click did not also take the copies lying
    // underneath.
    ASSERT_TRUE(wait_for([&] {
        const QList<CanvasObjectItem*> chosen = selection->get_selected_items();
        return chosen.size() == 1 && chosen.front()->object_id() == picked;
    })) << "a click selects the copy under it";
    EXPECT_TRUE(item->isSelected() || item->handles_visible()) << "the copy shows it is selected";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Delete);
    EXPECT_TRUE(wait_for([&] { return !file.object(picked).has_value(); })) << "Delete removes the stored copy";
    EXPECT_TRUE(wait_for([&] { return find_object(view, picked) == nullptr; })) << "and its item";
    EXPECT_NE(find_object(view, QStringLiteral("copy_%1").arg(COUNT - 2, 5, 10, QLatin1Char('0'))), nullptr);
    EXPECT_NE(find_object(view, drawn_id), nullptr);
    // The drawn rectangle and 1500 copies made 1501 rows, so one deletion leaves 1500.
    EXPECT_EQ(file.count("canvas_objects"), COUNT);
}
