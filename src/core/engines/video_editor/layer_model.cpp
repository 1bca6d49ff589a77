/*
 * Builds, edits and stores the editor's layers and their clips. The make functions check and
 * normalise their values, and the from_dict functions go through them, so stored records meet the
 * same rules as new ones; bad input throws LayerModelError. LayerStack shares its layers by
 * pointer and writes each one's position into its order field, which also carries the sequence
 * through saving and loading. split_clip works on a bare clip list, outside the stack.
 */
#include "core/engines/video_editor/layer_model.h"

#include <QHash>
#include <QUuid>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace qh::video_editor {

const QStringList& LAYER_KINDS()
{
    // The list is made on first use and never deleted, so it stays valid even for code that runs
    // while statics are being destroyed.
    static const QStringList* kinds = new QStringList{KIND_VIDEO, KIND_AUDIO, KIND_TRANSCRIPT, KIND_MEDIA,
                                                      KIND_ANNOTATION};
    return *kinds;
}

bool is_layer_kind(const QString& kind) { return LAYER_KINDS().contains(kind); }

bool is_projection_kind(const QString& kind)
{
    // Annotation layers answer false here, and so does an unknown kind.
    return kind == KIND_VIDEO || kind == KIND_AUDIO || kind == KIND_TRANSCRIPT || kind == KIND_MEDIA;
}

namespace {

qint64 whole_ms(const QVariant& value, const char* what)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A bool would convert to 0 or 1 and pass as a time, so it is refused by type. Text that
    // parses as a number is accepted.
    if (!value.isValid() || value.isNull() || !ok || !std::isfinite(d) || value.typeId() == QMetaType::Bool)
        throw LayerModelError(std::string("clip ") + what + " is not a number");
    // Far outside any clock; refused rather than overflowing.
    if (std::fabs(d) > 9.0e15)
        throw LayerModelError(std::string("clip ") + what + " is out of range");
    // The fraction is dropped towards zero: 1999.9 becomes 1999.
    return static_cast<qint64>(std::trunc(d));
}

double checked_rate(const QVariant& value)
{
    bool ok = false;
    const double r = value.toDouble(&ok);
    if (!value.isValid() || value.isNull() || !ok || std::isnan(r))
        throw LayerModelError("clip rate is not a number");
    // NaN was refused above; this catches zero, negative and infinite rates.
    if (!(r > 0.0) || !std::isfinite(r))
        throw LayerModelError("clip rate must be > 0, got " + QString::number(r).toStdString());
    return r;
}

std::optional<QString> optional_text(const QVariant& value)
{
    // Only a missing or null value becomes none. An empty text stays present, so callers that need
    // a real reference also test for emptiness.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant from_optional(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

} // namespace

Clip Clip::make(qint64 in, qint64 out, double rate, std::optional<QString> id, const QString& label,
                std::optional<QString> ref)
{
    // Goes through the QVariant overload so that both share one set of checks. Times pass through
    // a double on the way, which holds every whole number up to the 9.0e15 limit exactly.
    return make(QVariant(in), QVariant(out), QVariant(rate), std::move(id), label, std::move(ref));
}

Clip Clip::make(const QVariant& in, const QVariant& out, const QVariant& rate, std::optional<QString> id,
                const QString& label, std::optional<QString> ref)
{
    Clip c;
    // Negatives are raised to 0 before the ends are compared: in 500 and out -50 become 0..500.
    // The result keeps 0 <= in_ms <= out_ms, and a clip of zero length is allowed.
    c.in_ms = std::max<qint64>(0, whole_ms(in, "in_ms"));
    c.out_ms = std::max<qint64>(0, whole_ms(out, "out_ms"));
    if (c.out_ms < c.in_ms)
        std::swap(c.in_ms, c.out_ms);
    c.rate = checked_rate(rate);
    c.clip_id = std::move(id);
    c.label = label;
    c.ref = std::move(ref);
    return c;
}

QVariantMap Clip::to_dict() const
{
    // An unset clip_id or ref is still written, as an invalid QVariant, which from_dict reads back
    // as unset.
    return {{QStringLiteral("in_ms"), in_ms}, {QStringLiteral("out_ms"), out_ms},
            {QStringLiteral("rate"), rate},   {QStringLiteral("clip_id"), from_optional(clip_id)},
            {QStringLiteral("label"), label}, {QStringLiteral("ref"), from_optional(ref)}};
}

