#pragma once

#include "core/video/audio_wave.h"
#include "ui/panels/video_editor/lane.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>

#include <optional>
#include <tuple>

class QSlider;
class QToolButton;

namespace video_editor {

// The Audio lane's waveform: the bound source's peaks under the shared
// time axis, with the playhead and the volume envelope's keyframes. A plain
// click selects; Alt with a click adds a keyframe, a keyframe drags without
// a modifier, and a right-click on one deletes it. Its single clip has no id.
class AudioWaveView : public Lane
{
    Q_OBJECT

public:
    // Within this many pixels a press takes a keyframe.
    static constexpr int HANDLE_PX = 6;

    explicit AudioWaveView(QWidget* parent = nullptr);
    // Where the envelope is read and edited; without one there is none.
    void set_manager(AudioWaveManager* manager);
    AudioWaveManager* manager() const { return m_manager; }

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
    static inline const QColor BACKGROUND{18, 18, 18};
    static inline const QColor TRACE{58, 160, 255};
    static inline const QColor PLAYHEAD{255, 90, 90};
    void paint_trace(QPainter& p, int w, int h);
    TraceKey trace_key() const;

    // (ms, level) under a point of the view.
    std::pair<qint64, double> point_at(const QPointF& pos) const;
    void paint_envelope(QPainter& p, int h) const;

    QPointer<AudioWaveManager> m_manager;
    std::optional<qint64> m_dragged;
    std::optional<WaveformData> m_wave;
    QPixmap m_trace;
    std::optional<TraceKey> m_trace_key;
    qint64 m_duration = 0;
    qint64 m_playhead = 0;
};

// The master controls beside the lanes: Mute and the volume slider. They
// read the manager once, when built, and push every change back to it.
class AudioControls : public QWidget
{
    Q_OBJECT

public:
    explicit AudioControls(AudioWaveManager* manager, QWidget* parent = nullptr);

    QToolButton* mute_btn() const { return m_mute_btn; }
    QSlider* volume_slider() const { return m_volume_slider; }

private:
    QToolButton* m_mute_btn = nullptr;
    QSlider* m_volume_slider = nullptr;
    QPointer<AudioWaveManager> m_manager;
};

} // namespace video_editor
