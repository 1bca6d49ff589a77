/*
 * Draws a sound's waveform with its volume envelope and turns mouse gestures into envelope edits,
 * cuts or selections. The manager holds the envelope: the view sends edits to it and repaints on
 * its envelope_changed signal. Mapping between time and pixels, the razor and the marquee come
 * from Lane. The waveform trace is kept in a pixmap under a key of size, duration and zoom window,
 * so moving the playhead does not redraw it. A separate small widget ties a mute button and a
 * volume slider to the same kind of manager.
 */
#include "ui/panels/video_editor/audio_wave_view.h"

#include "core/engines/video_editor/viewport.h"

#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVarLengthArray>

#include <algorithm>

#include <cmath>

namespace video_editor {

AudioWaveView::AudioWaveView(QWidget* parent) : Lane(parent) { setMinimumHeight(80); }

void AudioWaveView::set_manager(AudioWaveManager* manager)
{
    // Drops every connection from the old manager to this view, so its later changes no longer
    // cause repaints here.
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    m_manager = manager;
    // A drag is remembered by a keyframe time in the old manager's envelope, which means nothing
    // in the new one.
    m_dragged.reset();
    if (m_manager)
        connect(m_manager, &AudioWaveManager::envelope_changed, this, qOverload<>(&QWidget::update));
    update();
}

std::pair<qint64, double> AudioWaveView::point_at(const QPointF& pos) const
{
    // The top edge is full level, the bottom edge silence.
    const double level = 1.0 - std::clamp(pos.y() / std::max(1, height()), 0.0, 1.0);
    // In a view 80 pixels high, y = 20 gives level 0.75. The time is held within the sound even
    // when the pointer leaves the view.
    return {std::clamp<qint64>(x_to_ms(pos.x()), 0, m_duration), level};
}

void AudioWaveView::paint_envelope(QPainter& p, int h) const
{
    if (!m_manager || m_manager->envelope().is_empty() || m_duration <= 0)
        return;
    const QColor colour(120, 230, 140);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    // Empty for the first keyframe, so a single keyframe draws a dot and no line.
    std::optional<QPoint> previous;
    const auto points = m_manager->envelope().points();
    for (const auto& [ms, level] : points) {
        const QPoint at(ms_to_x(ms), static_cast<int>((1.0 - level) * h));
        if (previous)
            p.drawLine(*previous, at);
        previous = at;
    }
    // The dots are drawn in a second pass so that they lie over the lines.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (const auto& [ms, level] : points)
        p.drawEllipse(QPoint(ms_to_x(ms), static_cast<int>((1.0 - level) * h)), 3, 3);
}

void AudioWaveView::set_waveform(const std::optional<WaveformData>& data)
{
    m_wave = data;
    // The key does not cover the peak data, so new data of the same length would otherwise leave
    // the old trace on screen.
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
    // The viewport's values are read afresh at each paint, so a zoom or pan made in place is
    // noticed at the next repaint. Zeros stand for no viewport.
    const qint64 total = m_viewport ? m_viewport->total_ms : 0;
    const qint64 span = m_viewport ? m_viewport->visible_span_ms : 0;
    const qint64 pan = m_viewport ? m_viewport->pan_offset_ms : 0;
    return {width(), height(), m_duration, total, span, pan};
}

void AudioWaveView::set_playhead(qint64 ms)
{
    m_playhead = std::max<qint64>(0, ms);
    update();
}

void AudioWaveView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    // Background, the settled selection, the kept trace, the playhead, the
    // envelope, then the live marquee over everything.
    p.fillRect(QRect(0, 0, w, h), BACKGROUND);
    const bool sound = m_wave && m_wave->duration_ms > 0;
    if (sound)
        paint_settled_selection(p);
    const bool traced = m_wave && m_wave->columns > 0 && !m_wave->peaks.isEmpty();
    if (traced) {
        const TraceKey key = trace_key();
        const qreal ratio = devicePixelRatioF();
        if (!m_trace_key || *m_trace_key != key || m_trace.devicePixelRatio() != ratio) {
            // The pixmap is sized in device pixels but painted in logical ones: a 400 by 80 view
            // at ratio 2 gets 800 by 160 pixels.
            m_trace = QPixmap(size() * ratio);
            m_trace.setDevicePixelRatio(ratio);
            m_trace.fill(Qt::transparent);
            QPainter trace(&m_trace);
            paint_trace(trace, w, h);
            m_trace_key = key;
        }
        p.drawPixmap(0, 0, m_trace);
    }
    if (traced && sound) {
        // Clamped so that an x beyond the view is drawn at the nearer edge.
        const int x = std::clamp(ms_to_x(m_playhead), 0, w);
        p.setPen(PLAYHEAD);
        p.drawLine(x, 0, x, h);
    }
    if (sound)
        paint_envelope(p, h);
    paint_live_marquee(p);
}

