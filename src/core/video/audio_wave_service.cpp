/*
 * Builds a source's peak waveform by trying the memory table first, then the JSON artifact on
 * disk, and last an ffmpeg decode. The decode passes raw samples from stream to a PeakStream
 * through callbacks, and a result goes back into both tiers only if every segment succeeded. The
 * memory table is shared between threads and is touched under the lock, which is not held while
 * ffmpeg or the disk cache works. A separate pair of methods moves volume, mute and envelope
 * between an AudioWaveManager and the project database, using neither tier.
 */
#include "core/video/audio_wave_service.h"

#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/cache/case_cache.h"
#include "core/cache/fingerprint.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"
#include "core/video/media_probe.h"
#include "core/video/process_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {

Logger& logger = get_logger("core.video.audio_wave_service");

// get_waveform stores under this name and drop erases by it, so both must keep using the same
// constant.
constexpr char WAVEFORM_ARTIFACT[] = "waveform.json";

// Segments with an empty path are left out, so the result can be shorter than the segment list, or
// empty. get_waveform skips the disk tier when it is empty, because it needs a first path.
QStringList paths_of(const AudioWaveService::Segments& segments)
{
    QStringList out;
    for (const auto& s : segments)
        if (!s.first.isEmpty())
            out << s.first;
    return out;
}

} // namespace

