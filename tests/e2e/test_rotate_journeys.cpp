// A turned rectangle stays turned. Opened from a file that keeps its angle in
// the row's column, in its stored transform or in both, each shows at that
// angle; moved, copied and pasted, or deleted and brought back with Undo by
// the user, each row then holds the item's angle in both places; and the case
// opened again shows every one at the same angle, place and bounds.

#include "case_rows.h"
#include "user_driver.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/stage/global_stage_canvas.h"

#include <QTest>

#include <cmath>
#include <map>
#include <optional>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace user;

namespace {

// How an older or current file may keep a rectangle's angle.
struct Kept
{
    const char* id;
    double column; // the row's rotation column
    std::optional<double> transform; // the stored transform's, absent when not kept there
    double x, y;
    double angle; // what the user should see
};

constexpr Kept KEPT[] = {
    {"turn_both", 30, 30, 200, 200, 30},
    {"turn_column", 45, std::nullopt, 600, 200, 45},
    {"turn_transform", 0, 60, 1000, 200, 60},
};

bool write_turned(const QString& project, const QString& slide)
{
    std::vector<case_rows::ObjectRow> rows;
    int z = 0; // stacked as the program numbers them, from 0
    for (const Kept& k : KEPT) {
        QVariantMap meta = case_rows::object_metadata(QStringLiteral("Rectangle"), QVariant(), k.x, k.y, 160, 80, z);
        QVariantMap transform = meta.value("transform").toMap();
        if (k.transform)
            transform.insert("rotation", *k.transform);
        else
            transform.remove("rotation");
        meta.insert("transform", transform);
        rows.push_back({QString::fromLatin1(k.id), "Rectangle", QVariant(), k.x, k.y, 160, 80, z++, meta});
    }
    if (!case_rows::write_objects(project, slide, rows))
        return false;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    for (const Kept& k : KEPT) {
        const QByteArray sql = QStringLiteral("UPDATE canvas_objects SET rotation = %1 WHERE object_id = '%2'")
                                   .arg(k.column)
                                   .arg(k.id)
                                   .toUtf8();
        ok = ok && case_rows::exec(db, sql.constData());
    }
    sqlite3_close(db);
    return ok;
}

// The angle a row keeps in its column and in its stored transform (nullopt
// when the transform holds none).
struct StoredAngle
{
    double column = 0;
    std::optional<double> transform;
};

std::optional<StoredAngle> stored_angle(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    if (!row)
        return std::nullopt;
    StoredAngle a;
    a.column = row->value("rotation").toDouble();
    const QVariantMap transform = section_of(*row, "transform");
    if (transform.contains("rotation"))
        a.transform = transform.value("rotation").toDouble();
    return a;
}

// Both places hold `angle` (a transform that keeps none defers to the column).
bool stored_as(const CaseFile& file, const QString& id, double angle)
{
    const auto a = stored_angle(file, id);
    return a && std::abs(a->column - angle) < 1e-6 && (!a->transform || std::abs(*a->transform - angle) < 1e-6);
}

std::string describe(const CaseFile& file, const QString& id)
{
    const auto a = stored_angle(file, id);
    if (!a)
        return id.toStdString() + ": no row";
    return id.toStdString() + ": column " + std::to_string(a->column) + ", transform " +
        (a->transform ? std::to_string(*a->transform) : std::string("none"));
}

struct Seen
{
    double angle;
    QPointF pos;
    QRectF bounds;
};

std::optional<Seen> seen(GlobalStageCanvas* view, const QString& id)
{
    CanvasObjectItem* item = find_object(view, id);
    if (!item)
        return std::nullopt;
    return Seen{item->rotation(), item->pos(), item->sceneBoundingRect()};
}

bool select_by_click(GlobalStageCanvas* view, const QString& id)
{
    CanvasObjectItem* item = find_object(view, id);
    if (!item)
        return false;
    click_at(view->viewport(), view->mapFromScene(item->mapToScene(item->bounding_rect().center())));
    return wait_for([&] { return context().matrix->get_selection() == QStringList{id}; });
}

} // namespace

