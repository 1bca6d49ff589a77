/*
 * Reads a marker file in steps of rising cost: size check, capped read, UTF-8 decode, then parse.
 * A step that reports a failure fills error and leaves rows empty.
 */
#include "core/services/maps/marker_file.h"

#include "core/runtime/translation.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>

#include <memory>

namespace marker_file {

Result read(const QString& path)
{
    Result result;
    if (QFileInfo(path).size() > maps::MAX_GEOJSON_BYTES) {
        result.error = maps::too_large_message();
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // The file may have grown since it was measured: never more than the cap.
    const QByteArray bytes = file.read(maps::MAX_GEOJSON_BYTES + 1);
    // One byte more than the cap was asked for, so a file of exactly the cap passes and a longer
    // one shows.
    if (bytes.size() > maps::MAX_GEOJSON_BYTES) {
        result.error = maps::too_large_message();
        return result;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Bad bytes do not stop the decoder, which replaces them, so the error flag has to be asked.
    if (utf8.hasError()) {
        result.error = qh::tr("the file is not UTF-8 text");
        return result;
    }
    try {
        result.rows = maps::geojson_to_markers(text);
    } catch (const maps::GeoJsonError& e) {
        result.error = e.message();
    }
    return result;
}

QFuture<Result> read_async(const QString& path, QThreadPool* pool)
{
    // QPromise cannot be copied, so the task shares it and keeps it alive after this function
    // returns.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    (pool ? pool : QThreadPool::globalInstance())->start([promise, path] {
        promise->addResult(read(path));
        promise->finish();
    });
    return future;
}

} // namespace marker_file