// Peaks become two-element arrays, low before high, and decode_json reads them back by position. A
// change of key or order here needs the same change there.
QByteArray AudioWaveService::encode(const WaveformData& w)
{
    QJsonArray peaks;
    for (const auto& [low, high] : w.peaks)
        peaks.append(QJsonArray{low, high});
    QJsonObject o;
    o.insert(QStringLiteral("sample_rate"), w.sample_rate);
    o.insert(QStringLiteral("columns"), w.columns);
    o.insert(QStringLiteral("duration_ms"), w.duration_ms);
    o.insert(QStringLiteral("peaks"), peaks);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Strict on purpose of form: a wrong type, a malformed pair or a wrong count gives nullopt, which
// get_waveform treats as a miss and answers with a fresh decode.
std::optional<WaveformData> AudioWaveService::decode_json(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue rate = o.value(QStringLiteral("sample_rate"));
    const QJsonValue columns = o.value(QStringLiteral("columns"));
    const QJsonValue duration = o.value(QStringLiteral("duration_ms"));
    const QJsonValue peaks = o.value(QStringLiteral("peaks"));
    // A missing key yields an undefined value, which fails these tests too. Without them toInt and
    // toInteger would quietly turn a bad field into 0.
    if (!rate.isDouble() || !columns.isDouble() || !duration.isDouble() || !peaks.isArray())
        return std::nullopt;
    WaveformData w;
    w.sample_rate = rate.toInt();
    w.columns = columns.toInt();
    w.duration_ms = duration.toInteger();
    for (const QJsonValue& pair : peaks.toArray()) {
        const QJsonArray two = pair.toArray();
        // The size test comes before at(0) and at(1), which need those elements to exist. A value
        // that is no array became an empty one above and is refused here.
        if (!pair.isArray() || two.size() != 2 || !two.at(0).isDouble() || !two.at(1).isDouble())
            return std::nullopt;
        w.peaks << qMakePair(two.at(0).toDouble(), two.at(1).toDouble());
    }
    // A file that says 1400 columns but holds 1399 pairs is refused.
    if (w.peaks.size() != w.columns)
        return std::nullopt;
    return w;
}

// The first tier that answers ends the call. When a segment fails or the run is cancelled, the
// caller still gets a waveform, made of what was gathered, but it is stored in neither tier.
WaveformData AudioWaveService::get_waveform(const QString& source_id, const Segments& segments, int columns,
                                            int sample_rate, const std::function<bool()>& cancelled)
{
    if (std::optional<WaveformData> hit = cached(source_id))
        return *hit;
    if (segments.isEmpty())
        throw std::invalid_argument("no cached waveform for '" + source_id.toStdString() + "' and no source given");
    // The disk tier: a restart reads the stored peaks instead of running
    // ffmpeg, as long as no segment changed. No case root, no disk tier.
    const QString root = derived_cache::session_root();
    const QStringList paths = paths_of(segments);
    const QString identity = derived_cache::segments_identity(source_id, paths);
    const QString kind = QString::fromLatin1(derived_cache::KIND_VIDEO);
    const QString artifact = QString::fromLatin1(WAVEFORM_ARTIFACT);
    // The identity is built from the source id and all non-empty paths, while the first path is
    // passed beside it. The put below must use the same arguments, or this lookup would not match
    // what it wrote.
    if (!root.isEmpty() && !paths.isEmpty())
        if (const std::optional<QByteArray> bytes = derived_cache::get(root, kind, source_id, artifact, paths.first(),
                                                                       identity))
            if (const std::optional<WaveformData> stored = decode_json(*bytes)) {
                // A disk hit is copied into memory, so the next request ends at cached.
                QMutexLocker hold(&lock);
                memory.insert(source_id, *stored);
                return *stored;
            }
    // The sample count expected over all segments, with negative lengths counted as zero.
    // Multiplying before dividing keeps the precision: 2500 ms at 4000 Hz gives 2500 * 4000 / 1000
    // = 10000 samples.
    qint64 expected = 0;
    for (const auto& segment : segments)
        expected += std::max<qint64>(0, segment.second) * sample_rate / 1000;
    PeakStream peaks(columns, sample_rate, expected);
    // For a failed segment the order matters: its own samples are taken back first, then silence
    // of the full length is added, so later segments still start at their proper place.
    const bool complete = stream(
        segments, sample_rate, [&peaks](const char* data, qsizetype size) { peaks.add_bytes(data, size); },
        [&peaks](qint64 given, qint64 length) {
            peaks.rewind(given);
            peaks.add_silence(length);
        },
        cancelled);
    const WaveformData w = peaks.finish();
    if (complete) {
        {
            // The inner block releases the lock before the disk write, so other threads can read
            // the table meanwhile. Two threads may decode the same source at once; the later
            // insert replaces the earlier.
            QMutexLocker hold(&lock);
            memory.insert(source_id, w);
        }
        if (!root.isEmpty() && !paths.isEmpty())
            derived_cache::put(root, kind, source_id, artifact, encode(w), paths.first(), identity);
    }
    return w;
}

// The value is copied out while the lock is still held, so the caller's waveform does not depend
// on later inserts or removals.
std::optional<WaveformData> AudioWaveService::cached(const QString& source_id) const
{
    QMutexLocker hold(&lock);
    const auto it = memory.constFind(source_id);
    if (it == memory.constEnd())
        return std::nullopt;
    return *it;
}

// The file goes before the memory entry. The other way round, a request arriving between the two
// steps could load the old file back into memory.
void AudioWaveService::drop(const QString& source_id)
{
    derived_cache::discard(derived_cache::session_root(), QString::fromLatin1(derived_cache::KIND_VIDEO), source_id,
                           QString::fromLatin1(WAVEFORM_ARTIFACT));
    QMutexLocker hold(&lock);
    memory.remove(source_id);
}

// Runs ffmpeg once per segment, in list order. A failure does not stop the loop, but a cancel seen
// between segments returns at once, with no on_failed call for the segments not yet reached.
bool AudioWaveService::stream(const Segments& segments, int sample_rate,
                              const std::function<void(const char*, qsizetype)>& on_bytes,
                              const std::function<void(qint64 given, qint64 length)>& on_failed,
                              const std::function<bool()>& cancelled)
{
    bool all = true;
    for (const auto& [path, duration_ms] : segments) {
        if (cancelled && cancelled())
            return false;
        bool ok = false;
        // Counts what this segment has already handed on, so that a failure halfway can be undone
        // exactly.
        qint64 bytes = 0;
        const QString input = media_probe::input_argument(path);
        // With no usable input argument ffmpeg is not started; ok stays false and the segment is
        // reported as failed with 0 samples given.
        if (!input.isEmpty()) {
            ProcessRunner::Options o;
            o.program = ffmpeg_locator::path();
            // Raw signed 16-bit mono goes to standard output, which is why the failure path
            // divides the byte count by 2. The protocol whitelist keeps a media file that refers
            // to other addresses from making ffmpeg open them.
            o.arguments = {QStringLiteral("-hide_banner"),
                           QStringLiteral("-nostdin"),
                           QStringLiteral("-loglevel"),
                           QStringLiteral("error"),
                           QStringLiteral("-protocol_whitelist"),
                           QStringLiteral("file"),
                           QStringLiteral("-i"),
                           input,
                           QStringLiteral("-vn"),
                           QStringLiteral("-ac"),
                           QStringLiteral("1"),
                           QStringLiteral("-ar"),
                           QString::number(sample_rate),
                           QStringLiteral("-f"),
                           QStringLiteral("s16le"),
                           QStringLiteral("-")};
            o.on_data = [&](const QByteArray& chunk) {
                bytes += chunk.size();
                on_bytes(chunk.constData(), chunk.size());
            };
            o.cancelled = cancelled;
            const ProcessRunner::Result r = ProcessRunner::run(o);
            ok = r.ok();
            if (!ok)
                logger.warning(QStringLiteral("ffmpeg decode failed for %1: %2")
                                   .arg(redact_path(path), redact_text(QString::fromUtf8(r.error_text)).left(200)));
        }
        if (!ok) {
            all = false;
            // A failed segment keeps the clock: silence of its whole length
            // in place of whatever it gave (the result is not cached, so the
            // next request retries).
            on_failed(bytes / 2, duration_ms * sample_rate / 1000);
        }
    }
    return all;
}

// Does nothing without an open project or a source id. A storage error is logged and not passed
// on, so the caller is not told.
void AudioWaveService::save_setup(DatabaseManager* db, const QString& source_id, const AudioWaveManager& state) const
{
    if (!db || !db->has_project() || source_id.isEmpty())
        return;
    const QVariantList envelope = state.envelope().to_list();
    // An empty envelope is stored as empty text, not as "[]"; load_setup tests for that.
    const QString text = envelope.isEmpty()
        ? QString()
        : QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(envelope)).toJson(QJsonDocument::Compact));
    try {
        db->video().set_audio_setup(source_id, state.volume(), state.is_muted() ? 1 : 0, text);
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("storing the audio set-up failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// True means a stored row was applied. On false the state is untouched, since every such return
// comes before the first setter.
bool AudioWaveService::load_setup(DatabaseManager* db, const QString& source_id, AudioWaveManager& state) const
{
    if (!db || !db->has_project())
        return false;
    std::optional<QVariantMap> row;
    try {
        row = db->video().get_audio_setup(source_id);
    } catch (const std::exception&) {
        return false;
    }
    if (!row)
        return false;
    state.set_volume(row->value(QStringLiteral("volume")).toDouble());
    state.set_muted(row->value(QStringLiteral("muted")).toInt() != 0);
    const QString text = row->value(QStringLiteral("envelope_json")).toString();
    // Empty text, or text that is not a JSON array, leaves the envelope already in the state as it
    // is.
    if (!text.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        if (doc.isArray())
            state.set_envelope(VolumeEnvelope::from_list(doc.array().toVariantList()));
    }
    return true;
}
