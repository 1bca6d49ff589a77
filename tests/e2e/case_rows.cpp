/*
 * Builds stored metadata as JSON and inserts object rows into the canvas_objects table of an
 * existing SQLite file. Rectangles go through write_rectangles, which owns the connection and
 * transaction, and insert_rectangles, which asks callbacks for the place and metadata of each
 * index; write_objects takes finished rows instead and does both jobs itself. Both ways bind, step
 * and reset one prepared statement per row and stop at the first failure. Nothing is kept between
 * calls, and a writer that opened a transaction but fails before COMMIT leaves no rows behind.
 */
#include "case_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

namespace case_rows {

// The outline is in the rectangle's own coordinates, from (0, 0) to (60, 40), so x and y appear
// only under "transform", as both x/y and scene_x/scene_y. The z_index in this JSON is 0 whatever
// the row's own column holds.
QByteArray drawn_rectangle(double x, double y, int display_no)
{
    QJsonArray points;
    // Both handles coincide with their anchor, which keeps the four edges straight.
    for (const QPointF& p : {QPointF(0, 0), QPointF(60, 0), QPointF(60, 40), QPointF(0, 40)}) {
        const QJsonArray at{p.x(), p.y()};
        points.append(QJsonObject{
            {"anchor", at}, {"handle_in", at}, {"handle_out", at}, {"is_move_to", false}, {"is_smooth", false}});
    }
    const QJsonObject meta{
        {"geometry",
         QJsonObject{{"element_name", "Rectangle"},
                     {"is_closed", true},
                     {"pen_width", 2},
                     {"points", points},
                     {"subtype", "rect"}}},
        {"hierarchy", QJsonObject{{"is_stage_object", true}, {"parent_id", QJsonValue::Null}, {"z_index", 0}}},
        {"identity", QJsonObject{{"display_no", display_no}, {"element_name", "Rectangle"}, {"page_num", -1}}},
        {"interaction", QJsonObject{{"is_locked", false}, {"is_visible", true}}},
        {"transform",
         QJsonObject{{"height", 40},
                     {"rect_x", 0},
                     {"rect_y", 0},
                     {"rel_h", 40},
                     {"rel_w", 60},
                     {"rotation", 0},
                     {"scene_x", x},
                     {"scene_y", y},
                     {"width", 60},
                     {"x", x},
                     {"y", y}}},
        {"visuals", QJsonObject{{"brush_color", "#ffffffff"}, {"opacity", 1}, {"pen_color", "#ff000000"}}},
    };
    return QJsonDocument(meta).toJson(QJsonDocument::Compact);
}

// No error text is asked for, so a caller that needs the reason must read it from `db` before the
// next call on it.
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Rows inserted before a failure stay in the caller's transaction, so on false the caller has to
// roll back. A count of 0 succeeds without calling `place`, which must otherwise be set: unlike
// `metadata`, it is called without a test.
bool insert_rectangles(sqlite3* db, const QString& slide, const QString& prefix, int count,
                       const std::function<QPointF(int)>& place, const std::function<QByteArray(int)>& metadata)
{
    sqlite3_stmt* st = nullptr;
    // Type and size are literals in the statement, which leaves six parameters to bind for each
    // row.
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w,"
                                 " rel_h, z_index, metadata_json) VALUES (?, 'Rectangle', ?, ?, ?, 60, 40, ?, ?)",
                                 -1, &st, nullptr) == SQLITE_OK;
    const QByteArray slide_id = slide.toUtf8();
    for (int i = 0; ok && i < count; ++i) {
        const QByteArray id = (prefix + QString::number(i)).toUtf8();
        const QByteArray meta = metadata ? metadata(i) : QByteArrayLiteral("{}");
        const QPointF at = place(i);
        // SQLITE_TRANSIENT makes SQLite take its own copy, and -1 reads up to the terminating
        // zero.
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, slide_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, at.x());
        sqlite3_bind_double(st, 4, at.y());
        sqlite3_bind_int(st, 5, i);
        sqlite3_bind_text(st, 6, meta.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // A stepped statement refuses new bindings until it is reset, so without this the second
        // row would fail.
        sqlite3_reset(st);
    }
    // When the prepare failed, `st` is still null and finalizing it does nothing.
    sqlite3_finalize(st);
    return ok;
}

