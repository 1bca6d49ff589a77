#pragma once

// Annotation layers from a video object's timed children, and stored windows
// back onto it. The video object is reached through plain values and a
// callback, so this stays free of canvas items.

#include "core/engines/video_editor/layer_model.h"

#include <functional>

namespace qh::video_editor {

inline const QString ANNOTATION_LAYER_PREFIX = QStringLiteral("ann:");

// One timed child as the video object reports it.
struct TimedChild
{
    qint64 start_ms = 0;
    qint64 end_ms = 0;
    // A non-internal annotation, shape or media child that is not a video.
    bool timeable = false;
    QString object_id;
    QString subtype;
    QString element_name;
};

QString annotation_layer_id(const QString& object_id);
// The first key the upper-cased subtype contains wins; else "circle".
QString icon_for_subtype(const QString& subtype);
// The element name, else the subtype in title case, else "Annotation".
QString annotation_layer_name(const QString& element_name, const QString& subtype);
// Nothing for a child that is not timeable or has no object id.
LayerPtr annotation_layer(const TimedChild& child);
QList<LayerPtr> annotation_layers_from_children(const QList<TimedChild>& children);

// Gives each annotation layer's first band to the child its reference names;
// `set_window` answers false when there is no such child. Returns the count.
using SetWindow = std::function<bool(const QString& object_id, qint64 in_ms, qint64 out_ms)>;
int apply_annotation_windows(const QList<LayerPtr>& layers, const SetWindow& set_window);

} // namespace qh::video_editor
