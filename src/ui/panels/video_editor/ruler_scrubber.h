#pragma once

#include "core/engines/video_editor/gestures.h"
#include "core/video/audio_wave.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QTimer;

namespace qh::video_editor {
class TimelineViewport;
}

namespace video_editor {

// The top lane: the time scale, the playhead the user drags to seek, the
// bound deposition's designations as coloured bands, the razor's brackets
// and the pending span. Conversions clamp to the ruler's width (a playhead
// off the ruler cannot be grabbed); it never starts a marquee.
class RulerScrubber : public QWidget
{
    Q_OBJECT

public:
    struct Region
    {
        qint64 start_ms = 0;
        qint64 end_ms = 0;
        QColor color;
        QString designation_id;
    };
    static constexpr int HANDLE_PX = 6;
    static constexpr int REGION_HANDLE_PX = 6;
    static constexpr int DRAG_SLOP_PX = 3;
    // The shortest a designation band gets while one of its edges is dragged.
    static constexpr qint64 BAND_EDGE_MIN_MS = 200;

    explicit RulerScrubber(QWidget* parent = nullptr);

    void set_viewport(qh::video_editor::TimelineViewport* viewport);
    void set_duration(qint64 ms);
    qint64 duration() const { return m_duration; }
    void set_playhead(qint64 ms);
    qint64 playhead() const { return m_playhead; }
    // A band drag in progress follows its designation by id; when the new
    // list no longer holds it, the drag ends without a write.
    void set_regions(const QList<Region>& regions);
    const QList<Region>& regions() const { return m_regions; }
    // Stretches cut out of the transcript layer, drawn hatched over the bands.
    void set_cut_gaps(const QList<std::pair<qint64, qint64>>& gaps);
    const QList<std::pair<qint64, qint64>>& cut_gaps() const { return m_cut_gaps; }
    void set_in_out(std::optional<qint64> in, std::optional<qint64> out);
    std::pair<std::optional<qint64>, std::optional<qint64>> in_out() const { return {m_in, m_out}; }
    void set_scissors(bool on);
    void set_pending(std::optional<qint64> start, std::optional<qint64> end);
    std::optional<qh::video_editor::MsSpan> pending() const { return m_pending; }
    void set_waveform(const std::optional<WaveformData>& peaks, const QString& source_id);
    const std::optional<WaveformData>& waveform() const { return m_waveform; }
    void flash_playhead();
    void set_blade(bool on);
    bool blade_armed() const { return m_gestures.blade_armed(); }
    bool is_marqueeing() const { return false; }
    void set_selection(std::optional<qint64> in, std::optional<qint64> out);
    std::optional<qh::video_editor::MsSpan> selection() const { return m_gestures.selection(); }
    QStringList clip_ids_within(qint64 in, qint64 out) const;

    qint64 x_to_ms(double x) const;
    int ms_to_x(qint64 ms) const;

signals:
    void seek_requested(qint64 ms);
    void in_out_changed(std::optional<qint64> in, std::optional<qint64> out);
    void in_out_committed(qint64 in, qint64 out);
    void region_committed(const QString& designation_id, qint64 start, qint64 end);
    void region_activated(const QString& designation_id);
    void pending_edited(qint64 start, qint64 end);
    void blade_cut(qint64 ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct RegionDrag
    {
        QString designation_id;
        qint64 press_ms = 0;
        qint64 start_at_press = 0;
        qint64 end_at_press = 0;
        double press_x = 0;
        qh::video_editor::clip_drag::Part mode = qh::video_editor::clip_drag::Part::Body;
    };
    double ms_to_x_unclamped(qint64 ms) const;
    int region_index(const QString& id) const;
    std::optional<std::pair<int, qh::video_editor::clip_drag::Part>> region_under(double x) const;
    QColor playhead_color() const;

    qh::video_editor::TimelineViewport* m_viewport = nullptr;
    qint64 m_duration = 0;
    qint64 m_playhead = 0;
    QList<Region> m_regions;
    QList<std::pair<qint64, qint64>> m_cut_gaps;
    std::optional<qint64> m_in;
    std::optional<qint64> m_out;
    std::optional<qh::video_editor::MsSpan> m_pending;
    std::optional<WaveformData> m_waveform;
    QString m_waveform_source;
    bool m_scissors = false;
    double m_flash = 0.0;
    QTimer* m_flash_timer = nullptr;
    std::optional<QString> m_bracket_drag;
    std::optional<QString> m_pending_drag;
    std::optional<RegionDrag> m_region_drag;
    qh::video_editor::BandGestures m_gestures;
};

} // namespace video_editor
