#pragma once

#include "core/presentation_service/canvas_renderer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QTimer>

#include <QGraphicsScene>
#include <QImage>

#include <optional>

class QGraphicsItem;

// The quiet-period timer and the dirty/updating flags behind slide
// thumbnails, and the render of a slide page to PNG bytes.
class ThumbnailGenerator : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_DEBOUNCE_MS = 1000;

    explicit ThumbnailGenerator(QObject* parent = nullptr, int debounce_ms = DEFAULT_DEBOUNCE_MS);

    QTimer timer;

    bool is_dirty() const { return m_is_dirty; }
    void mark_dirty() { m_is_dirty = true; }
    void clear_dirty() { m_is_dirty = false; }
    bool is_updating() const { return m_is_updating; }
    void set_updating(bool value) { m_is_updating = value; }

    // Restarts the quiet period: the timeout comes one period after the
    // last request.
    void request_capture() { timer.start(); }
    // Unique connection of the scene's changed signal to `slot`.
    template <typename Receiver, typename Slot>
    void connect_scene(QGraphicsScene* scene, Receiver* receiver, Slot slot);

    // The page rectangle at one pixel per scene unit (the views scale it
    // for display); a null image for an empty rectangle. The scene paints
    // as a ghost meanwhile (ghost_paint).
    static QImage render_tile(QGraphicsScene* scene, const QRectF& render_rect, QGraphicsItem* canvas_item,
                              const QList<QGraphicsItem*>& objects);
    // render_tile a band of rows at a time (see CanvasRenderer's
    // render_slide_thumbnail_rows): the blank tile for the rectangle, none
    // where render_tile is drawn at once, then its rows drawn, the scene
    // painting as a ghost meanwhile.
    static std::optional<CanvasRenderer::ThumbnailFrame> tile_frame(const QRectF& render_rect);
    static void render_tile_rows(QGraphicsScene* scene, CanvasRenderer::ThumbnailFrame& frame,
                                 QGraphicsItem* canvas_item, const CanvasRenderer::IsRegistered& objects, int top,
                                 int bottom);
    // PNG bytes of a tile; empty for a null image. Safe on any thread.
    static QByteArray encode_png(const QImage& tile);
    // Tells two renders apart without encoding them: size, format and pixels.
    static quint64 pixels_hash(const QImage& tile);
    // render_tile, then encode_png.
    static QByteArray render_to_png_bytes(QGraphicsScene* scene, const QRectF& render_rect, QGraphicsItem* canvas_item,
                                          const QList<QGraphicsItem*>& objects);

private:
    bool m_is_dirty = false;
    bool m_is_updating = false;
};

template <typename Receiver, typename Slot>
void ThumbnailGenerator::connect_scene(QGraphicsScene* scene, Receiver* receiver, Slot slot)
{
    if (scene && receiver)
        QObject::connect(scene, &QGraphicsScene::changed, receiver, slot, Qt::UniqueConnection);
}