Clip Clip::from_dict(const QVariantMap& record)
{
    if (!record.contains(QStringLiteral("in_ms")) || !record.contains(QStringLiteral("out_ms")))
        throw LayerModelError("clip record needs in_ms and out_ms");
    // The default rate of 1.0 stands in only for an absent key; a rate stored as null reaches
    // checked_rate and throws.
    return make(record.value(QStringLiteral("in_ms")), record.value(QStringLiteral("out_ms")),
                record.value(QStringLiteral("rate"), 1.0), optional_text(record.value(QStringLiteral("clip_id"))),
                record.value(QStringLiteral("label")).toString(), optional_text(record.value(QStringLiteral("ref"))));
}

std::shared_ptr<Layer> Layer::make(const QString& id, const QString& kind, const QString& name,
                                   std::optional<QString> source_ref, const QString& icon)
{
    // Checked before anything is built, so no layer with an unknown kind leaves this function. The
    // id is taken as given, even if empty or already in use.
    if (!is_layer_kind(kind))
        throw LayerModelError("unknown layer kind: '" + kind.toStdString() + "'");
    auto layer = std::make_shared<Layer>();
    layer->id = id;
    layer->kind = kind;
    layer->name = name;
    layer->source_ref = std::move(source_ref);
    layer->icon = icon;
    return layer;
}

Clip& Layer::add_clip(const Clip& clip)
{
    // Clips go to the end, not into time order. The returned reference points into the list and
    // may dangle after the next change to it.
    clips.append(clip);
    return clips.last();
}

bool Layer::remove_clip(const Clip& clip)
{
    // Matches by equality, so of several equal clips only the first is removed.
    const auto it = std::find(clips.begin(), clips.end(), clip);
    if (it == clips.end())
        return false;
    clips.erase(it);
    return true;
}

QVariantMap Layer::to_dict() const
{
    QVariantList clip_records;
    for (const Clip& c : clips)
        clip_records.append(c.to_dict());
    return {{QStringLiteral("id"), id},           {QStringLiteral("kind"), kind},
            {QStringLiteral("name"), name},       {QStringLiteral("source_ref"), from_optional(source_ref)},
            {QStringLiteral("icon"), icon},       {QStringLiteral("order"), order},
            {QStringLiteral("visible"), visible}, {QStringLiteral("locked"), locked},
            {QStringLiteral("muted"), muted},     {QStringLiteral("clips"), clip_records}};
}

std::shared_ptr<Layer> Layer::from_dict(const QVariantMap& record)
{
    if (!record.contains(QStringLiteral("id")) || !record.contains(QStringLiteral("kind")))
        throw LayerModelError("layer record needs id and kind");
    auto layer = make(record.value(QStringLiteral("id")).toString(), record.value(QStringLiteral("kind")).toString(),
                      record.value(QStringLiteral("name")).toString(),
                      optional_text(record.value(QStringLiteral("source_ref"))),
                      record.value(QStringLiteral("icon")).toString());
    layer->order = record.value(QStringLiteral("order"), 0).toInt();
    layer->visible = record.value(QStringLiteral("visible"), true).toBool();
    layer->locked = record.value(QStringLiteral("locked"), false).toBool();
    layer->muted = record.value(QStringLiteral("muted"), false).toBool();
    // One bad clip record throws out of the whole load; no partly filled layer is returned.
    for (const QVariant& c : record.value(QStringLiteral("clips")).toList())
        layer->clips.append(Clip::from_dict(c.toMap()));
    return layer;
}

LayerStack::LayerStack(const QList<LayerPtr>& layers)
{
    // Nulls are dropped here and in add, because the other methods use each pointer without a
    // test.
    for (const LayerPtr& l : layers)
        if (l)
            m_layers.append(l);
    // The incoming order fields decide the sequence, not the list: orders 5, 2, 2 put the second
    // layer first, then the third, then the first.
    renumber();
}

QStringList LayerStack::ids() const
{
    QStringList out;
    for (const LayerPtr& l : m_layers)
        out.append(l->id);
    return out;
}

LayerPtr LayerStack::get(const QString& layer_id) const
{
    // With duplicate ids the first layer in the stack answers, here and in remove and move.
    const int i = index_of(layer_id);
    return i < 0 ? nullptr : m_layers.at(i);
}

int LayerStack::index_of(const QString& layer_id) const
{
    for (int i = 0; i < m_layers.size(); ++i)
        if (m_layers.at(i)->id == layer_id)
            return i;
    return -1;
}

LayerPtr LayerStack::add(const LayerPtr& layer)
{
    if (!layer)
        return layer;
    // The layer's own order is overwritten, so an added layer lands at the end whatever it
    // carried. The caller's pointer and the stack share one object.
    layer->order = size();
    m_layers.append(layer);
    return layer;
}

