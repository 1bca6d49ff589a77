#include "ui/panels/video_editor/audio_wave_view.h"

#include "core/engines/video_editor/viewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVarLengthArray>

namespace video_editor {

AudioWaveView::AudioWaveView(QWidget* parent) : Lane(parent) { setMinimumHeight(80); }

void AudioWaveView::set_waveform(const std::optional<WaveformData>& data)
{
    m_wave = data;
    m_trace_key.reset();
    update();
}

void AudioWaveView::set_duration(qint64 ms)
{
    m_duration = std::max<qint64>(0, ms);
    m_trace_key.reset();
    update();
}

AudioWaveView::TraceKey AudioWaveView::trace_key() const
{
    const qint64 total = m_viewport ? m_viewport->total_ms : 0;
    const qint64 span = m_viewport ? m_viewport->visible_span_ms : 0;
    const qint64 pan = m_viewport ? m_viewport->pan_offset_ms : 0;
    return {width(), height(), m_duration, total, span, pan};
}

void AudioWaveView::set_playhead(qint64 ms)
{
    m_playhead = ms;
    update();
}

void AudioWaveView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const TraceKey key = trace_key();
    const qreal ratio = devicePixelRatioF();
    if (!m_trace_key || *m_trace_key != key || m_trace.devicePixelRatio() != ratio) {
        m_trace = QPixmap(size() * ratio);
        m_trace.setDevicePixelRatio(ratio);
        QPainter trace(&m_trace);
        paint_trace(trace, w, h);
        m_trace_key = key;
    }
    p.drawPixmap(0, 0, m_trace);
    paint_selection(p);
    if (m_duration > 0) {
        const int x = ms_to_x(m_playhead);
        p.setPen(QColor(255, 60, 60));
        p.drawLine(x, 0, x, h);
    }
}

void AudioWaveView::paint_trace(QPainter& p, int w, int h)
{
    p.fillRect(QRect(0, 0, w, h), QColor(22, 26, 30));
    const double mid = h / 2.0;
    p.setPen(QColor(50, 58, 66));
    p.drawLine(0, static_cast<int>(mid), w, static_cast<int>(mid));
    if (m_wave && m_wave->columns > 0 && m_duration > 0 && !m_wave->peaks.isEmpty()) {
        p.setPen(QColor(96, 170, 220));
        // One call for the whole trace: a line per pixel column costs more
        // in the painter's bookkeeping than in the drawing.
        QVarLengthArray<QLine, 2048> trace;
        for (int x = 0; x < w; ++x) {
            const qint64 t = x_to_ms(x);
            const auto i = static_cast<qsizetype>(static_cast<double>(m_wave->columns) * static_cast<double>(t) /
                                                  static_cast<double>(m_duration));
            if (i < 0 || i >= m_wave->peaks.size())
                continue;
            const auto [lo, hi] = m_wave->peaks.at(i);
            trace.append(QLine(x, static_cast<int>(mid - hi * mid), x, static_cast<int>(mid - lo * mid)));
        }
        p.drawLines(trace.constData(), static_cast<int>(trace.size()));
    }
}

void AudioWaveView::mousePressEvent(QMouseEvent* event)
{
    if (m_duration <= 0)
        return;
    press_razor_or_marquee(event->position().x());
}

void AudioWaveView::mouseMoveEvent(QMouseEvent* event) { move_marquee(event->position().x()); }

void AudioWaveView::mouseReleaseEvent(QMouseEvent* event) { release_marquee(event->position().x()); }

} // namespace video_editor