bool write_rectangles(const QString& project, const QString& slide, const QString& prefix, int count,
                      const std::function<QPointF(int)>& place, const std::function<QByteArray(int)>& metadata)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new, empty database.
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = exec(db, "BEGIN") && insert_rectangles(db, slide, prefix, count, place, metadata);
    ok = ok && exec(db, "COMMIT");
    // Closing with the transaction still open rolls it back: if row 500 of 1000 fails, none
    // remain. It relies on insert_rectangles having finalized its statement, since sqlite3_close
    // refuses while one is pending.
    sqlite3_close(db);
    return ok;
}

// Index 24 lands at (1700, 20), 25 starts the next row at (20, 70), and 499 is the last of the
// page at (1700, 970). Index 500 wraps to (20, 20), on top of index 0.
QPointF in_rows_of_25(int i) { return {20.0 + (i % 25) * 70, 20.0 + (i / 25 % 20) * 50}; }

bool write_drawn_rectangles(const QString& project, const QString& slide, const QString& prefix, int count)
{
    // Columns and metadata take their position from the same function, so they agree: index 26
    // gets (90, 70) in both, with display_no 27.
    return write_rectangles(project, slide, prefix, count, in_rows_of_25, [](int i) {
        const QPointF at = in_rows_of_25(i);
        return drawn_rectangle(at.x(), at.y(), i + 1);
    });
}

// The parent's validity decides both fields: an invalid one gives is_stage_object true and a
// parent_id that compact_json turns into JSON null. display_no is 1 for every object.
QVariantMap object_metadata(const QString& element, const QVariant& parent, double x, double y, double w, double h,
                            int z)
{
    return {
        {"hierarchy", QVariantMap{{"is_stage_object", !parent.isValid()}, {"parent_id", parent}, {"z_index", z}}},
        {"identity", QVariantMap{{"display_no", 1}, {"element_name", element}, {"page_num", -1}}},
        {"interaction", QVariantMap{{"is_locked", false}, {"is_visible", true}}},
        {"transform",
         QVariantMap{{"rect_x", 0},
                     {"rect_y", 0},
                     {"width", w},
                     {"height", h},
                     {"x", x},
                     {"y", y},
                     {"scene_x", x},
                     {"scene_y", y},
                     {"rotation", 0}}},
    };
}

// The invalid QVariant keeps timeline_visible_groups present as a JSON null instead of dropping
// the key.
QVariantMap january_2020_timeline()
{
    return QVariantMap{{"timeline_date_model", QVariantMap{{"start", "2020-01-01"}, {"end", "2020-01-31"}}},
                       {"timeline_viewport",
                        QVariantMap{{"content_scale", 20.0}, {"pan_offset", 0.0}, {"left_margin", 60.0}}},
                       {"timeline_swimlane", false},
                       {"timeline_visible_groups", QVariant()},
                       {"background_color", "#FFFFFF"},
                       {"show_grid", false}};
}

QByteArray compact_json(const QVariantMap& metadata)
{
    return QJsonDocument(QJsonObject::fromVariantMap(metadata)).toJson(QJsonDocument::Compact);
}

// Position, size, z and parent columns come from the ObjectRow fields and are not compared with
// its metadata, so the caller must keep the two in step. An empty `rows` commits nothing and
// returns true.
bool write_objects(const QString& project, const QString& slide, const std::vector<ObjectRow>& rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO canvas_objects (object_id, object_type, slide_id, parent_id, rel_x,"
                                 " rel_y, rel_w, rel_h, z_index, metadata_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 -1, &st, nullptr) == SQLITE_OK;
    // BEGIN runs only once the statement has compiled, so a failed prepare opens no transaction.
    ok = ok && exec(db, "BEGIN");
    const QByteArray slide8 = slide.toUtf8();
    for (const ObjectRow& row : rows) {
        if (!ok)
            break;
        const QByteArray id8 = row.id.toUtf8(), parent8 = row.parent.toString().toUtf8();
        const QByteArray meta = compact_json(row.metadata);
        sqlite3_bind_text(st, 1, id8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, row.type, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, slide8.constData(), -1, SQLITE_TRANSIENT);
        // Validity decides, not content: a valid but empty parent is stored as empty text, not
        // NULL.
        if (row.parent.isValid())
            sqlite3_bind_text(st, 4, parent8.constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, 4);
        sqlite3_bind_double(st, 5, row.x);
        sqlite3_bind_double(st, 6, row.y);
        sqlite3_bind_double(st, 7, row.w);
        sqlite3_bind_double(st, 8, row.h);
        sqlite3_bind_int(st, 9, row.z);
        sqlite3_bind_text(st, 10, meta.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    ok = ok && exec(db, "COMMIT");
    // The statement must go before the connection, or the close would be refused and a failed
    // write would not be rolled back.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

} // namespace case_rows
