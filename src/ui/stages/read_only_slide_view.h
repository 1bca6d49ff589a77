#pragma once

#include <QGraphicsView>
#include <QRectF>

#include <optional>

// A plain, non-interactive view on a slide's real parked scene: the stage
// windows that do not hold the editable canvas show their slide here. Being
// non-interactive keeps it out of the live-view lookup.
class ReadOnlySlideView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ReadOnlySlideView(QWidget* parent = nullptr);
    void show_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect = std::nullopt);
    void release();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QRectF> m_page_rect;
};