bool LayerStack::remove(const QString& layer_id)
{
    const int i = index_of(layer_id);
    if (i < 0)
        return false;
    m_layers.removeAt(i);
    renumber();
    return true;
}

bool LayerStack::move(const QString& layer_id, int new_index)
{
    const int i = index_of(layer_id);
    if (i < 0)
        return false;
    const LayerPtr layer = m_layers.takeAt(i);
    // The target counts positions after the layer is taken out: moving A to 2 in A, B, C leaves B,
    // C, and then gives B, C, A. Out-of-range targets go to the nearer end.
    const int target = std::clamp(new_index, 0, size());
    m_layers.insert(target, layer);
    // Not renumber, which would sort by the old order values and undo the move.
    write_positions();
    return true;
}

bool LayerStack::reorder(const QStringList& layer_ids)
{
    const QStringList before = ids();
    QHash<QString, int> rank;
    for (int i = 0; i < layer_ids.size(); ++i)
        rank.insert(layer_ids.at(i), i);
    // Later duplicates keep their last position; ranks are compared, so the
    // gaps they leave do not matter.
    const int unranked = static_cast<int>(layer_ids.size()) + 1;
    std::stable_sort(m_layers.begin(), m_layers.end(), [&](const LayerPtr& a, const LayerPtr& b) {
        return rank.value(a->id, unranked) < rank.value(b->id, unranked);
    });
    write_positions();
    // Ids that match no layer have no effect, so the result reports a real change in sequence, not
    // merely that a list was given.
    return ids() != before;
}

QVariantMap LayerStack::to_dict() const
{
    QVariantList records;
    for (const LayerPtr& l : m_layers)
        records.append(l->to_dict());
    return {{QStringLiteral("layers"), records}};
}

LayerStack LayerStack::from_dict(const QVariantMap& record)
{
    QList<LayerPtr> layers;
    // A record without layers gives an empty stack. Each layer's stored order outranks its place
    // in this list, and a missing order counts as 0.
    for (const QVariant& l : record.value(QStringLiteral("layers")).toList())
        layers.append(Layer::from_dict(l.toMap()));
    return LayerStack(layers);
}

void LayerStack::renumber()
{
    // A stable sort, so layers with equal order values keep their present sequence.
    std::stable_sort(m_layers.begin(), m_layers.end(),
                     [](const LayerPtr& a, const LayerPtr& b) { return a->order < b->order; });
    write_positions();
}

void LayerStack::write_positions()
{
    // Restores the rule that a layer's order equals its index. Each change of sequence has to end
    // here, or the next renumber would bring back the old one.
    for (int i = 0; i < m_layers.size(); ++i)
        m_layers.at(i)->order = i;
}

QString new_clip_id()
{
    // The Id128 form is plain hex digits without braces or dashes, of which the first 12 are kept.
    return QStringLiteral("clip_") + QUuid::createUuid().toString(QUuid::Id128).toLower().left(12);
}

std::optional<std::pair<Clip, Clip>> split_clip(QList<Clip>& clips, qint64 at_ms, qint64 min_piece_ms)
{
    // The cut has to fall strictly inside, so one on a clip's edge splits nothing. Only the first
    // such clip is tried, even if a later one overlaps the same time.
    const auto it = std::find_if(clips.begin(), clips.end(),
                                 [at_ms](const Clip& c) { return c.in_ms < at_ms && c.out_ms > at_ms; });
    if (it == clips.end())
        return std::nullopt;
    // A minimum of 0 or less turns this test off.
    if (min_piece_ms > 0 && (at_ms - it->in_ms < min_piece_ms || it->out_ms - at_ms < min_piece_ms))
        return std::nullopt;
    Clip tail;
    tail.in_ms = at_ms;
    tail.out_ms = it->out_ms;
    tail.rate = it->rate;
    tail.label = it->label;
    tail.ref = it->ref;
    // The head keeps the old id, so whatever refers to that id now means the first piece only.
    // Splitting 0..1000 at 400 leaves it on 0..400, and 400..1000 gets the new one.
    tail.clip_id = new_clip_id();
    it->out_ms = at_ms;
    // Copied before the append, which may move the list's storage and leave the iterator dangling.
    const Clip head = *it;
    clips.append(tail);
    // Sorts the whole list by in point, so other clips may change place too. The returned pair
    // holds copies, and edits to them do not reach the list.
    std::stable_sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.in_ms < b.in_ms; });
    return std::make_pair(head, tail);
}

} // namespace qh::video_editor
