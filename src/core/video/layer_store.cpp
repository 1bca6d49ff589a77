/*
 * Builds the layer stack of a source from the project database and writes an edited stack back.
 * adapt_legacy makes the built-in layers from the source length, the designations and the media
 * overlays; build_layer_stack lays the stored layer rows over them and adds the remaining rows as
 * layers of their own. persist_layer_edits goes the other way through write_stack. Unusable rows
 * are skipped one by one, so the rest of the stack still loads.
 */
#include "core/video/layer_store.h"

#include "core/diagnostics/logger.h"
#include "core/storage/designation_store.h"
#include "core/storage/project_database.h"
#include "core/storage/video_store.h"

#include <QSet>

using namespace qh::video_editor;

namespace layer_store {

namespace {

Logger& logger = get_logger("core.video.layer_store");

// The suffix is added to the source id to form the layer id, so source s1 has s1:video.
// build_layer_stack matches stored rows by that id, so a changed suffix would cut the link to rows
// already saved.
struct Projection
{
    const QString& kind;
    const char* suffix;
    const char* name;
    const char* icon;
};

// adapt_legacy picks entries by position: 0 and 1 span the full length, 2 takes designations and 3
// takes overlays.
const Projection PROJECTIONS[] = {{KIND_VIDEO, ":video", "Video", "film"},
                                  {KIND_AUDIO, ":audio", "Audio", "speaker"},
                                  {KIND_TRANSCRIPT, ":transcript", "Transcript", "transcript_page"},
                                  {KIND_MEDIA, ":media", "Media", "monitor"}};

std::optional<QString> text_or_none(const QVariant& v)
{
    const QString s = v.toString();
    if (v.isNull() || s.isEmpty())
        return std::nullopt;
    return s;
}

// Clip::make reports values it refuses by throwing LayerModelError; the catch limits the loss to
// one clip. An empty id is passed on as none.
std::optional<Clip> clip_from_row(const QVariantMap& row)
{
    const QString id = row.value(QStringLiteral("clip_id")).toString();
    try {
        // A stored rate that cannot be used reads as 1.0.
        return Clip::make(row.value(QStringLiteral("in_ms")), row.value(QStringLiteral("out_ms")),
                          VideoStore::safe_layer_rate(row.value(QStringLiteral("rate"))), text_or_none(id),
                          row.value(QStringLiteral("label")).toString(),
                          text_or_none(row.value(QStringLiteral("ref"))));
    } catch (const LayerModelError& e) {
        logger.warning(
            QStringLiteral("layer_store: skipping unreadable clip %1: %2").arg(id, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

QList<Clip> stored_clips(ProjectDatabase& db, const QString& layer_id)
{
    QList<Clip> out;
    for (const QVariant& v : db.video().get_layer_clips(layer_id))
        if (auto clip = clip_from_row(v.toMap()))
            out.append(*clip);
    return out;
}

// A row without an id or with an unknown kind gives a null pointer, which build_layer_stack leaves
// out. Missing flags read as visible, unlocked and unmuted.
LayerPtr layer_from_row(ProjectDatabase& db, const QVariantMap& row)
{
    const QString id = row.value(QStringLiteral("layer_id")).toString();
    const QString kind = row.value(QStringLiteral("kind")).toString();
    if (id.isEmpty() || !is_layer_kind(kind)) {
        logger.warning(QStringLiteral("layer_store: skipping layer %1 with unknown kind '%2'").arg(id, kind));
        return nullptr;
    }
    auto layer = Layer::make(id, kind, row.value(QStringLiteral("name")).toString(),
                             text_or_none(row.value(QStringLiteral("source_ref"))),
                             row.value(QStringLiteral("icon")).toString());
    layer->clips = stored_clips(db, id);
    layer->order = row.value(QStringLiteral("layer_order")).toInt();
    layer->visible = row.value(QStringLiteral("visible"), true).toBool();
    layer->locked = row.value(QStringLiteral("locked")).toBool();
    layer->muted = row.value(QStringLiteral("muted")).toBool();
    return layer;
}

// Rows whose times are missing are skipped; the model orders the rest.
std::optional<Clip> projected_clip(const QVariantMap& row, const QString& id_key, bool with_ref)
{
    const QVariant start = row.value(QStringLiteral("start_ms"));
    const QVariant end = row.value(QStringLiteral("end_ms"));
    if (start.isNull() || end.isNull())
        return std::nullopt;
    try {
        return Clip::make(start, end, 1.0, text_or_none(row.value(id_key)),
                          row.value(QStringLiteral("label")).toString(),
                          with_ref ? text_or_none(row.value(QStringLiteral("ref"))) : std::nullopt);
    } catch (const LayerModelError& e) {
        logger.warning(QStringLiteral("layer_store: skipping unreadable clip %1: %2")
                           .arg(row.value(id_key).toString(), QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

bool storable(const Layer& layer)
{
    if (layer.id.isEmpty() || !is_layer_kind(layer.kind)) {
        logger.warning(QStringLiteral("layer_store: not storing layer %1 of kind '%2'").arg(layer.id, layer.kind));
        return false;
    }
    return true;
}

// An empty window is allowed and a reversed one is not: 500..500 is stored, 500..400 is refused.
bool storable(const Layer& layer, const Clip& clip)
{
    if (clip.in_ms < 0 || clip.out_ms < clip.in_ms) {
        logger.warning(QStringLiteral("layer_store: not storing clip %1 of layer %2: window %3..%4")
                           .arg(clip.clip_id.value_or(QString()), layer.id)
                           .arg(clip.in_ms)
                           .arg(clip.out_ms));
        return false;
    }
    return true;
}

void write_layer_row(ProjectDatabase& db, const QString& source_id, const Layer& layer)
{
    VideoStore::Layer record;
    record.name = layer.name;
    record.source_ref = layer.source_ref.value_or(QString());
    record.icon = layer.icon;
    record.layer_order = layer.order;
    record.visible = layer.visible;
    record.locked = layer.locked;
    record.muted = layer.muted;
    db.video().add_layer(layer.id, source_id, layer.kind, record);
}

// Makes the table match the layer: writes its clips, then deletes stored ids the layer no longer
// holds. New ids go into the caller's clips. The list index is the stored order, so a refused clip
// leaves a gap: of three clips with the middle one refused, the others get 0 and 2.
void write_clips(ProjectDatabase& db, Layer& layer)
{
    const QStringList stored = db.video().get_layer_clip_ids(layer.id);
    QSet<QString> kept;
    for (int i = 0; i < layer.clips.size(); ++i) {
        Clip& clip = layer.clips[i];
        if (!clip.clip_id || clip.clip_id->isEmpty())
            clip.clip_id = new_clip_id(); // later saves update this row
        // Noted before the check, so a clip that is refused keeps the row it already has instead
        // of being deleted below.
        kept.insert(*clip.clip_id);
        if (!storable(layer, clip))
            continue;
        db.video().add_layer_clip(*clip.clip_id, layer.id, clip.in_ms, clip.out_ms, clip.rate, i, clip.label,
                                  clip.ref.value_or(QString()));
    }
    for (const QString& id : stored)
        if (!kept.contains(id))
            db.video().delete_layer_clip(id);
}

// Does nothing without an open project. The writes and deletions share one transaction, so that a
// failure does not leave a stack half written. With every_kind false, layers of a projection kind
// get their row but not their clips, which adapt_legacy reads from other tables.
void write_stack(ProjectDatabase& db, const QString& source_id, LayerStack& stack, bool every_kind)
{
    if (!db.require_project())
        return;
    db.run_in_transaction([&] {
        QSet<QString> kept;
        for (const LayerPtr& layer : stack) {
            // As with clips, a layer that cannot be stored still counts as present, so its old row
            // is not deleted.
            kept.insert(layer->id);
            if (!storable(*layer))
                continue;
            write_layer_row(db, source_id, *layer);
            if (every_kind || !is_projection_kind(layer->kind))
                write_clips(db, *layer);
        }
        for (const QString& id : db.video().get_layer_ids(source_id))
            if (!kept.contains(id))
                db.video().delete_layer(id);
    });
}

} // namespace

// A missing, zero or negative length still gives the video and audio layers, but without clips.
// The media layer is added only when the source has overlays; the transcript layer is there even
// when empty.
LayerStack adapt_legacy(ProjectDatabase& db, const QString& source_id, std::optional<qint64> full_ms)
{
    LayerStack stack;
    const auto make = [&](const Projection& p) {
        return Layer::make(source_id + QLatin1String(p.suffix), p.kind, QLatin1String(p.name), source_id,
                           QLatin1String(p.icon));
    };
    const qint64 length = full_ms.value_or(0);
    for (int i = 0; i < 2; ++i) {
        LayerPtr layer = make(PROJECTIONS[i]);
        if (length > 0)
            layer->clips.append(Clip::make(0, length));
        stack.add(layer);
    }
    LayerPtr transcript = make(PROJECTIONS[2]);
    for (const QVariant& v : db.designations().get_designations(source_id))
        if (auto clip = projected_clip(v.toMap(), QStringLiteral("designation_id"), false))
            transcript->clips.append(*clip);
    stack.add(transcript);

    const QVariantList overlays = db.video().get_media_overlays(source_id);
    if (!overlays.isEmpty()) {
        LayerPtr media = make(PROJECTIONS[3]);
        for (const QVariant& v : overlays)
            if (auto clip = projected_clip(v.toMap(), QStringLiteral("overlay_id"), true))
                media->clips.append(*clip);
        stack.add(media);
    }
    return stack;
}

LayerStack build_layer_stack(ProjectDatabase& db, const QString& source_id, std::optional<qint64> full_ms)
{
    const LayerStack projected = adapt_legacy(db, source_id, full_ms);
    QList<LayerPtr> collected = projected.layers();
    QSet<QString> projected_ids;
    for (const LayerPtr& l : collected)
        projected_ids.insert(l->id);

    const QVariantList rows = db.video().get_layers(source_id);
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        // The stored row changes the layer through its pointer, and collected holds the same
        // pointers, so the edits show up there. An empty stored name or icon leaves the built-in
        // one.
        LayerPtr layer = projected.get(row.value(QStringLiteral("layer_id")).toString());
        if (!layer)
            continue;
        const QString name = row.value(QStringLiteral("name")).toString();
        const QString icon = row.value(QStringLiteral("icon")).toString();
        if (!name.isEmpty())
            layer->name = name;
        if (!icon.isEmpty())
            layer->icon = icon;
        layer->order = row.value(QStringLiteral("layer_order")).toInt();
        layer->visible = row.value(QStringLiteral("visible"), true).toBool();
        layer->locked = row.value(QStringLiteral("locked")).toBool();
        layer->muted = row.value(QStringLiteral("muted")).toBool();
    }
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        // Rows handled in the first pass are skipped, or their layers would appear twice.
        if (projected_ids.contains(row.value(QStringLiteral("layer_id")).toString()))
            continue;
        if (LayerPtr layer = layer_from_row(db, row))
            collected.append(layer);
    }
    return LayerStack(collected);
}

// Passes false for every_kind, so edits to clips in projected layers are not written here, while
// their name, order and flags are.
void persist_layer_edits(ProjectDatabase& db, const QString& source_id, LayerStack& stack)
{
    write_stack(db, source_id, stack, false);
}

} // namespace layer_store
