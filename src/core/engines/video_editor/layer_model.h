#pragma once

// The video editor's layer stack of one deposition source: plain values and
// operations, no widgets, no storage. Kind strings are stored dispatch keys
// and stay English.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace qh::video_editor {

inline const QString KIND_VIDEO = QStringLiteral("VIDEO");
inline const QString KIND_AUDIO = QStringLiteral("AUDIO");
inline const QString KIND_TRANSCRIPT = QStringLiteral("TRANSCRIPT");
inline const QString KIND_MEDIA = QStringLiteral("MEDIA");
inline const QString KIND_ANNOTATION = QStringLiteral("ANNOTATION");
const QStringList& LAYER_KINDS();
bool is_layer_kind(const QString& kind);
// Video, audio, transcript and media: their clips come from their owners.
bool is_projection_kind(const QString& kind);

// Refused construction: unknown kind, non-positive or non-numeric rate or time.
class LayerModelError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// A time band on a lane, whole ms on the source's clock. `make` normalises;
// later assignments (drags, trims) are the assigner's to keep ordered.
struct Clip
{
    qint64 in_ms = 0;
    qint64 out_ms = 0;
    double rate = 1.0; // stored, not applied
    std::optional<QString> clip_id;
    QString label;
    std::optional<QString> ref; // a designation id, an exhibit reference or an object id

    // Negative times become 0, a reversed pair is swapped; throws for a rate
    // of 0 or below.
    static Clip make(qint64 in, qint64 out, double rate = 1.0, std::optional<QString> id = std::nullopt,
                     const QString& label = {}, std::optional<QString> ref = std::nullopt);
    // Times as variants (fractions cut toward zero); throws for non-numbers.
    static Clip make(const QVariant& in, const QVariant& out, const QVariant& rate = 1.0,
                     std::optional<QString> id = std::nullopt, const QString& label = {},
                     std::optional<QString> ref = std::nullopt);

    qint64 duration_ms() const { return out_ms - in_ms; }
    QVariantMap to_dict() const;
    static Clip from_dict(const QVariantMap& record);

    bool operator==(const Clip& other) const = default;
};

// One timeline track. Shared by reference between the stack, its widgets and
// the service that loaded it.
struct Layer
{
    QString id;
    QString kind;
    QString name;
    std::optional<QString> source_ref;
    QString icon;
    QList<Clip> clips;
    int order = 0;
    bool visible = true;
    bool locked = false; // no band drags, no razor, no row reorder
    bool muted = false; // carried, not used

    // Throws "unknown layer kind: '<kind>'".
    static std::shared_ptr<Layer> make(const QString& id, const QString& kind, const QString& name = {},
                                       std::optional<QString> source_ref = std::nullopt, const QString& icon = {});

    Clip& add_clip(const Clip& clip);
    bool remove_clip(const Clip& clip);
    QVariantMap to_dict() const;
    static std::shared_ptr<Layer> from_dict(const QVariantMap& record);
};

using LayerPtr = std::shared_ptr<Layer>;

// The ordered layers of one source, top first; after every operation the
// orders are exactly 0 .. n-1 in list order.
class LayerStack
{
public:
    LayerStack() = default;
    // Sorted by the layers' current order (ties keep list order), renumbered.
    explicit LayerStack(const QList<LayerPtr>& layers);

    QList<LayerPtr> layers() const { return m_layers; }
    int size() const { return static_cast<int>(m_layers.size()); }
    bool empty() const { return m_layers.isEmpty(); }
    auto begin() const { return m_layers.begin(); }
    auto end() const { return m_layers.end(); }
    QStringList ids() const;

    LayerPtr get(const QString& layer_id) const;
    int index_of(const QString& layer_id) const;
    // Appended at the bottom; ids are not checked for duplicates.
    LayerPtr add(const LayerPtr& layer);
    bool remove(const QString& layer_id);
    // The index is clamped; true whenever the layer exists.
    bool move(const QString& layer_id, int new_index);
    // Arranges to the sequence: named ids first in their (last) position,
    // the others after them in their relative order, unknown ids ignored.
    // True only when the order of ids changed.
    bool reorder(const QStringList& layer_ids);

    QVariantMap to_dict() const;
    static LayerStack from_dict(const QVariantMap& record);

private:
    void renumber();
    void write_positions();

    QList<LayerPtr> m_layers;
};

// "clip_" and 12 lower-case hex digits of a random UUID; the one place a clip
// id is invented.
QString new_clip_id();

// Splits the first band strictly spanning `at_ms` in place: the head keeps its
// id and ends at the instant, the tail gets a fresh id; the list is re-sorted
// by start. Nothing when no band spans the instant or a piece would be
// shorter than `min_piece_ms`.
std::optional<std::pair<Clip, Clip>> split_clip(QList<Clip>& clips, qint64 at_ms, qint64 min_piece_ms = 0);

} // namespace qh::video_editor