TEST(RotateJourney, ATurnedRectangleStaysTurnedThroughMovesCopiesUndoAndReopening)
{
    Session s;
    ASSERT_TRUE(s.window);
    const QString name = QStringLiteral("Holloway v. Tern Shipping");
    const auto made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    CaseFile file(project);
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Fenwick Mills"), project,
                       [&] { return write_turned(project, made->first_slide); }));
    ASSERT_TRUE(wait_for(
        [&] { return !s.window->hydrator().is_pending() && canvas_objects(s.view()).size() >= std::size(KEPT); },
        60000));
    GlobalStageCanvas* view = s.view();
    AppMainWindow* w = s.window.get();

    // Opened: each at the angle its file keeps, where it was placed.
    for (const Kept& k : KEPT) {
        const auto at = seen(view, k.id);
        ASSERT_TRUE(at) << k.id;
        EXPECT_DOUBLE_EQ(at->angle, k.angle) << k.id;
        EXPECT_EQ(at->pos, QPointF(k.x, k.y)) << k.id;
    }

    // Moved by the user: the row keeps the angle beside the new place.
    ASSERT_TRUE(select_by_click(view, "turn_column"));
    const QPoint grab = view->mapFromScene(find_object(view, "turn_column")->sceneBoundingRect().center());
    drag_on_view(view, grab, grab + QPoint(40, 60));
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object("turn_column");
        return row && std::abs(row->value("rel_x").toDouble() - 600) > 1;
    })) << "the move is stored";
    EXPECT_DOUBLE_EQ(find_object(view, "turn_column")->rotation(), 45) << "a move does not turn it";
    EXPECT_TRUE(wait_for([&] { return stored_as(file, "turn_column", 45); })) << describe(file, "turn_column");

    // Copied and pasted: the copy is turned as its original, and stored so.
    ASSERT_TRUE(select_by_click(view, "turn_both"));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    key(w, Qt::Key_V, Qt::ControlModifier);
    QString pasted;
    ASSERT_TRUE(wait_for([&] {
        for (const QVariantMap& r : file.objects())
            if (r.value("object_type") == "Rectangle" && !QString(r.value("object_id").toString()).startsWith("turn_"))
                pasted = r.value("object_id").toString();
        return !pasted.isEmpty();
    })) << "the paste is stored";
    ASSERT_TRUE(wait_for([&] { return find_object(view, pasted) != nullptr; }));
    EXPECT_DOUBLE_EQ(find_object(view, pasted)->rotation(), 30) << "the copy is turned as its original";
    EXPECT_TRUE(wait_for([&] { return stored_as(file, pasted, 30); })) << describe(file, pasted);

    // Deleted and brought back: its row is back with its angle.
    ASSERT_TRUE(select_by_click(view, "turn_transform"));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Delete);
    ASSERT_TRUE(wait_for([&] { return !file.object("turn_transform") && !find_object(view, "turn_transform"); }))
        << "the delete is stored";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.object("turn_transform") && find_object(view, "turn_transform"); }))
        << "Undo brings it back";
    EXPECT_DOUBLE_EQ(find_object(view, "turn_transform")->rotation(), 60);
    EXPECT_TRUE(wait_for([&] { return stored_as(file, "turn_transform", 60); })) << describe(file, "turn_transform");

    // Every row now keeps the item's angle in both places.
    const QStringList ids{"turn_both", "turn_column", "turn_transform", pasted};
    std::map<QString, Seen> before;
    for (const QString& id : ids) {
        const auto at = seen(view, id);
        ASSERT_TRUE(at) << id.toStdString();
        before.emplace(id, *at);
        EXPECT_TRUE(wait_for([&] { return stored_as(file, id, at->angle); })) << describe(file, id);
    }

    // Opened again: each at the same angle, place and bounds.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Fenwick Mills II"), project));
    ASSERT_TRUE(wait_for(
        [&] { return !s.window->hydrator().is_pending() && canvas_objects(s.view()).size() >= size_t(ids.size()); },
        60000));
    for (const QString& id : ids) {
        const auto at = seen(s.view(), id);
        ASSERT_TRUE(at) << id.toStdString() << " is back";
        const Seen& was = before.at(id);
        EXPECT_DOUBLE_EQ(at->angle, was.angle) << id.toStdString();
        EXPECT_LT((at->pos - was.pos).manhattanLength(), 1e-6) << id.toStdString();
        EXPECT_LT((at->bounds.topLeft() - was.bounds.topLeft()).manhattanLength(), 1e-6) << id.toStdString();
        EXPECT_LT((at->bounds.bottomRight() - was.bounds.bottomRight()).manhattanLength(), 1e-6) << id.toStdString();
    }
}
