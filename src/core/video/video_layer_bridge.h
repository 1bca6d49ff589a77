#pragma once

// The annotation bridge on a real video object: its timed children become
// annotation layers, and stored layer windows go back onto it.

#include "core/engines/video_editor/annotation_bridge.h"

#include <QList>

class QGraphicsItem;
class VideoControllerItem;

namespace video_layer_bridge {

// A non-internal annotation, shape or media object that is not a video.
bool is_timeable(const QGraphicsItem* item);
QList<qh::video_editor::LayerPtr> annotation_layers_from_controller(const VideoControllerItem& video);
// Each annotation layer's first band becomes the window of the child it
// names (timed children and direct children are looked up).
int apply_annotation_windows(VideoControllerItem& video, const QList<qh::video_editor::LayerPtr>& layers);
// Drops windows of children that are gone or no longer on the video and
// gives each new timeable one a window over [0, full_end_ms]. `on_video` are
// the items that count as on it besides its direct children.
void track_annotation_children(VideoControllerItem& video, qint64 full_end_ms,
                               const QList<QGraphicsItem*>& on_video = {});
// Stage annotations whose centre lies over the video (drawing over a video
// leaves the shape on the stage), shown or hidden.
QList<QGraphicsItem*> annotations_over(const VideoControllerItem& video);

} // namespace video_layer_bridge
