#pragma once

// One layer's bands on the timeline's time axis. Editable lanes (an unlocked
// annotation layer) drag bands and their edges in place; every lane clicks,
// double-clicks, marquees and takes the razor. Setters are silent; only
// gestures signal, and the container stores on the release.

#include "core/engines/video_editor/layer_model.h"
#include "ui/panels/video_editor/layers/lane_contract.h"

#include <QWidget>

#include <optional>

class ClipLane : public QWidget, public AdoptableLane
{
    Q_OBJECT

public:
    static constexpr int ROW_HEIGHT = 26;
    static constexpr int MIN_WIDTH = 120;
    static constexpr int BAND_INSET = 3;
    static constexpr int HANDLE_PX = 6;
    static constexpr qint64 MIN_DURATION_MS = 100;
    static constexpr int MARQUEE_SLOP_PX = 3;

    explicit ClipLane(QWidget* parent = nullptr);

    // The bands are the layer's own list: a drag changes them in place.
    void set_clips(QList<qh::video_editor::Clip>* clips, qint64 span_ms, bool dimmed);
    void set_viewport(const LaneTimeAxis* axis);
    void set_editable(bool on);
    bool is_editable() const { return m_editable; }
    bool is_dimmed() const { return m_dimmed; }
    bool blade_armed() const { return m_blade; }
    std::optional<std::pair<qint64, qint64>> clip_span(const QString& clip_id) const;
    std::optional<std::pair<qint64, qint64>> selection() const { return m_selection; }
    // A band's rectangle, or an empty one when it has none.
    QRect band_rect(int index) const;
    double ms_to_x(qint64 ms) const;
    qint64 x_to_ms(double x) const;

    QWidget* lane_widget() override { return this; }
    void set_blade(bool armed) override;
    void set_selection(std::optional<std::pair<qint64, qint64>> span) override;
    bool is_marqueeing() const override { return m_marquee.has_value(); }
    QStringList clip_ids_within(qint64 in_ms, qint64 out_ms) const override;
    void connect_relay(LaneRelay& relay, bool marquee) override;

signals:
    void clip_clicked(const QString& clip_id);
    void clip_activated(const QString& clip_id, qint64 in_ms);
    void clip_preview(const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void clip_preview_ended();
    void clip_edited(const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void marquee_changed(qint64 lo_ms, qint64 hi_ms);
    void marquee_committed(qint64 lo_ms, qint64 hi_ms, const QStringList& ids);
    void marquee_cleared();
    void blade_cut(qint64 ms);
    // A press on empty lane space (the start of a marquee).
    void background_pressed(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Part { None, Body, InEdge, OutEdge };
    struct Hit
    {
        int index = -1;
        Part part = Part::None;
    };
    struct Drag
    {
        int index = -1;
        Part part = Part::None;
        qint64 press_ms = 0;
        qint64 in_ms = 0;
        qint64 out_ms = 0;
    };
    Hit hit_test(const QPoint& pos) const;
    int band_under(const QPoint& pos) const;
    double scale() const;
    qint64 total_ms() const;
    std::pair<qint64, qint64> marquee_span() const;
    void press(QMouseEvent* event);

    QList<qh::video_editor::Clip>* m_clips = nullptr;
    qint64 m_span_ms = 0;
    bool m_dimmed = false;
    bool m_editable = false;
    bool m_blade = false;
    const LaneTimeAxis* m_axis = nullptr;
    std::optional<Drag> m_drag;
    std::optional<std::pair<int, int>> m_marquee; // press x, current x
    std::optional<std::pair<qint64, qint64>> m_selection;
};
