#include "core/video/audio_wave.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

VolumeEnvelope::VolumeEnvelope(const QList<Point>& points)
{
    for (const Point& p : points)
        keyframes << Point(p.first, std::clamp(p.second, 0.0, 1.0));
    sort();
}

void VolumeEnvelope::sort() { std::sort(keyframes.begin(), keyframes.end()); }

void VolumeEnvelope::add_point(qint64 time_ms, double level)
{
    remove_point(time_ms);
    keyframes << Point(time_ms, std::clamp(level, 0.0, 1.0));
    sort();
}

void VolumeEnvelope::remove_point(qint64 time_ms)
{
    keyframes.removeIf([time_ms](const Point& p) { return p.first == time_ms; });
}

std::optional<qint64> VolumeEnvelope::nearest(qint64 time_ms, qint64 tolerance_ms) const
{
    std::optional<Point> best;
    for (const Point& p : keyframes)
        if (!best || std::llabs(p.first - time_ms) < std::llabs(best->first - time_ms))
            best = p;
    if (!best || std::llabs(best->first - time_ms) > tolerance_ms)
        return std::nullopt;
    return best->first;
}

void VolumeEnvelope::move_point(qint64 old_ms, qint64 new_ms, double level)
{
    remove_point(old_ms);
    add_point(new_ms, level);
}

double VolumeEnvelope::level_at(qint64 t) const
{
    if (keyframes.isEmpty())
        return 1.0;
    if (t <= keyframes.first().first)
        return keyframes.first().second;
    if (t >= keyframes.last().first)
        return keyframes.last().second;
    const auto after = std::find_if(keyframes.cbegin(), keyframes.cend(), [t](const Point& p) { return p.first >= t; });
    const Point p1 = *after;
    const Point p0 = *std::prev(after);
    const double span = double(p1.first - p0.first);
    const double f = span > 0 ? double(t - p0.first) / span : 0.0;
    return p0.second + (p1.second - p0.second) * f;
}

QVariantList VolumeEnvelope::to_list() const
{
    QVariantList out;
    for (const Point& p : keyframes)
        out << QVariant(QVariantList{p.first, p.second});
    return out;
}

VolumeEnvelope VolumeEnvelope::from_list(const QVariantList& list)
{
    QList<Point> points;
    for (const QVariant& v : list) {
        const QVariantList pair = v.toList();
        if (pair.size() >= 2)
            points << Point(static_cast<qint64>(pair.at(0).toDouble()), pair.at(1).toDouble());
    }
    return VolumeEnvelope(points);
}

WaveformData peaks_from_pcm(const QByteArray& pcm, int columns, int sample_rate)
{
    WaveformData w;
    w.sample_rate = sample_rate;
    w.columns = columns;
    const qsizetype n = pcm.size() / 2;
    const auto* bytes = reinterpret_cast<const uchar*>(pcm.constData());
    const qsizetype width = columns > 0 ? std::max<qsizetype>(1, n / columns) : 1;
    for (int c = 0; c < columns; ++c) {
        const qsizetype from = c * width;
        if (from >= n) {
            w.peaks << qMakePair(0.0, 0.0);
            continue;
        }
        const qsizetype to = std::min(n, from + width);
        qint16 lo = qFromLittleEndian<qint16>(bytes + 2 * from);
        qint16 hi = lo;
        for (qsizetype i = from + 1; i < to; ++i) {
            const qint16 s = qFromLittleEndian<qint16>(bytes + 2 * i);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        w.peaks << qMakePair(lo / 32768.0, hi / 32768.0);
    }
    w.duration_ms = sample_rate > 0 ? static_cast<qint64>(std::nearbyint(double(n) / sample_rate * 1000.0)) : 0;
    return w;
}

void AudioWaveManager::set_waveform(const std::optional<WaveformData>& w)
{
    waveform = w;
    emit waveform_changed();
}

void AudioWaveManager::set_volume(double level)
{
    master = std::clamp(level, 0.0, 1.0);
    emit volume_changed(effective_volume());
}

void AudioWaveManager::set_muted(bool on)
{
    muted = on;
    emit volume_changed(effective_volume());
}

void AudioWaveManager::set_envelope(const std::optional<VolumeEnvelope>& envelope)
{
    curve = envelope.value_or(VolumeEnvelope());
    emit envelope_changed();
}

void AudioWaveManager::add_envelope_point(qint64 time_ms, double level)
{
    curve.add_point(time_ms, level);
    emit envelope_changed();
}

void AudioWaveManager::move_envelope_point(qint64 old_ms, qint64 new_ms, double level)
{
    curve.move_point(old_ms, new_ms, level);
    emit envelope_changed();
}

void AudioWaveManager::remove_envelope_point(qint64 time_ms)
{
    curve.remove_point(time_ms);
    emit envelope_changed();
}
