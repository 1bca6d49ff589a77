/*
 * Turns drags over the canvas into a preview and a drop into one or more requests to place or
 * replace something. Entering builds a wireframe in the scene, each move either centres it on the
 * pointer or lays it over the object that would be replaced, and leaving, cancelling or dropping
 * clears it away. A drop is decoded at once, but its signals and handler calls wait until the
 * event has returned. What needs a target object holds it through a guarded pointer, as it can
 * disappear in between. The preview and its scene are tracked together, because the scene owns the
 * wireframe and may go first.
 */
#include "core/canvas/drops/drag_drop_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/drops/drag_wireframe.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/object_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/modes/mode_stage_manager.h"
#include "core/pictures/picture_reader.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

Logger& logger = get_logger("core.canvas.drops.drag_drop_manager");

double full_width(const CanvasObjectItem* item) { return item->get_full_item_rect().width(); }

// View pixels along an object's edge where a drop does not replace it.
constexpr double EDGE_BAND_PX = 12.0;

bool drops_onto(const CanvasObjectItem* item, const QPointF& scene_point, const QGraphicsView* view)
{
    // The point is tested in the object's own coordinates, so rotation and scale of the object
    // need no special care.
    const QPointF local = item->mapFromScene(scene_point);
    // Its own rectangle; the handle margin lies within the edge band below
    // for an object that has only Qt's.
    const QRectF own = item->bounding_rect();
    // An object without a rectangle of its own falls back to Qt's bounds. The shape is tested as
    // well, so a point in an empty corner of the rectangle does not count.
    const QRectF content = own.isEmpty() ? item->boundingRect() : own;
    if (!content.contains(local) || !item->shape().contains(local))
        return false;
    // The band in item units at the view's scale, never more than a
    // quarter of the object, so a small one can still be replaced.
    const QTransform to_view = item->sceneTransform() * view->transform();
    // Length of the transformed x axis, which gives the scale even when the object is rotated.
    const double scale = std::hypot(to_view.m11(), to_view.m12());
    const double band = scale > 0 ? EDGE_BAND_PX / scale : 0.0;
    // At scale 2 the 12 pixels are 6 item units. An object of 300 by 16 then gets a band of 6 at
    // the sides but only 4 above and below, which leaves a strip 8 high in which it can be
    // replaced.
    const double bx = std::min(band, content.width() / 4);
    const double by = std::min(band, content.height() / 4);
    return content.adjusted(bx, by, -bx, -by).contains(local);
}

} // namespace

DragDropManager::DragDropManager(QGraphicsView* canvas) : QObject(canvas), m_canvas(canvas)
{
    // replacement_dropped carries this pointer type, and Qt must know the type before it can pass
    // it through a queued connection.
    qRegisterMetaType<CanvasObjectItem*>();
}

DragDropManager::~DragDropManager()
{
    // The scene may outlive the manager; take the preview with us.
    remove_preview();
}

void DragDropManager::set_stage_manager(ModeStageManager* manager) { m_stage_manager = manager; }

QSizeF DragDropManager::stage_size() const
{
    // A property that is missing or not a number reads as 0. Each side falls back on its own: a
    // width of 1280 without a height gives 1280 by 1080.
    const int width = m_canvas->property("canvas_width").toInt();
    const int height = m_canvas->property("canvas_height").toInt();
    return QSizeF(width > 0 ? width : 1920, height > 0 ? height : 1080);
}

CanvasObjectItem* DragDropManager::replacement_target_at(const QPoint& view_point) const
{
    if (!m_canvas->scene())
        return nullptr;
    const QPointF scene_point = m_canvas->mapToScene(view_point);
    const QList<QGraphicsItem*> items = m_canvas->scene()->items(scene_point, Qt::IntersectsItemShape,
                                                                 Qt::DescendingOrder, m_canvas->transform());
    // Runs from the topmost item down. An object hit only on its edge band is passed over, so one
    // lying beneath it can still become the target.
    for (QGraphicsItem* item : items) {
        if (item == m_wireframe)
            continue;
        // Null for plain graphics items, which is why the property is read only after a test; the
        // cast below accepts null and such items are skipped.
        QGraphicsObject* object = item->toGraphicsObject();
        // A map ends the search, so nothing lying under it can be replaced through it.
        if (object && object->property("is_map").toBool())
            return nullptr;
        auto* canvas_item = qobject_cast<CanvasObjectItem*>(object);
        if (!canvas_item)
            continue;
        // Internal objects are no targets, with PDF pages as the exception.
        if (!canvas_item->is_pdf_page() && canvas_item->property("is_internal").toBool())
            continue;
        // Only a drop onto the object itself replaces it: not on the
        // selection margin and handles around it, nor on the band along
        // its edge, where a drop beside it is as likely.
        if (drops_onto(canvas_item, scene_point, m_canvas))
            return canvas_item;
    }
    return nullptr;
}

