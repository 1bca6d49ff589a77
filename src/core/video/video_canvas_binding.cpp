/*
 * Connects the canvas to video playback in two ways. A selection change that leaves one video
 * object selected runs through bind, which loads its source, makes the object the editor surface
 * and applies its clip range. Key presses seen by the event filter toggle the manager's play
 * state.
 */
#include "core/video/video_canvas_binding.h"

#include "core/managers/matrix_slide_objects.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"

#include <QAbstractScrollArea>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QWidget>

namespace {

// A text box open for typing on the watched view (or the view of the
// watched viewport) takes Space as a letter.
bool typing_on(QObject* watched)
{
    auto* view = qobject_cast<QGraphicsView*>(watched);
    // Events from a viewport arrive with the viewport as the watched object, so its parent is
    // tried as the view.
    if (!view && watched)
        view = qobject_cast<QGraphicsView*>(watched->parent());
    QGraphicsScene* scene = view ? view->scene() : nullptr;
    const auto* text = scene ? dynamic_cast<const QGraphicsTextItem*>(scene->focusItem()) : nullptr;
    return text && (text->textInteractionFlags() & Qt::TextEditable);
}

} // namespace

VideoCanvasBinding::VideoCanvasBinding(VideoService& video_service, VideoManager& video_manager, QObject* parent)
    : QObject(parent), service(&video_service), manager(video_manager)
{
}

void VideoCanvasBinding::watch_selection(MatrixSlideObjects* registry)
{
    if (!registry)
        return;
    // The registry's selection is the one every path (click, marquee,
    // placement) goes through.
    connect(registry, &MatrixSlideObjects::selection_changed, this, [this, registry](const QStringList& ids) {
        // An empty or multiple selection leaves the last bound video in place.
        if (ids.size() != 1)
            return;
        for (CanvasObjectItem* item : registry->get_all_controllers())
            if (item && item->object_id() == ids.first() && qobject_cast<VideoControllerItem*>(item)) {
                bind(item);
                return;
            }
    });
}

void VideoCanvasBinding::watch_keys(QWidget* view)
{
    if (!view)
        return;
    view->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        area->viewport()->installEventFilter(this);
}

void VideoCanvasBinding::bind(CanvasObjectItem* item)
{
    auto* video = qobject_cast<VideoControllerItem*>(item);
    if (!video || !service || video->source_id().isEmpty())
        return;
    // The surface and clip range are set only once the source has loaded, so after a failed load
    // this method touches neither.
    if (!service->load_source(video->source_id()))
        return;
    manager.set_editor_surface(video);
    // A range needs both points; with one missing it is cleared, so a clip bound earlier does not
    // limit this video.
    if (const auto in = video->clip_in_ms(), out = video->clip_out_ms(); in && out)
        manager.set_clip_range(*in, *out);
    else
        manager.clear_clip_range();
}

bool VideoCanvasBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held Space toggles once, because auto-repeats are passed on; returning true keeps a
        // used key from the canvas.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat() &&
            manager.has_source() && !typing_on(watched)) {
            manager.toggle_play_pause();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
