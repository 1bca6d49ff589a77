/*
 * Declares the widget for a single layer row, whose signals report what the user did and name the
 * layer by id, so a listener needs no pointer to the row. The row shares its Layer with whoever
 * holds the same pointer, so a change made elsewhere shows here after refresh(). Signals for
 * reordering, clip edits and the marquee are split into live ones, for feedback during a gesture,
 * and closing ones that end it.
 */
#pragma once

// One layer's row: the rail (icon, renamable name, visible and lock
// toggles) and its clip lane. A thin view over the shared Layer: it changes
// the layer in place and signals every user change; the container stores.

#include "core/engines/video_editor/layer_model.h"

#include <QWidget>

#include <optional>

class ClipLane;
class LaneTimeAxis;
class LayerRail;
class QToolButton;

class LayerTrackRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ROW_HEIGHT = 26;
    static constexpr int REORDER_SLOP_PX = 4;

    // The viewport is a raw const pointer that may be left null; the row takes no ownership
    // through it, so the caller must keep the axis alive.
    LayerTrackRow(qh::video_editor::LayerPtr layer, qint64 span_ms, const LaneTimeAxis* viewport = nullptr,
                  QWidget* parent = nullptr);

    // Returns the shared pointer itself, so an edit through it changes the data this row shows;
    // call refresh() afterwards.
    qh::video_editor::LayerPtr layer() const { return m_layer; }
    // Re-reads the layer into the view; emits nothing.
    void refresh();
    void set_selected(bool on);
    bool is_selected() const { return m_selected; }
    void begin_rename();
    ClipLane* clip_lane() const { return m_lane; }
    LayerRail* rail() const { return m_rail; }
    QToolButton* visible_toggle() const { return m_visible; }
    QToolButton* lock_toggle() const { return m_lock; }
    bool is_dimmed() const;

signals:
    void renamed(const QString& layer_id, const QString& name);
    void visibility_toggled(const QString& layer_id, bool visible);
    void lock_toggled(const QString& layer_id, bool locked);
    void rail_pressed(const QString& layer_id, Qt::KeyboardModifiers modifiers);
    // Carries a height on the screen, not a row index, so the receiver has to map it to a place in
    // the stack.
    void reorder_preview(const QString& layer_id, int screen_y);
    void reorder_dropped(const QString& layer_id, int screen_y);
    // Names no layer: a receiver that needs one must remember it from the last preview.
    void reorder_cancelled();
    void clip_clicked(const QString& layer_id, const QString& clip_id);
    void clip_edited(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void clip_activated(const QString& layer_id, const QString& clip_id, qint64 ms);
    void clip_preview(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void clip_preview_ended();
    void marquee_changed(qint64 lo_ms, qint64 hi_ms);
    void marquee_committed(qint64 lo_ms, qint64 hi_ms, const QStringList& ids);
    void marquee_cleared();
    void blade_cut(const QString& layer_id, qint64 ms);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void hand_clips();
    void fit_name();

    qh::video_editor::LayerPtr m_layer;
    qint64 m_span_ms = 0;
    LayerRail* m_rail = nullptr;
    QToolButton* m_visible = nullptr;
    QToolButton* m_lock = nullptr;
    ClipLane* m_lane = nullptr;
    bool m_selected = false;
    // Optional because any int, 0 included, can be a real position, which leaves no number to
    // stand for "no press".
    std::optional<int> m_press_y;
    bool m_reordering = false;
};