QRectF DragDropManager::preview_rect_for(const QString& text) const
{
    // The null rectangle tells the callers that there is nothing to preview.
    if (text.startsWith(QStringLiteral("designation_clip:")) ||
        text.startsWith(QLatin1String(drop_payload::DESIGNATION_CLIP_MIME)))
        return {};
    // Used whenever the real size cannot be found, so the drag still shows a frame.
    QRectF rect(0, 0, 300, 400);
    if (drop_payload::is_pdf_text(text)) {
        if (m_page_size) {
            try {
                // Page sizes are doubled for the preview: 612 by 792 gives 1224 by 1584. If the
                // lookup throws a standard exception, the default stays.
                const auto size = m_page_size(drop_payload::page_path_file(text), drop_payload::page_path_index(text));
                if (size && !size->isEmpty())
                    rect = QRectF(0, 0, size->width() * 2.0, size->height() * 2.0);
            } catch (const std::exception& e) {
                logger.debug(
                    QStringLiteral("preview page size failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
            }
        }
        return rect;
    }
    if (!text.isEmpty() && QFileInfo::exists(text)) {
        // The size the picture will show at, turned as its camera says.
        const QSize size = picture_reader::shown_size(text);
        if (size.isValid() && !size.isEmpty())
            rect = QRectF(QPointF(0, 0), QSizeF(size));
    }
    return rect;
}

double DragDropManager::initial_scale_for(const QString& text, const QRectF& rect) const
{
    // Keeps the divisions by the width and height below away from zero.
    if (rect.isEmpty())
        return 1.0;
    if (drop_payload::is_pdf_text(text) && m_canvas->scene()) {
        const QString file = drop_payload::page_path_file(text);
        // A page dropped beside pages of the same file should match them in width. A page 800 wide
        // at scale 1.5 and a preview 1224 wide give 1200 / 1224, about 0.98. The first match in
        // stacking order decides.
        for (QGraphicsItem* item : m_canvas->scene()->items()) {
            auto* page = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
            if (page && page->is_pdf_page() && page->file_path() == file)
                return full_width(page) * page->scale() / rect.width();
        }
    }
    const QSizeF stage = stage_size();
    // Larger previews are fitted into 85% of the stage, smaller ones keep their size. On 1920 by
    // 1080 the limit is 1632 by 918, so a picture of 4000 by 3000 gets the smaller of 0.408 and
    // 0.306.
    const double max_w = stage.width() * 0.85;
    const double max_h = stage.height() * 0.85;
    if (rect.width() > max_w || rect.height() > max_h)
        return std::min(max_w / rect.width(), max_h / rect.height());
    return 1.0;
}

void DragDropManager::remove_preview()
{
    if (!m_wireframe)
        return;
    // A scene deletes its items when it is destroyed, so with the scene gone only the pointers are
    // reset. While it lives, removeItem hands the wireframe back and it must be deleted here.
    if (!m_wireframe_scene.isNull()) {
        m_wireframe_scene->removeItem(m_wireframe);
        delete m_wireframe;
    }
    m_wireframe = nullptr;
    m_wireframe_scene = nullptr;
}

void DragDropManager::place_preview_at(const QPoint& view_point)
{
    if (m_wireframe_scene.isNull())
        m_wireframe = nullptr;
    // A wireframe in replacement mode lies over its target and must not be pulled to the pointer.
    if (!m_wireframe || m_wireframe->is_replacement())
        return;
    QPointF point = m_canvas->mapToScene(view_point);
    // Without a stage manager the canvas rules apply, so snapping depends on the grid setting
    // alone.
    const bool canvas_mode = !m_stage_manager || m_stage_manager->is_canvas_mode();
    if (canvas_mode && grid_system::is_snap_enabled(m_canvas->scene()))
        point = grid_system::snap_point(m_canvas->scene(), point);
    const QRectF rect = m_wireframe->rect();
    // The pointer holds the centre, and since the point was snapped first, it is the centre that
    // lands on the grid. A 300 by 400 frame at scale 0.5 with the pointer at (500, 500) is placed
    // at (425, 400).
    m_wireframe->setPos(point - QPointF(rect.width() * m_preview_scale / 2.0, rect.height() * m_preview_scale / 2.0));
}

void DragDropManager::handle_drag_enter(QDragEnterEvent* event)
{
    if (!drop_payload::is_acceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPoint view_point = event->position().toPoint();
    grid_system::start_drag_feedback(m_canvas->scene(), m_canvas->mapToScene(view_point), FEEDBACK_RADIUS);
    // Saved once per drag. A second enter without a leave would otherwise save the copy cursor and
    // bring that back at the end.
    if (!m_saved_cursor)
        m_saved_cursor = m_canvas->viewport()->cursor();
    m_canvas->viewport()->setCursor(Qt::DragCopyCursor);
    // Clears a wireframe left by an earlier enter, whose pointer would be overwritten below.
    remove_preview();
    const QString key = drop_payload::preview_key(drop_payload::decode(event->mimeData()));
    const auto payload = drop_payload::decode(event->mimeData());
    if (payload.kind == drop_payload::Kind::DesignationClip)
        return;
    QRectF rect;
    if (payload.kind == drop_payload::Kind::Callout) {
        rect = QRectF(0, 0, 300, 200);
        // A callout is previewed at the size of its first live copy, at least 10 by 10 so the
        // frame stays visible. With no copy found, 300 by 200 is used.
        const QList<QObject*> live_copies = m_objects ? m_objects->ids().find_all_by_id(key) : QList<QObject*>();
        for (QObject* live : live_copies) {
            if (auto* item = qobject_cast<CanvasObjectItem*>(live)) {
                const QRectF r = item->item_rect().value_or(item->boundingRect());
                rect = QRectF(0, 0, std::max(10.0, r.width()), std::max(10.0, r.height()));
                break;
            }
        }
        m_preview_scale = 1.0;
    } else {
        rect = preview_rect_for(key);
        m_preview_scale = initial_scale_for(key, rect);
    }
    if (rect.isNull() || !m_canvas->scene())
        return;
    m_wireframe = new DragWireframe(rect);
    m_wireframe->setScale(m_preview_scale);
    m_canvas->scene()->addItem(m_wireframe);
    // Remembered separately from the view's scene, so that the wireframe is later removed from the
    // scene it was added to, even if the view shows another by then.
    m_wireframe_scene = m_canvas->scene();
    place_preview_at(view_point);
}

void DragDropManager::handle_drag_move(QDragMoveEvent* event)
{
    if (!drop_payload::is_acceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // If the scene was destroyed during the drag, the wireframe went with it and the pointer must
    // not be used again.
    if (m_wireframe_scene.isNull())
        m_wireframe = nullptr;
    const QPoint view_point = event->position().toPoint();
    grid_system::update_drag_feedback(m_canvas->scene(), m_canvas->mapToScene(view_point), FEEDBACK_RADIUS);
    CanvasObjectItem* target = replacement_target_at(view_point);
    const auto payload = drop_payload::decode(event->mimeData());
    const QString key = drop_payload::preview_key(payload);
    // The size of a callout was settled on entering, so its rectangle is read back from the
    // wireframe instead of being looked up on each move.
    const QRectF rect = payload.kind == drop_payload::Kind::Callout ? (m_wireframe ? m_wireframe->rect() : QRectF())
                                                                    : preview_rect_for(key);
    if (target && m_wireframe && !rect.isEmpty()) {
        m_wireframe->set_replacement_mode(true);
        m_wireframe->setRect(rect);
        // The preview takes the target's shown width and keeps its own proportions: a target 200
        // wide at scale 1.5 and a frame 400 wide give 0.75.
        m_wireframe->setScale(full_width(target) * target->scale() / rect.width());
        m_wireframe->setRotation(target->rotation());
        m_wireframe->setPos(target->scenePos());
    } else if (m_wireframe) {
        // Has to be cleared before place_preview_at, which does nothing for a wireframe in
        // replacement mode. Rotation and scale are reset too, as they may still be those of a
        // target just left.
        m_wireframe->set_replacement_mode(false);
        if (!rect.isNull())
            m_wireframe->setRect(rect);
        m_wireframe->setRotation(0);
        m_wireframe->setScale(m_preview_scale);
        place_preview_at(view_point);
    }
}

void DragDropManager::handle_drag_leave(QDragLeaveEvent*) { cleanup(); }

void DragDropManager::cancel_drag() { cleanup(); }

void DragDropManager::cleanup()
{
    grid_system::stop_drag_feedback(m_canvas->scene());
    remove_preview();
    // Every scene change comes here: a widget with no cursor of its own is
    // left alone, as unsetting it asks the platform for the pointer's window.
    const auto unset = [](QWidget* widget) {
        if (widget->testAttribute(Qt::WA_SetCursor))
            widget->unsetCursor();
    };
    if (m_saved_cursor) {
        m_canvas->viewport()->setCursor(*m_saved_cursor);
        // Emptied so that the next drag saves the cursor it finds then.
        m_saved_cursor.reset();
    } else {
        unset(m_canvas->viewport());
    }
    unset(m_canvas);
}

void DragDropManager::run_deferred(const char* what, std::function<void()> action)
{
    const QString name = QString::fromLatin1(what);
    // Runs on the next pass of the event loop, when the drop event has been dealt with. With the
    // manager as context, the action is discarded if the manager is destroyed before that.
    QTimer::singleShot(0, this, [action = std::move(action), name]() {
        try {
            action();
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("DragDropManager: %1 drop failed: %2")
                             .arg(name, redact_text(QString::fromUtf8(e.what()))));
        } catch (...) {
            // Exceptions must not escape into Qt's event loop, so those of unknown type are caught
            // here as well.
            logger.error(QStringLiteral("DragDropManager: %1 drop failed").arg(name));
        }
    });
}

void DragDropManager::announce_replacement(const QPointer<CanvasObjectItem>& target, const QString& path,
                                           const QPointF& point)
{
    if (target.isNull()) {
        logger.warning(
            QStringLiteral("DragDropManager: Target item became invalid before replacement could be processed."));
        return;
    }
    emit replacement_dropped(target.data(), path, point);
}

void DragDropManager::handle_drop(QDropEvent* event)
{
    grid_system::stop_drag_feedback(m_canvas->scene());
    const QPoint view_point = event->position().toPoint();
    const QPointF point = m_canvas->mapToScene(view_point);
    // Taken before the cleanup and kept guarded, because the replacement itself runs later.
    const QPointer<CanvasObjectItem> target = replacement_target_at(view_point);
    cleanup();
    event->acceptProposedAction();

    // Decoded now and copied into the actions below, since the mime data need not outlive the
    // event.
    const drop_payload::Payload payload = drop_payload::decode(event->mimeData());
    using drop_payload::Kind;
    switch (payload.kind) {
    case Kind::Files: {
        // One object is replaced once: the first local file replaces it,
        // every further file is placed beside the drop point.
        bool replaced = target.isNull();
        for (int i = 0; i < payload.paths.size(); ++i) {
            const QString path = payload.paths.at(i);
            if (path.isEmpty())
                continue;
            if (!replaced) {
                replaced = true;
                run_deferred("replacement",
                             [this, target, path, point]() { announce_replacement(target, path, point); });
                continue;
            }
            const QPointF at = point + drop_payload::file_offset(i);
            run_deferred("file", [this, path, at]() { emit path_dropped(path, at); });
        }
        break;
    }
    case Kind::CasePath: {
        const QString path = payload.value;
        if (!target.isNull())
            run_deferred("replacement", [this, target, path, point]() { announce_replacement(target, path, point); });
        else
            run_deferred("path", [this, path, point]() { emit path_dropped(path, point); });
        break;
    }
    case Kind::DesignationClip: {
        // Split at the first colon, so "a:b:c" gives source "a" and designation "b:c". Without a
        // colon the designation is empty and nothing is run.
        const int colon = payload.value.indexOf(QLatin1Char(':'));
        const QString source = colon < 0 ? payload.value : payload.value.left(colon);
        const QString designation = colon < 0 ? QString() : payload.value.mid(colon + 1);
        if (source.isEmpty() || designation.isEmpty() || !m_clip_handler)
            break;
        run_deferred("designation clip", [this, source, designation]() { m_clip_handler(source, designation); });
        break;
    }
    case Kind::Callout:
    case Kind::TranscriptSource:
    case Kind::Flag: {
        // These three kinds ignore the target and always go to the drop point. The action gets its
        // own copy of the handler, so setting another one before it runs does not affect this
        // drop.
        const PlaceHandler& handler = payload.kind == Kind::Callout ? m_callout_handler
            : payload.kind == Kind::Flag                            ? m_flag_handler
                                                                    : m_transcript_handler;
        if (!handler || payload.value.isEmpty())
            break;
        const QString id = payload.value;
        const char* what = payload.kind == Kind::Callout ? "callout"
            : payload.kind == Kind::Flag                 ? "flag"
                                                         : "transcript";
        run_deferred(what, [handler, id, point]() { handler(id, point); });
        break;
    }
    case Kind::ImageData:
        // There is no file to name, so a fixed marker goes out in place of a path. Over an object
        // that would be replaced, nothing is sent.
        if (target.isNull())
            run_deferred("image", [this, point]() { emit path_dropped(QStringLiteral("image_data_dropped"), point); });
        break;
    case Kind::None:
        break;
    }
}
