/*
 * Plans, extracts and caches the thumbnail strip of a source made of one or more video files. plan
 * maps slot numbers to a file and a time in it, generate runs ffmpeg slot by slot in the order
 * next_slot chooses, and store keeps the finished strip. Single slots can come in through
 * store_slot instead, which banks them per source and calls store once the strip is whole. cached
 * answers from memory before it tries the disk, so a source whose files change needs drop first.
 */
#include "core/video/filmstrip_service.h"

#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/cache/case_cache.h"
#include "core/cache/fingerprint.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/video/media_probe.h"
#include "core/video/process_runner.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <cmath>

namespace {

Logger& logger = get_logger("core.video.filmstrip_service");

// Middle of a slot's share of the clock: with 4 slots over 8000 ms, slot 0 is at 1000 and slot 3
// at 7000. The count must be above zero; plan and next_slot check that first.
double centre_of(int slot, int count, qint64 total) { return double(total) * (slot + 0.5) / count; }

} // namespace

// The latest segment end, not the sum of the durations, so gaps count: 4000 ms from 0 and 2000 ms
// from 6000 give 8000. A negative duration counts as zero, and an empty list gives 0.
qint64 FilmstripService::total_ms(const Segments& segments)
{
    qint64 end = 0;
    for (const clip_export::Segment& s : segments)
        end = std::max(end, s.start_ms + std::max<qint64>(0, s.duration_ms));
    return end;
}

// Segments are expected in order of start time. With 0 to 4000 and 6000 to 8000 and 4 slots, the
// centres are 1000, 3000, 5000 and 7000. The third lies in the gap and becomes 3999 of the first
// file; the fourth becomes 1000 of the second.
QList<FilmstripService::Slot> FilmstripService::plan(const Segments& segments, int count)
{
    const qint64 total = total_ms(segments);
    QList<Slot> out;
    if (count <= 0 || total <= 0 || segments.isEmpty())
        return out;
    for (int i = 0; i < count; ++i) {
        const qint64 g = static_cast<qint64>(centre_of(i, count, total));
        const clip_export::Segment* shown = &segments.first();
        // The last segment in the list that starts at or before the time wins. When none does, the
        // first segment stays chosen, its local time is negative, and the clamp below turns that
        // into 0.
        for (const clip_export::Segment& s : segments)
            if (s.start_ms <= g)
                shown = &s;
        const qint64 duration = std::max<qint64>(0, shown->duration_ms);
        const qint64 local = g - shown->start_ms;
        // A time in a gap, or past a file's end, shows that file's last frame.
        out << Slot{shown->path, local < duration ? std::max<qint64>(0, local) : std::max<qint64>(0, duration - 1)};
    }
    return out;
}

// Returns -1 for an empty list. With 4 slots over 8000 ms and the playhead at 4000, slots 1 and 2
// are both 1000 ms away and the lower number wins, whatever the order of the list.
int FilmstripService::next_slot(const QList<int>& pending, int count, qint64 total, std::optional<qint64> playhead)
{
    if (pending.isEmpty())
        return -1;
    if (!playhead || total <= 0 || count < 1)
        return *std::min_element(pending.cbegin(), pending.cend());
    int best = pending.first();
    double best_distance = std::abs(centre_of(best, count, total) - double(*playhead));
    for (int slot : pending) {
        const double d = std::abs(centre_of(slot, count, total) - double(*playhead));
        if (d < best_distance || (d == best_distance && slot < best)) {
            best = slot;
            best_distance = d;
        }
    }
    return best;
}

