/*
 * Holds the volume curve, the waveform peaks and the audio state that announces its changes by
 * signals. PCM bytes are paired into samples, each sample widens the range of its column, and
 * finish scales the ranges to fractions. PeakStream derives its write position from the sample
 * count and the column width, so whatever changes either in bulk must call place afterwards.
 */
#include "core/video/audio_wave.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

// Levels are clamped but points sharing a time are all kept. Between other points, such a pair
// makes a jump: (1000, 0.2) and (1000, 0.8) give 0.2 at 1000 and start from 0.8 just after.
VolumeEnvelope::VolumeEnvelope(const QList<Point>& points)
{
    for (const Point& p : points)
        keyframes << Point(p.first, std::clamp(p.second, 0.0, 1.0));
    sort();
}

void VolumeEnvelope::sort() { std::sort(keyframes.begin(), keyframes.end()); }

void VolumeEnvelope::add_point(qint64 time_ms, double level)
{
    // Removing first makes an added point replace whatever stood at that time.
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
    // The strict comparison keeps the earlier point on a tie: with points at 1000 and 2000, time
    // 1500 and tolerance 500 give 1000. The tolerance itself still counts as near.
    for (const Point& p : keyframes)
        if (!best || std::llabs(p.first - time_ms) < std::llabs(best->first - time_ms))
            best = p;
    if (!best || std::llabs(best->first - time_ms) > tolerance_ms)
        return std::nullopt;
    return best->first;
}

// A point moved onto another's time replaces it, and the new point is added even if none stood at
// the old time.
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
    // The time now lies strictly between the first and last points, so a match exists and has a
    // predecessor. From (1000, 0.2) to (3000, 0.6), time 2000 gives a fraction of 0.5 and a level
    // of 0.4.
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
        // Entries with fewer than two values are skipped; a fractional time such as 12.7 is cut to
        // 12.
        if (pair.size() >= 2)
            points << Point(static_cast<qint64>(pair.at(0).toDouble()), pair.at(1).toDouble());
    }
    return VolumeEnvelope(points);
}

WaveformData peaks_from_pcm(const QByteArray& pcm, int columns, int sample_rate)
{
    PeakStream stream(columns, sample_rate, pcm.size() / 2);
    stream.add_bytes(pcm.constData(), pcm.size());
    return stream.finish();
}

// Ten expected samples over four columns give a width of 2, so the last two samples fall past the
// columns. Fewer samples than columns give a width of 1 and leave the remaining columns at zero.
PeakStream::PeakStream(int columns, int sample_rate, qint64 expected_samples)
    : m_columns(std::max(0, columns)),
      m_sample_rate(sample_rate),
      m_growing(expected_samples <= 0),
      m_width(columns > 0 ? std::max<qint64>(1, expected_samples / std::max(1, columns)) : 1),
      m_range(std::max(0, columns), qMakePair(qint16(0), qint16(0)))
{
}

void PeakStream::add_sample(qint16 s)
{
    // Without columns the samples are still counted, so the duration stays right.
    if (m_columns <= 0) {
        ++m_count;
        return;
    }
    // Counted along rather than divided out: this runs for every sample.
    if (m_in_column == m_width) {
        ++m_column;
        m_in_column = 0;
    }
    if (m_column >= m_columns) {
        if (!m_growing) {
            ++m_count;
            return;
        }
        // Merging also recomputes the column, which is again within range for the write below.
        merge_pairs();
    }
    if (m_column >= m_filled) {
        m_filled = m_column + 1;
        // The first sample sets both ends, so a column of purely positive samples does not get a
        // minimum of 0.
        m_range[m_column] = qMakePair(s, s);
    } else {
        QPair<qint16, qint16>& r = m_range[m_column];
        r.first = std::min(r.first, s);
        r.second = std::max(r.second, s);
    }
    ++m_in_column;
    ++m_count;
}

void PeakStream::place()
{
    m_column = m_count / m_width;
    m_in_column = m_count % m_width;
}

void PeakStream::merge_pairs()
{
    const qint64 before = m_filled;
    // Merging in place works because column c is written only after 2c and 2c + 1 are read. Three
    // full columns of width 1 become two of width 2, the second half full, and place sends the
    // next sample into that half.
    for (qint64 c = 0; c < (before + 1) / 2; ++c) {
        QPair<qint16, qint16> r = m_range.at(2 * c);
        if (2 * c + 1 < before) {
            r.first = std::min(r.first, m_range.at(2 * c + 1).first);
            r.second = std::max(r.second, m_range.at(2 * c + 1).second);
        }
        m_range[c] = r;
    }
    for (qint64 c = (before + 1) / 2; c < m_columns; ++c)
        m_range[c] = qMakePair(qint16(0), qint16(0));
    m_filled = (before + 1) / 2;
    m_width *= 2;
    place();
}

void PeakStream::add_bytes(const char* data, qsizetype size)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    qsizetype i = 0;
    if (m_has_odd && size > 0) {
        // The byte kept from the last call is the low half of the sample, as the data is
        // little-endian.
        const uchar pair[2] = {static_cast<uchar>(m_odd), bytes[0]};
        add_sample(qFromLittleEndian<qint16>(pair));
        m_has_odd = false;
        i = 1;
    }
    for (; i + 1 < size; i += 2)
        add_sample(qFromLittleEndian<qint16>(bytes + i));
    if (i < size) {
        m_odd = static_cast<char>(bytes[i]);
        m_has_odd = true;
    }
}

void PeakStream::add_silence(qint64 samples)
{
    for (qint64 i = 0; i < samples; ++i) {
        // Past the last column nothing more is looked at.
        if (!m_growing && m_columns > 0 && m_count / m_width >= m_columns) {
            m_count += samples - i;
            place();
            return;
        }
        add_sample(0);
    }
}

void PeakStream::rewind(qint64 samples)
{
    m_count = std::max<qint64>(0, m_count - std::max<qint64>(0, samples));
    // A waiting odd byte belongs to the sound taken back and must not pair with the next segment.
    m_has_odd = false;
    // The first column holding none of the samples kept.
    const qint64 first_free = (m_count + m_width - 1) / m_width;
    for (qint64 c = first_free; c < std::min<qint64>(m_filled, m_columns); ++c)
        m_range[c] = qMakePair(qint16(0), qint16(0));
    m_filled = std::min(m_filled, first_free);
    place();
}

WaveformData PeakStream::finish() const
{
    WaveformData w;
    w.sample_rate = m_sample_rate;
    w.columns = m_columns;
    w.peaks.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        const QPair<qint16, qint16> r = c < m_filled ? m_range.at(c) : qMakePair(qint16(0), qint16(0));
        // Dividing by 32768 maps -32768 to -1.0 and keeps 32767 just below 1.0.
        w.peaks << qMakePair(r.first / 32768.0, r.second / 32768.0);
    }
    // The count includes samples past the last column: 22050 at 44100 Hz make 500 ms. A rate of 0
    // gives 0 and avoids the division.
    w.duration_ms = m_sample_rate > 0 ? static_cast<qint64>(std::nearbyint(double(m_count) / m_sample_rate * 1000.0))
                                      : 0;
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
    // While muted this sends 0.0, yet the new master level is kept and applies on unmuting.
    emit volume_changed(effective_volume());
}

void AudioWaveManager::set_muted(bool on)
{
    muted = on;
    emit volume_changed(effective_volume());
}

void AudioWaveManager::set_envelope(const std::optional<VolumeEnvelope>& envelope)
{
    // No envelope becomes an empty curve, which leaves the volume unscaled.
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
