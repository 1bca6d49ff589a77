#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <tuple>

class CaseConnection;

struct LayerRecord
{
    QString name{};
    QString source_ref{};
    QString icon{};
    qint64 layer_order = 0;
    bool visible = true;
    bool locked = false;
    bool muted = false;
};

// Everything that hangs off a deposition source besides its designations:
// the binding, cuts, edited sync map, overlays, audio setup, layers and
// clips. Every write is a content write.
class VideoStore
{
public:
    explicit VideoStore(CaseConnection& db) : m_db(db) {}

    using Layer = LayerRecord;

    static const QStringList& UPDATABLE_SOURCE_COLUMNS();
    static const QStringList& LAYER_COLS();
    // Not a number, or not above 0: 1.0.
    static double safe_layer_rate(const QVariant& rate);

    void add_video_source(const QString& source_id, const QString& display_name, const QString& depo_folder,
                          const QString& transcript_path, const QString& sbf_path, const QString& content_hash = {},
                          const QString& video_path = {});
    void update_video_source(const QString& source_id, const QVariantMap& values);
    void set_source_witness(const QString& source_id, const QString& witness_name);
    void delete_video_source(const QString& source_id);
    std::optional<QVariantMap> get_video_source(const QString& source_id) const;
    QVariantList get_video_sources() const;
    std::optional<QString> find_source_by_key(const QString& key) const;

    void set_snips(const QString& source_id, const QList<qint64>& times_ms);
    QList<qint64> get_snips(const QString& source_id) const;
    // What the transcript layer plays once cut (none: never cut, plays whole);
    // the whole list is replaced in one transaction.
    void set_play_spans(const QString& source_id, const QList<std::pair<qint64, qint64>>& spans);
    QList<std::pair<qint64, qint64>> get_play_spans(const QString& source_id) const;
    // (page, line, global ms) triples; a later triple for the same line wins.
    void set_sync_points(const QString& source_id, const QList<std::tuple<qint64, qint64, qint64>>& points);
    QVariantList get_sync_points(const QString& source_id) const;

    void add_media_overlay(const QString& overlay_id, const QString& source_id, const QString& label,
                           const QString& ref, qint64 start_ms, qint64 end_ms);
    // Empty `source_id` means every source.
    QVariantList get_media_overlays(const QString& source_id = {}) const;
    void update_media_overlay(const QString& overlay_id, qint64 start_ms, qint64 end_ms);
    void delete_media_overlay(const QString& overlay_id);
    void set_audio_setup(const QString& source_id, double volume, const QVariant& muted,
                         const QString& envelope_json = {});
    std::optional<QVariantMap> get_audio_setup(const QString& source_id) const;

    void add_layer(const QString& layer_id, const QString& source_id, const QString& kind, const Layer& layer = {});
    QVariantList get_layers(const QString& source_id = {}) const;
    // Just the ids, for a save's diff: no row maps are built.
    QStringList get_layer_ids(const QString& source_id) const;
    void update_layer(const QString& layer_id, const QVariantMap& values);
    void reorder_layers(const QStringList& layer_ids);
    // The layer and its clips.
    void delete_layer(const QString& layer_id);
    void add_layer_clip(const QString& clip_id, const QString& layer_id, qint64 in_ms, qint64 out_ms,
                        const QVariant& rate = 1.0, qint64 clip_order = 0, const QString& label = {},
                        const QString& ref = {});
    QVariantList get_layer_clips(const QString& layer_id = {}) const;
    QStringList get_layer_clip_ids(const QString& layer_id) const;
    // The rate is written only when given.
    void update_layer_clip(const QString& clip_id, qint64 in_ms, qint64 out_ms, const QVariant& rate = QVariant());
    void delete_layer_clip(const QString& clip_id);

private:
    // The first column of `sql`'s rows, its one parameter bound to `key`:
    // the id-only reads a layer save diffs against.
    QStringList ids_where(const char* sql, const QString& key) const;

    CaseConnection& m_db;
};
