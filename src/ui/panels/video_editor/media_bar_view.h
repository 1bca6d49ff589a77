#pragma once

#include "ui/panels/video_editor/lane.h"

#include <QList>
#include <QString>

#include <optional>

namespace video_editor {

// The Media Bar: exhibits pinned over the video for a window, as labelled
// blocks. Dragging a block's body slides its window, an edge resizes it,
// and the release commits. A window stays inside the media, keeping its
// width when slid against either end, and never below the 100 ms minimum.
class MediaBarView : public Lane
{
    Q_OBJECT

public:
    static constexpr int HANDLE_PX = 5;

    struct Block
    {
        qint64 start_ms = 0;
        qint64 end_ms = 0;
        QString label;
        QString overlay_id;
    };

    explicit MediaBarView(QWidget* parent = nullptr);

    void set_duration(qint64 ms);
    qint64 lane_duration() const override { return m_duration; }
    void set_overlays(const QList<Block>& blocks);
    const QList<Block>& overlays() const { return m_blocks; }
    QStringList clip_ids_within(qint64 in, qint64 out) const override;

signals:
    void overlay_committed(const QString& overlay_id, qint64 start_ms, qint64 end_ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Mode { Start, End, Move };
    struct Drag
    {
        int index = 0;
        Mode mode = Mode::Move;
        qint64 grab_ms = 0;
    };
    std::optional<std::pair<int, Mode>> hit(double x) const;

    QList<Block> m_blocks;
    qint64 m_duration = 0;
    std::optional<Drag> m_drag;
};

} // namespace video_editor
