#include "case_rows.h"

#include <sqlite3.h>

namespace case_rows {

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool insert_rectangles(sqlite3* db, const QString& slide, const QString& prefix, int count,
                       const std::function<QPointF(int)>& place, const std::function<QByteArray(int)>& metadata)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w,"
                                 " rel_h, z_index, metadata_json) VALUES (?, 'Rectangle', ?, ?, ?, 60, 40, ?, ?)",
                                 -1, &st, nullptr) == SQLITE_OK;
    const QByteArray slide_id = slide.toUtf8();
    for (int i = 0; ok && i < count; ++i) {
        const QByteArray id = (prefix + QString::number(i)).toUtf8();
        const QByteArray meta = metadata ? metadata(i) : QByteArrayLiteral("{}");
        const QPointF at = place(i);
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, slide_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, at.x());
        sqlite3_bind_double(st, 4, at.y());
        sqlite3_bind_int(st, 5, i);
        sqlite3_bind_text(st, 6, meta.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return ok;
}

bool write_rectangles(const QString& project, const QString& slide, const QString& prefix, int count,
                      const std::function<QPointF(int)>& place, const std::function<QByteArray(int)>& metadata)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = exec(db, "BEGIN") && insert_rectangles(db, slide, prefix, count, place, metadata);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

QPointF in_rows_of_25(int i) { return {20.0 + (i % 25) * 70, 20.0 + (i / 25 % 20) * 50}; }

} // namespace case_rows
