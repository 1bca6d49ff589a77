#pragma once

#include "core/video/clip_export.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Rows of small thumbnails across a source's clock for the editor's video
// lane: a fixed number of slots, each the frame at the centre of its share of
// the clock (on the segments' own start times; a time in a gap takes the
// earlier file's last frame), extracted as PNG by the ffmpeg program, nearest
// the playhead first. A frame that fails leaves a hole. Finished strips are
// kept in memory; the preloader banks single slots until a strip is whole.
class FilmstripService : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_COUNT = 24;
    static constexpr int DEFAULT_HEIGHT = 46;
    using Segments = QList<clip_export::Segment>;
    using Frames = QList<std::optional<QByteArray>>;
    struct Slot
    {
        QString path;
        qint64 local_ms = 0;
    };

    using QObject::QObject;

    static QList<Slot> plan(const Segments& segments, int count);
    static qint64 total_ms(const Segments& segments);
    // The pending slot to decode next: nearest the playhead, else the lowest.
    static int next_slot(const QList<int>& pending, int count, qint64 total, std::optional<qint64> playhead);
    // One PNG of `height` pixels at a file's local time; empty on failure.
    // A cancel test that turns true kills the running ffmpeg.
    static QByteArray extract(const QString& path, qint64 local_ms, int height = DEFAULT_HEIGHT,
                              const std::function<bool()>& cancelled = {});

    // Any thread; touches no state of the service.
    static Frames generate(const Segments& segments, int count = DEFAULT_COUNT, int height = DEFAULT_HEIGHT,
                           const std::function<void(int slot, const QByteArray& png)>& on_frame = {},
                           const std::function<bool()>& cancelled = {},
                           const std::function<std::optional<qint64>()>& playhead = {});
    static QByteArray extract_slot(const Segments& segments, int slot, int count = DEFAULT_COUNT,
                                   int height = DEFAULT_HEIGHT);

    // GUI thread.
    std::optional<Frames> cached(const QString& source_id) const;
    void store(const QString& source_id, const Frames& frames);
    bool store_slot(const QString& source_id, int slot, const QByteArray& png, int count, const Segments& segments);
    // Invoked by name from the preloader, which cannot see this area.
    Q_INVOKABLE void discard_pending(const std::optional<QString>& source_id = std::nullopt);
    void drop(const QString& source_id);

private:
    static QString stamp_of(const Segments& segments);

    QHash<QString, Frames> memory;
    QHash<QString, QMap<int, QByteArray>> banked;
    QHash<QString, QString> stamps;
};
