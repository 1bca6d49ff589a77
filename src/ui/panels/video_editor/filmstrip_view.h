#pragma once

#include "ui/panels/video_editor/lane.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QHash>
#include <QMap>
#include <QPixmap>

#include <optional>

class QTimer;

namespace video_editor {

// The Video Bar: a film tape with one thumbnail per fixed time slot, so a
// frame's place depends on when it occurs, never on how many have arrived
// (they stream in nearest the playhead first). Razor cuts are hard lines.
class FilmstripView : public Lane
{
    Q_OBJECT

public:
    static constexpr int FILL_TIMEOUT_MS = 4000;

    explicit FilmstripView(QWidget* parent = nullptr);

    void set_duration(qint64 ms);
    qint64 lane_duration() const override { return m_duration; }
    void set_slot_count(int n);
    int slot_count() const { return m_slots; }
    void set_frames(const QList<std::optional<QByteArray>>& frames);
    bool append_frame(int index, const QByteArray& png);
    void clear_frames();
    void set_snips(const QList<qint64>& points);
    QList<qint64> snips() const { return m_snips; }

    std::pair<qint64, qint64> slot_ms(int i) const;
    std::pair<int, int> slot_x_range(int i, int w) const;
    QList<int> filled_slots() const { return m_thumbs.keys(); }

signals:
    void fill_failed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMap<int, QImage> m_thumbs;
    // Thumbnails scaled and cropped for their current target, so a repaint
    // only blits; dropped when frames or the geometry change.
    mutable QHash<int, std::pair<QRect, QPixmap>> m_scaled;
    QPixmap m_tape;
    int m_slots = 0;
    qint64 m_duration = 0;
    QList<qint64> m_snips;
    QTimer* m_fill_timer = nullptr;
};

} // namespace video_editor
