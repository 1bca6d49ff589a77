#pragma once

#include "core/engines/maps/marker_rows.h"

#include <QFuture>
#include <QList>
#include <QMetaType>
#include <QString>

class QThreadPool;

// A GeoJSON marker file read for import. A large file takes seconds and
// much memory to parse, so it is read on a pool thread and refused by its
// size before a byte of it is read.
namespace marker_file {

struct Result
{
    QList<maps::MarkerRow> rows;
    // Empty on success; otherwise what the user is told, after the
    // caller's own prefix.
    QString error;
};

// On the calling thread.
Result read(const QString& path);
// `read` on `pool` (the global pool when null); the future's one result.
QFuture<Result> read_async(const QString& path, QThreadPool* pool = nullptr);

} // namespace marker_file

Q_DECLARE_METATYPE(marker_file::Result)
