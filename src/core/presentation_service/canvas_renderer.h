#pragma once

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

class QGraphicsItem;
class QGraphicsScene;

// Paints canvas content into an off-screen image without touching the live
// view: no visibility or selection changes, no scene render. Each item paints
// itself with no widget, which canvas objects answer with their content only
// (no frame, handles or rim). GUI thread only.
class CanvasRenderer
{
public:
    // One pixel per scene unit up to these bounds; a larger region is scaled
    // down to fit rather than allocated at full size.
    static constexpr int MAX_SIDE = 8192;
    static constexpr qint64 MAX_PIXELS = 32LL * 1024 * 1024;

    using Items = QList<QGraphicsItem*>;

    // ARGB32 (not premultiplied). Null: no scene, an explicit empty item list,
    // or a failure; 1 x 1: nothing left to paint or an empty region.
    static QImage render_to_image(QGraphicsScene* scene, const std::optional<Items>& items = std::nullopt,
                                  const Items& exclude_items = {},
                                  const std::optional<QRectF>& render_rect = std::nullopt);
    // ARGB32 premultiplied: the background item, the registered objects and
    // their direct children that are not internal, nothing else of the scene.
    // A valid `fit` scales the picture down to fit inside it.
    static QImage render_slide_thumbnail(QGraphicsScene* scene, const QRectF& render_rect, QGraphicsItem* canvas_item,
                                         const Items& registered_objects, const QSize& fit = {});

    // The image size for a region (rounded outwards) after the caps, and the
    // factor the painting is scaled by.
    struct Target
    {
        QRect region;
        QSize size;
        double factor = 1.0;
    };
    static std::optional<Target> target_for(const QRectF& rect);

    // render_slide_thumbnail drawn a band of rows at a time, for a slide too
    // large to draw in one turn: the frame is the blank image and how the
    // region maps onto it (none where render_slide_thumbnail gives a blank
    // or null image), each call paints its rows [top, bottom), asking the
    // scene only for the items there. The bands together give the same
    // pixels as the render at once.
    struct ThumbnailFrame
    {
        QImage image;
        Target target;
    };
    static std::optional<ThumbnailFrame> slide_thumbnail_frame(const QRectF& render_rect, const QSize& fit = {});
    // `registered` tells the registered objects (a list of 50k made into a
    // set took longer than a band).
    using IsRegistered = std::function<bool(const QGraphicsItem*)>;
    static void render_slide_thumbnail_rows(QGraphicsScene* scene, ThumbnailFrame& frame, QGraphicsItem* canvas_item,
                                            const IsRegistered& registered, int top, int bottom);
};