QByteArray FilmstripService::extract(const QString& path, qint64 local_ms, int height,
                                     const std::function<bool()>& cancelled)
{
    const QString input = media_probe::input_argument(path);
    if (input.isEmpty()) {
        logger.warning(QStringLiteral("ffmpeg frame extract failed for %1 @%2ms: %3")
                           .arg(redact_path(path))
                           .arg(local_ms)
                           .arg(QStringLiteral("not a local file")));
        return {};
    }
    QByteArray png;
    ProcessRunner::Options o;
    o.program = ffmpeg_locator::path();
    // -ss stands before -i so that ffmpeg seeks in the input instead of decoding up to the time.
    // The scale filter derives the width from the display aspect ratio, or from the pixel size
    // when that ratio is unset, and rounds it down to an even number: height 46 at 16:9 gives
    // 81.8, then 80.
    o.arguments = {QStringLiteral("-hide_banner"),
                   QStringLiteral("-nostdin"),
                   QStringLiteral("-loglevel"),
                   QStringLiteral("error"),
                   QStringLiteral("-ss"),
                   clip_export::seconds3(local_ms),
                   QStringLiteral("-protocol_whitelist"),
                   QStringLiteral("file"),
                   QStringLiteral("-i"),
                   input,
                   QStringLiteral("-frames:v"),
                   QStringLiteral("1"),
                   QStringLiteral("-vf"),
                   QStringLiteral("scale=w='if(gt(dar,0),trunc(oh*dar/2)*2,trunc(oh*iw/ih/2)*2)':h=%1").arg(height),
                   QStringLiteral("-f"),
                   QStringLiteral("image2"),
                   QStringLiteral("-c:v"),
                   QStringLiteral("png"),
                   QStringLiteral("-")};
    o.on_data = [&png](const QByteArray& chunk) { png += chunk; };
    o.cancelled = cancelled;
    const ProcessRunner::Result r = ProcessRunner::run(o);
    // A cancelled run is no failure, so it leaves without a warning; generate sees the same empty
    // result either way.
    if (r.outcome == ProcessRunner::Outcome::Cancelled)
        return {};
    if (!r.ok() || png.isEmpty()) {
        // The error text is redacted in full before the cut to 200 characters; cutting first could
        // split a path so that redaction no longer recognises it.
        logger.warning(QStringLiteral("ffmpeg frame extract failed for %1 @%2ms: %3")
                           .arg(redact_path(path))
                           .arg(local_ms)
                           .arg(redact_text(QString::fromUtf8(r.error_text)).left(200)));
        return {};
    }
    return png;
}

// The result has one entry per planned slot, with holes for those that failed or were not reached.
// on_frame runs on the calling thread, right after each successful slot.
FilmstripService::Frames FilmstripService::generate(const Segments& segments, int count, int height,
                                                    const std::function<void(int, const QByteArray&)>& on_frame,
                                                    const std::function<bool()>& cancelled,
                                                    const std::function<std::optional<qint64>()>& playhead)
{
    const QList<Slot> planned = plan(segments, count);
    Frames frames(planned.size());
    const qint64 total = total_ms(segments);
    QList<int> pending;
    for (int i = 0; i < planned.size(); ++i)
        pending << i;
    bool first = true;
    while (!pending.isEmpty()) {
        // Also ends the loop after a cancel during extract, which returns empty bytes and so leads
        // back to this test. The frames gathered so far are still returned.
        if (cancelled && cancelled())
            break;
        // Re-read between frames: a seek redirects the remaining planned.
        const std::optional<qint64> at = playhead ? playhead() : std::nullopt;
        const int slot = next_slot(pending, count, total, at);
        if (first) {
            logger.debug(QStringLiteral("filmstrip: %1 slots over %2ms, starting at %3 (playhead %4)")
                             .arg(planned.size())
                             .arg(total)
                             .arg(slot)
                             .arg(at ? QString::number(*at) : QStringLiteral("none")));
            first = false;
        }
        // Removed before the extraction, so a failing slot is tried once and the loop is sure to
        // end.
        pending.removeOne(slot);
        const QByteArray png = extract(planned.at(slot).path, planned.at(slot).local_ms, height, cancelled);
        if (png.isEmpty())
            continue;
        frames[slot] = png;
        if (on_frame)
            on_frame(slot, png);
    }
    return frames;
}

namespace {

constexpr char FILMSTRIP_ARTIFACT[] = "filmstrip.json";

QStringList paths_of(const FilmstripService::Segments& segments)
{
    QStringList out;
    for (const clip_export::Segment& s : segments)
        if (!s.path.isEmpty())
            out << s.path;
    return out;
}

} // namespace

