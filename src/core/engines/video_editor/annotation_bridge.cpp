/*
 * Carries timing between a video object's children and editor layers, in both directions. On the
 * way in, each usable child becomes one annotation layer holding one clip, with the child's object
 * id kept as the layer's source reference. On the way back, that reference and the first clip's
 * times go to the caller's callback. The layer id carries a prefix, so it is the reference, not
 * the layer id, that finds the child again.
 */
#include "core/engines/video_editor/annotation_bridge.h"

#include <array>
#include <utility>

namespace qh::video_editor {

QString annotation_layer_id(const QString& object_id) { return ANNOTATION_LAYER_PREFIX + object_id; }

QString icon_for_subtype(const QString& subtype)
{
    // The order settles subtypes that contain several keys: "text_highlight" matches HIGHLIGHT
    // before TEXT and gets "highlight_frame". A new key has to stand ahead of any shorter key it
    // contains.
    static const std::array<std::pair<const char*, const char*>, 10> keys{{{"ARROW", "arrow"},
                                                                           {"LINE", "arrow"},
                                                                           {"CIRCLE", "circle"},
                                                                           {"ELLIPSE", "circle"},
                                                                           {"SHAPE", "circle"},
                                                                           {"HIGHLIGHT", "highlight_frame"},
                                                                           {"TEXT", "text_layer"},
                                                                           {"CALLOUT", "text_layer"},
                                                                           {"PDF", "image"},
                                                                           {"IMAGE", "image"}}};
    const QString upper = subtype.toUpper();
    for (const auto& [key, icon] : keys)
        if (upper.contains(QLatin1String(key)))
            return QLatin1String(icon);
    return QStringLiteral("circle");
}

QString annotation_layer_name(const QString& element_name, const QString& subtype)
{
    const QString name = element_name.trimmed();
    if (!name.isEmpty())
        return name;
    QString titled = subtype.trimmed().toLower();
    bool start = true;
    // Any character that is not a letter starts a new word, so "FREE_TEXT box" becomes "Free_Text
    // Box".
    for (QChar& ch : titled) {
        if (ch.isLetter()) {
            if (start)
                ch = ch.toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return titled.isEmpty() ? QStringLiteral("Annotation") : titled;
}

LayerPtr annotation_layer(const TimedChild& child)
{
    const QString object_id = child.object_id.trimmed();
    // Without an object id the window could not be handed back to its child later, so such a child
    // gets no layer.
    if (!child.timeable || object_id.isEmpty())
        return nullptr;
    const QString subtype = child.subtype.trimmed();
    auto layer = Layer::make(annotation_layer_id(object_id), KIND_ANNOTATION,
                             annotation_layer_name(child.element_name, subtype), object_id, icon_for_subtype(subtype));
    // Clip::make raises negative times to 0 and swaps a reversed pair, so the clip can differ from
    // what the child reported. It starts with no clip id and an empty label.
    layer->clips.append(Clip::make(child.start_ms, child.end_ms, 1.0, std::nullopt, {}, object_id));
    return layer;
}

QList<LayerPtr> annotation_layers_from_children(const QList<TimedChild>& children)
{
    QList<LayerPtr> out;
    for (const TimedChild& child : children)
        if (LayerPtr layer = annotation_layer(child))
            out.append(layer);
    return out;
}

int apply_annotation_windows(const QList<LayerPtr>& layers, const SetWindow& set_window)
{
    // Calling an empty std::function would throw, so a missing callback applies nothing.
    if (!set_window)
        return 0;
    int applied = 0;
    for (const LayerPtr& layer : layers) {
        // An annotation layer whose clips were all removed is passed over, which leaves its
        // child's window as it was.
        if (!layer || layer->kind != KIND_ANNOTATION || layer->clips.isEmpty())
            continue;
        if (!layer->source_ref || layer->source_ref->isEmpty())
            continue;
        // One window per annotation: the first band drives the reveal.
        const Clip& first = layer->clips.first();
        // Only windows the callback accepts are counted, so the result can be lower than the
        // number of annotation layers.
        if (set_window(*layer->source_ref, first.in_ms, first.out_ms))
            ++applied;
    }
    return applied;
}

} // namespace qh::video_editor