void AudioWaveView::paint_trace(QPainter& p, int w, int h)
{
    const qint64 d = m_wave->duration_ms;
    const qsizetype n = m_wave->columns;
    // The caller has checked that there are columns and peaks, so this is at least 0 and the clamp
    // below has a valid range.
    const qsizetype last = std::min<qsizetype>(n, m_wave->peaks.size()) - 1;
    const double mid = h / 2.0;
    // Leaves two pixels free at the top and bottom: at height 80 a peak of 1.0 reaches y = 2 and
    // one of -1.0 reaches y = 78.
    const double reach = h / 2.0 - 2.0;
    p.setPen(TRACE);
    // One call for the whole trace: a line per pixel column costs more in
    // the painter's bookkeeping than in the drawing. Each pixel column shows
    // the one peak column at its time.
    QVarLengthArray<QLine, 2048> trace;
    for (int x = 0; x < w; ++x) {
        // With 1000 columns over 20000 ms, a pixel at 5000 ms reads column 250. A pixel at the
        // very end gives 1000, one past the last column, which the clamp brings back to 999.
        const auto i = d > 0
            ? static_cast<qsizetype>(static_cast<double>(n) * static_cast<double>(x_to_ms(x)) / static_cast<double>(d))
            : static_cast<qsizetype>(x) * n / std::max(1, w);
        const auto [lo, hi] = m_wave->peaks.at(std::clamp<qsizetype>(i, 0, last));
        trace.append(QLine(x, static_cast<int>(mid - hi * reach), x, static_cast<int>(mid - lo * reach)));
    }
    p.drawLines(trace.constData(), static_cast<int>(trace.size()));
}

void AudioWaveView::mousePressEvent(QMouseEvent* event)
{
    // No waveform, no sound to cut, select or shape: the razor included.
    if (m_duration <= 0 || !m_wave || m_wave->duration_ms <= 0)
        return;
    // The razor cuts whichever button is pressed.
    if (blade_armed()) {
        press_razor_or_marquee(event->position().x());
        return;
    }
    if (!m_manager) {
        // Without a manager there are no keyframes to take, and a right-click still selects
        // nothing.
        if (event->button() != Qt::RightButton)
            press_razor_or_marquee(event->position().x());
        return;
    }
    const auto [ms, level] = point_at(event->position());
    // The grab radius is measured over the whole sound, whatever the zoom.
    const qint64 tolerance = m_duration * HANDLE_PX / std::max(1, width());
    const std::optional<qint64> hit = m_manager->envelope().nearest(ms, tolerance);
    if (event->button() == Qt::RightButton) {
        if (hit)
            m_manager->remove_envelope_point(*hit);
        return; // a right-click never selects
    }
    // An existing keyframe wins over both Alt and the marquee, so Alt with a click near one drags
    // it instead of adding another.
    if (hit) {
        m_dragged = hit;
        update();
        return;
    }
    if (event->modifiers() & Qt::AltModifier) {
        m_manager->add_envelope_point(ms, level);
        m_dragged = ms; // the same gesture may move it at once
        update();
        return;
    }
    press_razor_or_marquee(event->position().x());
}

void AudioWaveView::mouseMoveEvent(QMouseEvent* event)
{
    // Without a keyframe in hand the movement belongs to the marquee.
    if (!m_dragged) {
        move_marquee(event->position().x());
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || !m_manager || m_duration <= 0)
        return;
    const auto [ms, level] = point_at(event->position());
    m_manager->move_envelope_point(*m_dragged, ms, level);
    // Keyframes are addressed by time, so the next move has to name the time this one has just
    // asked for.
    m_dragged = ms;
    update();
}

void AudioWaveView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press that took the keyframe started no marquee, so there is none to release.
    if (m_dragged) {
        m_dragged.reset();
        return;
    }
    release_marquee(event->position().x());
}

AudioControls::AudioControls(AudioWaveManager* manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred); // one tight group, whatever the row's width
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_mute_btn = new QToolButton(this);
    m_mute_btn->setText(qh::tr("Mute"));
    m_mute_btn->setCheckable(true);
    m_mute_btn->setToolTip(qh::tr("Mute audio"));
    m_volume_slider = new QSlider(Qt::Horizontal, this);
    m_volume_slider->setRange(0, 100);
    m_volume_slider->setFixedWidth(90);
    if (m_manager) {
        // The controls take the manager's state before the signals are connected, so building them
        // does not write values back.
        m_mute_btn->setChecked(m_manager->is_muted());
        // The slider counts whole percent. Rounding matters: 0.29 * 100.0 falls just below 29 and
        // a plain cast would show 28.
        m_volume_slider->setValue(static_cast<int>(std::lround(m_manager->volume() * 100.0)));
        connect(m_mute_btn, &QToolButton::toggled, m_manager, &AudioWaveManager::set_muted);
        connect(m_volume_slider, &QSlider::valueChanged, m_manager,
                [manager = m_manager](int value) { manager->set_volume(value / 100.0); });
    }
    row->addWidget(m_mute_btn);
    row->addWidget(new QLabel(qh::tr("Vol"), this));
    row->addWidget(m_volume_slider);
}

} // namespace video_editor
