#pragma once

#include "core/engines/transcript/page_band.h"
#include "ui/panels/video_editor/lane.h"

#include <QHash>
#include <QList>
#include <QStaticText>

#include <optional>

namespace video_editor {

// The Pages lane: one grey bar per transcript page on the shared time
// axis. Dragging the boundary between two pages is a sync correction,
// announced as boundary_moved; the lane knows no service.
class SyncBandsWidget : public Lane
{
    Q_OBJECT

public:
    static constexpr int LANE_HEIGHT = 24;
    static constexpr int HANDLE_PX = 6;
    static constexpr int HATCH_STEP = 7;

    explicit SyncBandsWidget(QWidget* parent = nullptr);

    void set_bands(const QList<qh::transcript::PageBand>& bands, qint64 duration_ms);
    QList<qh::transcript::PageBand> bands() const { return m_bands; }
    qint64 lane_duration() const override { return m_duration; }
    void set_playhead(qint64 ms);
    void set_sparse_gap_ms(qint64 ms);
    QList<int> sparse_pages() const;
    // The page whose start boundary lies under x, if any (never the first).
    std::optional<int> boundary_at(double x) const;
    qint64 clamp_boundary(int page, qint64 ms) const;

signals:
    void boundary_moved(int page, qint64 new_ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<qh::transcript::PageBand> m_bands;
    qint64 m_duration = 0;
    qint64 m_playhead = 0;
    std::optional<int> m_dragged_page;
    qint64 m_drag_ms = 0;
    qint64 m_sparse_gap_ms = 15000;
    QHash<int, QStaticText> m_labels;
};

} // namespace video_editor
