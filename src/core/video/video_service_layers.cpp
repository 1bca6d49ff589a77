// The video editor's layer stack on the service: reads built fresh from the
// case file, and the id-addressed edits that undo replays.

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/storage_error.h"
#include "core/video/layer_store.h"
#include "core/video/video_service.h"

#include <exception>

using namespace qh::video_editor;

namespace {

// Changes the layers of one video source by loading, editing and storing them in one call.
// edit_layers builds a new stack from the open case, hands it to a callback that changes it in
// place, stores it through save_layer_edits and then emits one signal, for clips or for layers.
// Each public edit supplies only the callback, which returns false to drop the edit before
// anything is written. No stack is kept between calls, so ids, not pointers, name layers and clips
// from one call to the next.
Logger& logger = get_logger("core.video.video_service_layers");

// Clip ids are optional, and a clip without one is never matched. The pointer returned goes stale
// once layer.clips grows or shrinks.
Clip* find_clip(Layer& layer, const QString& clip_id)
{
    for (Clip& c : layer.clips)
        if (c.clip_id && *c.clip_id == clip_id)
            return &c;
    return nullptr;
}

// A clip edit is stored only where bands are owned.
LayerPtr clip_layer(LayerStack& stack, const QString& layer_id)
{
    LayerPtr layer = stack.get(layer_id);
    // Layers of a projection kind are refused just like unknown ids, so the clip edits below end
    // without a save.
    if (!layer || is_projection_kind(layer->kind))
        return nullptr;
    return layer;
}

} // namespace

// An empty source_id means the active source. Without an open case or a source the stack is empty,
// but an exception from the build reaches the caller.
LayerStack VideoService::layer_stack(const QString& source_id, std::optional<qint64> full_ms)
{
    const QString source = source_id.isEmpty() ? active_source_id() : source_id;
    DatabaseManager* db = open_case();
    if (!db || source.isEmpty())
        return {};
    return layer_store::build_layer_stack(db->core(), source, full_ms);
}

// The error argument is optional and written only on failure: no_case, the storage error's own
// code, or write_failed for other standard exceptions.
bool VideoService::save_layer_edits(LayerStack& stack, const QString& source_id, QString* error)
{
    const QString source = source_id.isEmpty() ? active_source_id() : source_id;
    DatabaseManager* db = open_case();
    if (!db || source.isEmpty()) {
        if (error)
            *error = QStringLiteral("no_case");
        return false;
    }
    try {
        layer_store::persist_layer_edits(db->core(), source, stack);
        return true;
    } catch (const StorageError& e) {
        logger.warning(QStringLiteral("layer save failed: %1").arg(redact_text(e.message())));
        if (error)
            *error = e.code();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("layer save failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        if (error)
            *error = QStringLiteral("write_failed");
    }
    return false;
}

// An empty source_id is refused here rather than read as the active source, so a replayed edit
// cannot land on whichever source is active by then.
bool VideoService::edit_layers(const QString& source_id, const LayerEdit& edit, bool clips)
{
    DatabaseManager* db = open_case();
    if (!db || source_id.isEmpty())
        return false;
    LayerStack stack;
    try {
        stack = layer_store::build_layer_stack(db->core(), source_id);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("layer stack unreadable: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    if (!edit(stack))
        return false;
    if (!save_layer_edits(stack, source_id))
        return false;
    if (clips)
        emit layer_clips_changed(source_id);
    else
        emit layers_changed(source_id);
    return true;
}

bool VideoService::set_layer_order(const QString& source_id, const QStringList& layer_ids)
{
    return edit_layers(
        source_id,
        [&](LayerStack& stack) {
            stack.reorder(layer_ids); // saved and signalled even when nothing moved
            return true;
        },
        false);
}

bool VideoService::set_layer_visible(const QString& source_id, const QString& layer_id, bool visible)
{
    return edit_layers(
        source_id,
        [&](LayerStack& stack) {
            const LayerPtr layer = stack.get(layer_id);
            if (layer)
                layer->visible = visible;
            return layer != nullptr;
        },
        false);
}

bool VideoService::set_layer_name(const QString& source_id, const QString& layer_id, const QString& name)
{
    return edit_layers(
        source_id,
        [&](LayerStack& stack) {
            const LayerPtr layer = stack.get(layer_id);
            if (layer)
                layer->name = name;
            return layer != nullptr;
        },
        false);
}

bool VideoService::set_layer_clip_range(const QString& source_id, const QString& layer_id, const QString& clip_id,
                                        qint64 in_ms, qint64 out_ms)
{
    return edit_layers(
        source_id,
        [&](LayerStack& stack) {
            const LayerPtr layer = clip_layer(stack, layer_id);
            Clip* clip = layer ? find_clip(*layer, clip_id) : nullptr;
            if (!clip)
                return false;
            // Swapped ends are put in order and negatives raised to 0: 5000 and 2000 give 2000 to
            // 5000, -300 and 1000 give 0 to 1000.
            clip->in_ms = std::max<qint64>(0, std::min(in_ms, out_ms));
            clip->out_ms = std::max<qint64>(0, std::max(in_ms, out_ms));
            return true;
        },
        true);
}

bool VideoService::merge_layer_clip(const QString& source_id, const QString& layer_id, const QString& kept_id,
                                    const QString& tail_id, qint64 in_ms, qint64 out_ms)
{
    return edit_layers(
        source_id,
        [&](LayerStack& stack) {
            const LayerPtr layer = clip_layer(stack, layer_id);
            if (!layer || !find_clip(*layer, kept_id))
                return false;
            // With equal ids the removal would take the kept clip too. A tail that is already gone
            // is no error; the kept clip still gets its new range.
            if (tail_id != kept_id)
                layer->clips.removeIf([&](const Clip& c) { return c.clip_id && *c.clip_id == tail_id; });
            // Looked up again because the removal may have moved the clips in memory; the check
            // above ensures that it is found.
            Clip* kept = find_clip(*layer, kept_id);
            kept->in_ms = std::max<qint64>(0, std::min(in_ms, out_ms));
            kept->out_ms = std::max<qint64>(0, std::max(in_ms, out_ms));
            return true;
        },
        true);
}

bool VideoService::split_layer_clip(const QString& source_id, const QString& layer_id, const QString& clip_id,
                                    const QString& tail_id, qint64 at_ms)
{
    return edit_layers(
        source_id,
        [&](LayerStack& stack) {
            const LayerPtr layer = clip_layer(stack, layer_id);
            Clip* head = layer ? find_clip(*layer, clip_id) : nullptr;
            // The cut must lie strictly inside the clip, so neither half is empty: 1000 to 5000
            // can be cut at 3000, but not at 1000 or 5000.
            if (!head || tail_id.isEmpty() || !(head->in_ms < at_ms && at_ms < head->out_ms))
                return false;
            Clip tail = *head;
            tail.in_ms = at_ms;
            tail.clip_id = tail_id;
            // Set before the append, which may reallocate the list and leave head dangling.
            head->out_ms = at_ms;
            layer->clips.append(tail);
            // Restores the order by start after the append; clips with equal starts keep their
            // relative order.
            std::stable_sort(layer->clips.begin(), layer->clips.end(),
                             [](const Clip& a, const Clip& b) { return a.in_ms < b.in_ms; });
            return true;
        },
        true);
}
