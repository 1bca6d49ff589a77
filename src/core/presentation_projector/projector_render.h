#pragma once

#include "core/engines/presentation/frame_geometry.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

class QGraphicsItem;
class QGraphicsScene;

// Detached renders of a slide scene for the courtroom: the output never
// paints the live scene, only the images made here.
namespace projector_render {

// The source rectangle of the scene drawn into a fresh premultiplied image
// of `size` on `background`, aspect kept. The scene's ghost paint
// is raised meanwhile and set back to the value it had, so editing
// decorations stay out and an outer capture keeps its own flag. A degenerate
// size gives a null image; no scene or an empty rectangle a plain frame.
QImage render_scene_snapshot(QGraphicsScene* scene, const QRectF& source,
                             const QSize& size = frame_geometry::DEFAULT_OUTPUT_SIZE,
                             const QColor& background = Qt::white);

// Draws the image rows [top, bottom) of what render_scene_snapshot draws of
// `source` into `image` (a frame of that size already filled with its
// background), on the same pixel grid, asking the scene only for the items
// in those rows: a large slide drawn band by band gives the whole picture,
// antialiased edges at a band's border aside.
void render_scene_rows(QGraphicsScene* scene, const QRectF& source, QImage& image, int top, int bottom);

// The visible items of the scene (backgrounds and `exclude` left out) united
// and grown by `margin` of the larger side; empty when nothing shows.
QRectF content_rect(QGraphicsScene* scene, const QList<const QGraphicsItem*>& exclude = {},
                    double margin = frame_geometry::CONTENT_MARGIN_FRACTION);

} // namespace projector_render