// Holes are left out of the object and count keeps the length: three frames with a hole at 1 give
// count 3 and members "0" and "2".
QByteArray FilmstripService::encode(const Frames& frames)
{
    QJsonObject members;
    for (int i = 0; i < frames.size(); ++i)
        if (frames.at(i) && !frames.at(i)->isEmpty())
            members.insert(QString::number(i), QString::fromLatin1(frames.at(i)->toBase64()));
    QJsonObject o;
    o.insert(QStringLiteral("count"), int(frames.size()));
    o.insert(QStringLiteral("frames"), members);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<FilmstripService::Frames> FilmstripService::decode_json(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue count = doc.object().value(QStringLiteral("count"));
    const QJsonValue members = doc.object().value(QStringLiteral("frames"));
    // The upper limit bounds the loop below, since the count comes from stored bytes and each
    // missing member would still add a hole.
    if (!count.isDouble() || !members.isObject() || count.toInt() < 0 || count.toInt() > 10000)
        return std::nullopt;
    Frames frames;
    const QJsonObject all = members.toObject();
    for (int i = 0; i < count.toInt(); ++i) {
        const QJsonValue v = all.value(QString::number(i));
        if (v.isUndefined()) {
            frames << std::nullopt;
            continue;
        }
        if (!v.isString())
            return std::nullopt;
        const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        frames << std::optional<QByteArray>(*decoded);
    }
    return frames;
}

void FilmstripService::set_segment_lookup(std::function<Segments(const QString&)> lookup)
{
    segment_lookup = std::move(lookup);
}

std::optional<FilmstripService::Frames> FilmstripService::cached(const QString& source_id) const
{
    if (const auto it = memory.constFind(source_id); it != memory.constEnd())
        return *it;
    if (!segment_lookup)
        return std::nullopt;
    return cached(source_id, segment_lookup(source_id));
}

// A memory hit is returned without comparing the segments; they matter only for the disk entry,
// through the identity built from the source id and the paths.
std::optional<FilmstripService::Frames> FilmstripService::cached(const QString& source_id,
                                                                 const Segments& segments) const
{
    if (const auto it = memory.constFind(source_id); it != memory.constEnd())
        return *it;
    const QString root = derived_cache::session_root();
    const QStringList paths = paths_of(segments);
    if (root.isEmpty() || paths.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = derived_cache::get(root, QString::fromLatin1(derived_cache::KIND_VIDEO),
                                                               source_id, QString::fromLatin1(FILMSTRIP_ARTIFACT),
                                                               paths.first(),
                                                               derived_cache::segments_identity(source_id, paths));
    if (!bytes)
        return std::nullopt;
    std::optional<Frames> frames = decode_json(*bytes);
    if (frames)
        memory.insert(source_id, *frames);
    return frames;
}

void FilmstripService::store(const QString& source_id, const Frames& frames)
{
    store(source_id, frames, segment_lookup ? segment_lookup(source_id) : Segments());
}

// Memory takes the strip as it is, holes included. The disk gets it only when at least one frame
// exists, so a run in which everything failed does not outlive this object.
void FilmstripService::store(const QString& source_id, const Frames& frames, const Segments& segments)
{
    memory.insert(source_id, frames);
    const bool any = std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f && !f->isEmpty(); });
    const QString root = derived_cache::session_root();
    const QStringList paths = paths_of(segments);
    if (!any || root.isEmpty() || paths.isEmpty())
        return;
    derived_cache::put(root, QString::fromLatin1(derived_cache::KIND_VIDEO), source_id,
                       QString::fromLatin1(FILMSTRIP_ARTIFACT), encode(frames), paths.first(),
                       derived_cache::segments_identity(source_id, paths));
}

// Size and modification time join the path and timing, so a file replaced under the same name
// gives another stamp as long as one of the two differs.
QString FilmstripService::stamp_of(const Segments& segments)
{
    QStringList parts;
    for (const clip_export::Segment& s : segments) {
        const QFileInfo info(s.path);
        parts << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(s.path)
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch())
                     .arg(s.start_ms)
                     .arg(s.duration_ms);
    }
    return parts.join(QLatin1Char('\n'));
}

// Returns true only for the call that completes the strip. A slot sent twice replaces its bytes
// and does not count twice: with 24 slots, the 24th different one triggers the store.
bool FilmstripService::store_slot(const QString& source_id, int slot, const QByteArray& png, int count,
                                  const Segments& segments)
{
    if (png.isEmpty() || count <= 0 || slot < 0 || slot >= count)
        return false;
    // Slots decoded from a replaced file never mix with new ones.
    const QString stamp = stamp_of(segments);
    if (stamps.value(source_id) != stamp) {
        banked.remove(source_id);
        stamps.insert(source_id, stamp);
    }
    QMap<int, QByteArray>& bank = banked[source_id];
    bank.insert(slot, png);
    if (bank.size() < count)
        return false;
    // bank refers into banked, so its frames are copied out before the entry is removed.
    Frames frames;
    for (int i = 0; i < count; ++i)
        frames << std::optional<QByteArray>(bank.value(i));
    banked.remove(source_id);
    stamps.remove(source_id);
    store(source_id, frames, segments);
    return true;
}

// Without an id the banks of all sources go. Finished strips stay in memory and on disk; drop
// handles those.
void FilmstripService::discard_pending(const std::optional<QString>& source_id)
{
    if (!source_id) {
        banked.clear();
        stamps.clear();
        return;
    }
    banked.remove(*source_id);
    stamps.remove(*source_id);
}

void FilmstripService::drop(const QString& source_id)
{
    memory.remove(source_id);
    derived_cache::discard(derived_cache::session_root(), QString::fromLatin1(derived_cache::KIND_VIDEO), source_id,
                           QString::fromLatin1(FILMSTRIP_ARTIFACT));
    discard_pending(source_id);
}
