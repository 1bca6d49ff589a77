#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/video/video_surface.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <optional>

class Hydrator;

class MatrixSlideObjects;
class QGraphicsPixmapItem;
class QGraphicsVideoItem;
class QVideoSink;

// One deposition source on a slide ('Video'): a framed rectangle showing a
// first-frame poster (or a plate with a play glyph) under a live surface the
// source's decoder feeds, shown only while it holds a valid frame. The
// `video` metadata section binds it to its source and, for a clip layer, to
// an in and an out point. Timed overlays and children are revealed by the
// playhead without writing anything.
class VideoControllerItem : public CanvasObjectItem, public VideoSinkProvider
{
    Q_OBJECT
    Q_INTERFACES(VideoSinkProvider)
    Q_PROPERTY(QString source_id READ source_id)

public:
    static constexpr QSizeF DEFAULT_SIZE{640.0, 360.0};
    static constexpr double LIVE_Z = -100.0;
    static constexpr double OVERLAY_Z = -50.0;

    explicit VideoControllerItem(CanvasItemOptions options = video_options(), QGraphicsItem* parent = nullptr);
    ~VideoControllerItem() override;
    static CanvasItemOptions video_options();
    // Renders a PDF overlay's first page; the shell gives the file loader's.
    // Without one a PDF overlay is skipped with a warning.
    using PageRenderer = std::function<QImage(const QString& pdf_path)>;
    static void set_overlay_page_renderer(PageRenderer renderer);

    QVideoSink* video_sink() const override;
    void keep_aspect_ratio() override;
    QGraphicsVideoItem* live_surface() const { return video_item; }

    QString source_id() const;
    std::optional<qint64> clip_in_ms() const;
    std::optional<qint64> clip_out_ms() const;
    QString video_path() const;
    bool autoplay() const;
    bool is_clip_layer() const { return clip_in_ms() && clip_out_ms(); }
    void set_source_id(const QString& id);
    void set_clip_in_ms(qint64 ms);
    void set_clip_out_ms(qint64 ms);
    void set_video_path(const QString& path);
    void set_autoplay(bool on);
    // Copies the present, non-null keys of a stored `video` section into the
    // container; writes nothing back.
    void restore_video_meta(const QVariantMap& video);

    void set_poster(const QImage& poster);
    QImage poster() const { return poster_image; }

    // Rows with `start_ms`, `end_ms` and `ref` (a picture file); unreadable
    // rows are skipped.
    void set_media_overlays(const QVariantList& rows);
    int overlay_count() const { return static_cast<int>(overlays.size()); }
    QList<QGraphicsItem*> overlay_items() const;
    struct TimedChild
    {
        qint64 start_ms = 0;
        qint64 end_ms = 0;
        QGraphicsItem* item = nullptr;
    };
    // The windows of live children, in the order they were given.
    QList<TimedChild> timed_children() const;
    void add_timed_child(QGraphicsItem* child, qint64 start_ms, qint64 end_ms);
    void remove_timed_child(QGraphicsItem* child);
    // Shows what the window [start, end) holds at `global_ms`; render only.
    void update_overlays_at(qint64 global_ms);

    // Every live video object of the source moved to the playhead.
    static int update_overlays_for_source(const MatrixSlideObjects& registry, const QString& source_id,
                                          qint64 global_ms);

    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    bool has_scale() const override { return true; }

private:
    static PageRenderer& page_renderer();
    struct Timed
    {
        qint64 start_ms = 0;
        qint64 end_ms = 0;
        QGraphicsItem* item = nullptr;
        QPointer<QObject> guard; // set when the item is a QObject
        bool is_object = false;
    };

    QVariant property_value(const char* key) const;
    void store(const QString& key, const QVariant& value);
    void on_frame(bool valid);
    void fit_live_surface();

    QGraphicsVideoItem* video_item = nullptr;
    QImage poster_image;
    std::vector<Timed> overlays;
    std::vector<Timed> timed_windows;
};

// Puts 'Video' into the hydrator's table.
void register_video_item_types(Hydrator& types);
