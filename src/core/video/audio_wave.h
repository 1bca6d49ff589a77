#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QVariantList>

#include <optional>

// Keyframed volume over a source's global clock: (time ms, level 0..1),
// sorted by time then level. Empty: unity everywhere.
class VolumeEnvelope
{
public:
    using Point = QPair<qint64, double>;

    VolumeEnvelope() = default;
    explicit VolumeEnvelope(const QList<Point>& points);

    void add_point(qint64 time_ms, double level);
    void remove_point(qint64 time_ms);
    std::optional<qint64> nearest(qint64 time_ms, qint64 tolerance_ms) const;
    void move_point(qint64 old_ms, qint64 new_ms, double level);
    void clear() { keyframes.clear(); }
    QList<Point> points() const { return keyframes; }
    bool is_empty() const { return keyframes.isEmpty(); }
    double level_at(qint64 time_ms) const;
    QVariantList to_list() const;
    static VolumeEnvelope from_list(const QVariantList& list);

private:
    void sort();
    QList<Point> keyframes;
};

// A source's sound as (minimum, maximum) peak columns.
struct WaveformData
{
    int sample_rate = 0;
    int columns = 0;
    QList<QPair<double, double>> peaks;
    qint64 duration_ms = 0;
};

// Mono signed 16-bit little-endian samples to `columns` peak pairs.
WaveformData peaks_from_pcm(const QByteArray& pcm, int columns, int sample_rate);

// The same peaks made as the samples arrive, so a long decode never holds
// its whole sound. A column is `expected / columns` samples wide (samples
// past the last column are not looked at, as above); with nothing expected
// the width starts at one sample and doubles, pairs of columns merging,
// whenever the samples outgrow the columns.
class PeakStream
{
public:
    PeakStream(int columns, int sample_rate, qint64 expected_samples);

    // Bytes as they come; an odd byte waits for its pair.
    void add_bytes(const char* data, qsizetype size);
    void add_silence(qint64 samples);
    // Takes back the last samples (a segment that failed): the columns they
    // alone filled are emptied; a column shared with earlier samples keeps
    // its range.
    void rewind(qint64 samples);
    qint64 samples() const { return m_count; }
    WaveformData finish() const;

private:
    void add_sample(qint16 s);
    void merge_pairs();
    // The column of the next sample and how many it holds, from the count.
    void place();

    int m_columns;
    int m_sample_rate;
    bool m_growing;
    qint64 m_width;
    qint64 m_count = 0;
    qint64 m_filled = 0; // columns touched
    qint64 m_column = 0;
    qint64 m_in_column = 0;
    QList<QPair<qint16, qint16>> m_range;
    char m_odd = 0;
    bool m_has_odd = false;
};

// The audio state the editor's lane and controls share: waveform, master
// volume, mute and envelope. GUI thread only.
class AudioWaveManager : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void set_waveform(const std::optional<WaveformData>& waveform);
    const std::optional<WaveformData>& current_waveform() const { return waveform; }
    void set_volume(double level);
    double volume() const { return master; }
    void set_muted(bool on);
    bool is_muted() const { return muted; }
    double effective_volume() const { return muted ? 0.0 : master; }
    const VolumeEnvelope& envelope() const { return curve; }
    void set_envelope(const std::optional<VolumeEnvelope>& envelope);
    void add_envelope_point(qint64 time_ms, double level);
    void move_envelope_point(qint64 old_ms, qint64 new_ms, double level);
    void remove_envelope_point(qint64 time_ms);
    double volume_at(qint64 global_ms) const { return effective_volume() * curve.level_at(global_ms); }

signals:
    void waveform_changed();
    void volume_changed(double effective);
    void envelope_changed();

private:
    std::optional<WaveformData> waveform;
    double master = 0.8;
    bool muted = false;
    VolumeEnvelope curve;
};
