#pragma once

#include "core/video/audio_wave.h"
#include "ui/panels/video_editor/lane.h"

#include <QPixmap>

#include <optional>
#include <tuple>

namespace video_editor {

// The Audio lane's waveform: the bound source's peaks under the shared
// time axis, with the playhead. Its single clip has no id.
class AudioWaveView : public Lane
{
    Q_OBJECT

public:
    explicit AudioWaveView(QWidget* parent = nullptr);

    void set_waveform(const std::optional<WaveformData>& data);
    const std::optional<WaveformData>& waveform() const { return m_wave; }
    void set_duration(qint64 ms);
    qint64 lane_duration() const override { return m_duration; }
    void set_playhead(qint64 ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The trace is drawn once per size, zoom window and waveform; a tick
    // repaints only the playhead over it.
    using TraceKey = std::tuple<int, int, qint64, qint64, qint64, qint64>;
    void paint_trace(QPainter& p, int w, int h);
    TraceKey trace_key() const;

    std::optional<WaveformData> m_wave;
    QPixmap m_trace;
    std::optional<TraceKey> m_trace_key;
    qint64 m_duration = 0;
    qint64 m_playhead = 0;
};

} // namespace video_editor
