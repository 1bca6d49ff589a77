#pragma once

#include <QImage>
#include <QList>
#include <QPolygon>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>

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
// Places outside the canvas, the panels and the surfaces where the window
// spells out the open case (its name and path in the title row, notices,
// slide tab titles), as regions in the window's coordinates: the shell knows
// them, this file does not.
using RegionSource = std::function<QList<MaskedRegion>(QWidget* window)>;

bool should_mask(const QGraphicsItem* item);
QString label_for(const QGraphicsItem* item);

QList<MaskedRegion> masked_regions(QWidget* window);
QList<MaskedRegion> panel_regions(QWidget* window);
// Case-listing surfaces, and widgets that draw case content outside the
// canvas (marked with CASE_CONTENT_PROPERTY).
QList<MaskedRegion> surface_regions(QWidget* window);

// A widget's rectangle in `window` when it is shown there with a size.
std::optional<MaskedRegion> widget_region(const QWidget* widget, const QWidget* window, const QString& label);

QImage render_clipped(QWidget* window, const QRegion& clip);
void paint_masks(QPainter& painter, const QList<MaskedRegion>& regions);

// One window; null when there is none or it cannot be rendered.
QImage capture(QWidget* window, const Renderer& renderer = render_clipped, const RegionSource& case_text = {});
// The windows composed back to front: the main window first, the active one
// last.
QList<QWidget*> app_windows();
QImage capture_all(const Renderer& renderer = render_clipped, const RegionSource& case_text = {});

} // namespace masked_capture
