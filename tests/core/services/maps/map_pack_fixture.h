#pragma once

#include "core/storage/sqlite_connection.h"
#include "test_files.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <initializer_list>
#include <utility>

// MBTiles packs made the way a tile tool writes them: a metadata table and
// a tiles table whose rows count from the south.
struct TileRow
{
    int zoom;
    int column;
    int xyz_row; // from the north, as the map asks
    QByteArray data;
};

inline QByteArray png_tile(const QColor& colour, int side = 256)
{
    return test_files::flat_png(QSize(side, side), colour);
}

inline void write_pack(const QString& path, std::initializer_list<std::pair<const char*, QString>> metadata,
                       std::initializer_list<TileRow> tiles)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteConnection db;
    db.open(path);
    db.exec("CREATE TABLE metadata (name TEXT, value TEXT)");
    db.exec("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)");
    db.exec("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)");
    for (const auto& [name, value] : metadata)
        db.prepare("INSERT INTO metadata (name, value) VALUES (?, ?)")
            .bind(1, QString::fromUtf8(name))
            .bind(2, value)
            .run();
    for (const TileRow& t : tiles)
        db.prepare("INSERT INTO tiles VALUES (?, ?, ?, ?)")
            .bind(1, t.zoom)
            .bind(2, t.column)
            .bind(3, (1 << t.zoom) - 1 - t.xyz_row)
            .bind(4, t.data.isNull() ? QVariant() : QVariant(t.data))
            .run();
    // Readers open packs immutable: fold the journal back first.
    db.exec("PRAGMA journal_mode=DELETE");
    db.close();
}
