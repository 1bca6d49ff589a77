#include "ui/stages/read_only_slide_view.h"

#include "ui/widgets/theme/centre_look.h"

#include <QMouseEvent>

ReadOnlySlideView::ReadOnlySlideView(QWidget* parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("stage_read_only_view"));
    setInteractive(false);
    setDragMode(QGraphicsView::NoDrag);
    setFocusPolicy(Qt::NoFocus);
    setRenderHint(QPainter::Antialiasing, true);
    setRenderHint(QPainter::SmoothPixmapTransform, true);
    centre_look::follow(this, [this](bool light) {
        setBackgroundBrush(light ? centre_look::light_surround() : QColor(64, 64, 64));
    });
}

void ReadOnlySlideView::show_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect)
{
    setScene(scene);
    m_page_rect = scene ? page_rect : std::nullopt;
    if (scene && page_rect && page_rect->isValid()) {
        setSceneRect(*page_rect);
        fitInView(*page_rect, Qt::KeepAspectRatio);
    }
}

void ReadOnlySlideView::release()
{
    setScene(nullptr);
    m_page_rect.reset();
}

void ReadOnlySlideView::mousePressEvent(QMouseEvent* event)
{
    emit clicked();
    QGraphicsView::mousePressEvent(event);
}

// Refits on resize: a stage window opens small and is then resized.
void ReadOnlySlideView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (scene() && m_page_rect && m_page_rect->isValid())
        fitInView(*m_page_rect, Qt::KeepAspectRatio);
}
