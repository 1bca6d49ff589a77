#pragma once

#include "core/canvas/drops/drop_payload.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class CanvasObjectItem;
class DragWireframe;
class ModeStageManager;
class ObjectRegistry;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QGraphicsScene;
class QGraphicsView;

// Everything dropped onto the canvas view: the preview that follows the
// cursor or outlines the object to be replaced, the grid's drag feedback,
// and the decoding of the drop. Files become signals for the import
// service; the program's own payloads go to the handlers set on it. Every
// action runs on the next event-loop turn, after the drop has returned.
class DragDropManager : public QObject
{
    Q_OBJECT

public:
    // The view is also the parent. Its "canvas_width"/"canvas_height"
    // properties give the stage size for preview fitting (1920 x 1080 else).
    explicit DragDropManager(QGraphicsView* canvas);
    ~DragDropManager() override;

    void handle_drag_enter(QDragEnterEvent* event);
    void handle_drag_move(QDragMoveEvent* event);
    void handle_drag_leave(QDragLeaveEvent* event);
    void handle_drop(QDropEvent* event);
    void cancel_drag();
    void cleanup();

    DragWireframe* wireframe() const { return m_wireframe_scene.isNull() ? nullptr : m_wireframe; }
    // The object a drop at this view point would replace; none over a map.
    CanvasObjectItem* replacement_target_at(const QPoint& view_point) const;
    QRectF preview_rect_for(const QString& text) const;
    double initial_scale_for(const QString& text, const QRectF& rect) const;

    // A PDF page's size in points; none when the document or page is not
    // there. Without a provider PDF previews keep 300 x 400.
    using PageSizeProvider = std::function<std::optional<QSizeF>(const QString& file, int page_index)>;
    void set_page_size_provider(PageSizeProvider provider) { m_page_size = std::move(provider); }
    void set_stage_manager(ModeStageManager* manager);
    // The registry whose live callouts size a callout's preview.
    void set_object_registry(ObjectRegistry* registry) { m_objects = registry; }

    // Handlers of the program's own payloads (the video service, the
    // callout placer, the flag placer); a missing handler does nothing.
    using ClipHandler = std::function<void(const QString& source_id, const QString& designation_id)>;
    using PlaceHandler = std::function<void(const QString& id, const QPointF& scene_point)>;
    void set_designation_clip_handler(ClipHandler handler) { m_clip_handler = std::move(handler); }
    void set_callout_handler(PlaceHandler handler) { m_callout_handler = std::move(handler); }
    void set_transcript_handler(PlaceHandler handler) { m_transcript_handler = std::move(handler); }
    void set_flag_handler(PlaceHandler handler) { m_flag_handler = std::move(handler); }

    static constexpr double FEEDBACK_RADIUS = 600.0;

signals:
    void path_dropped(const QString& path, const QPointF& scene_point);
    void replacement_dropped(CanvasObjectItem* target, const QString& path, const QPointF& scene_point);

private:
    void remove_preview();
    void place_preview_at(const QPoint& view_point);
    QSizeF stage_size() const;
    void announce_replacement(const QPointer<CanvasObjectItem>& target, const QString& path, const QPointF& point);
    void run_deferred(const char* what, std::function<void()> action);

    QGraphicsView* m_canvas;
    DragWireframe* m_wireframe = nullptr;
    // The preview dies with its scene; a scene deleted mid-drag took it along.
    QPointer<QGraphicsScene> m_wireframe_scene;
    double m_preview_scale = 1.0;
    std::optional<QCursor> m_saved_cursor;
    QPointer<ModeStageManager> m_stage_manager;
    ObjectRegistry* m_objects = nullptr;
    PageSizeProvider m_page_size;
    ClipHandler m_clip_handler;
    PlaceHandler m_callout_handler;
    PlaceHandler m_transcript_handler;
    PlaceHandler m_flag_handler;
};
