#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

struct sqlite3;

// Rows journeys write straight into a closed case file, through the C API,
// so a journey can open a case far larger than it could draw.
namespace case_rows {

bool exec(sqlite3* db, const char* sql);

// `count` rectangles of 60 x 40 on `slide`, inside the caller's transaction:
// ids `prefix` + i, stacked in that order, placed by `place`, with the
// stored metadata `metadata` gives ("{}" without it).
bool insert_rectangles(sqlite3* db, const QString& slide, const QString& prefix, int count,
                       const std::function<QPointF(int)>& place, const std::function<QByteArray(int)>& metadata = {});

// The same in a transaction of its own on the file at `project`.
bool write_rectangles(const QString& project, const QString& slide, const QString& prefix, int count,
                      const std::function<QPointF(int)>& place, const std::function<QByteArray(int)>& metadata = {});

// The stored metadata of a 60 x 40 rectangle the user drew at (x, y).
QByteArray drawn_rectangle(double x, double y, int display_no);

// 25 a row, 20 rows a page, 70 by 50 apart.
QPointF in_rows_of_25(int i);

// `count` rectangles the user drew, placed `in_rows_of_25`, written to the
// file at `project` in a transaction of their own.
bool write_drawn_rectangles(const QString& project, const QString& slide, const QString& prefix, int count);

// An object's stored metadata as the program writes it (hierarchy, identity,
// interaction, transform); an invalid `parent` makes it a stage object.
QVariantMap object_metadata(const QString& element, const QVariant& parent, double x, double y, double w, double h,
                            int z);

// A flag timeline's stored section: January 2020 at 20 px a day after a
// 60 px margin, no swimlanes, white, no grid.
QVariantMap january_2020_timeline();

// Stored metadata as the compact JSON text of its row.
QByteArray compact_json(const QVariantMap& metadata);

// One canvas_objects row; an invalid `parent` stores NULL.
struct ObjectRow
{
    QString id;
    const char* type;
    QVariant parent;
    double x, y, w, h;
    int z;
    QVariantMap metadata;
};

// `rows` on `slide`, written to the file at `project` in one transaction.
bool write_objects(const QString& project, const QString& slide, const std::vector<ObjectRow>& rows);

} // namespace case_rows
