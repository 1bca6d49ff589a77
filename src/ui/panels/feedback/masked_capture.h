#pragma once

#include <QImage>
#include <QList>
#include <QPolygon>
#include <QRegion>
#include <QString>

#include <functional>

class QGraphicsItem;
class QPainter;
class QWidget;

// Feedback screenshots of the program's own windows with every piece of case
// content clipped out of the render (never painted over afterwards) and a
// labelled grey box in each hole. Rendered from the widget trees, so another
// program's window never appears and the live scene is not touched.
namespace masked_capture {

struct MaskedRegion
{
    QPolygon polygon;
    // A placeholder label, or the id of the panel or surface covered.
    QString label;
};

using Renderer = std::function<QImage(QWidget* window, const QRegion& clip)>;

bool should_mask(const QGraphicsItem* item);
QString label_for(const QGraphicsItem* item);

QList<MaskedRegion> masked_regions(QWidget* window);
QList<MaskedRegion> panel_regions(QWidget* window);
// Case-listing surfaces, and widgets that draw case content outside the
// canvas (marked with CASE_CONTENT_PROPERTY).
QList<MaskedRegion> surface_regions(QWidget* window);

QImage render_clipped(QWidget* window, const QRegion& clip);
void paint_masks(QPainter& painter, const QList<MaskedRegion>& regions);

// One window; null when there is none or it cannot be rendered.
QImage capture(QWidget* window, const Renderer& renderer = render_clipped);
// The windows composed back to front: the main window first, the active one
// last.
QList<QWidget*> app_windows();
QImage capture_all(const Renderer& renderer = render_clipped);

} // namespace masked_capture
