/*
 * Stores video sources and what belongs to them in the open project's database: snips, play spans,
 * sync points, media overlays, audio settings, and layers with their clips. Methods that reach the
 * database ask require_project() first and return an empty result or do nothing without one.
 * Writers call notify_write() once their SQL has run, and those that need several statements wrap
 * them in a SqliteTransaction.
 */
#include "core/storage/video_store.h"

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/store_values.h"

#include <algorithm>
#include <cmath>

namespace {
const QStringList& layer_flags()
{
    // Allocated once and never freed, so the list stays usable while other static objects are
    // destroyed at exit.
    static const QStringList* flags = new QStringList{QStringLiteral("visible"), QStringLiteral("locked"),
                                                      QStringLiteral("muted")};
    return *flags;
}
} // namespace

const QStringList& VideoStore::UPDATABLE_SOURCE_COLUMNS()
{
    // source_id and witness_name are not in the list: the first is the key update_video_source()
    // matches on, the second is written by set_source_witness().
    static const QStringList* columns = new QStringList{
        QStringLiteral("sbf_path"),       QStringLiteral("video_path"),   QStringLiteral("depo_folder"),
        QStringLiteral("content_hash"),   QStringLiteral("display_name"), QStringLiteral("transcript_id"),
        QStringLiteral("transcript_path")};
    return *columns;
}

const QStringList& VideoStore::LAYER_COLS()
{
    // layer_id and source_id are absent, so update_layer() can neither change a layer's id nor
    // move it to another source.
    static const QStringList* columns = new QStringList{QStringLiteral("name"),    QStringLiteral("source_ref"),
                                                        QStringLiteral("icon"),    QStringLiteral("layer_order"),
                                                        QStringLiteral("visible"), QStringLiteral("locked"),
                                                        QStringLiteral("muted"),   QStringLiteral("kind")};
    return *columns;
}

double VideoStore::safe_layer_rate(const QVariant& rate)
{
    bool ok = false;
    const double value = rate.toDouble(&ok);
    // A rate must be a finite number above zero; anything else falls back. "abc", 0, -2 and
    // infinity all give 1.0, while 0.5 stays 0.5.
    if (!ok || !std::isfinite(value) || value <= 0.0)
        return 1.0;
    return value;
}

void VideoStore::add_video_source(const QString& source_id, const QString& display_name, const QString& depo_folder,
                                  const QString& transcript_path, const QString& sbf_path, const QString& content_hash,
                                  const QString& video_path)
{
    if (!m_db.require_project())
        return;
    // REPLACE removes a row that clashes on a unique key and inserts a new one, so columns not
    // listed here, witness_name among them, return to their defaults. The values follow the column
    // list, not the parameter order: video_path is the last argument but is bound sixth.
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO video_sources (source_id, display_name, depo_folder, transcript_path,"
                  " sbf_path, video_path, content_hash) VALUES (?,?,?,?,?,?,?)")
        .bind_all({source_id, display_name, depo_folder, transcript_path, sbf_path, video_path, content_hash})
        .run();
    m_db.notify_write();
}

void VideoStore::update_video_source(const QString& source_id, const QVariantMap& values)
{
    if (!m_db.require_project())
        return;
    // Keys outside the allowlist are dropped without an error. When none is left, the method
    // returns before any SQL and without announcing a write.
    const auto kept = store_values::keep_allowed(values, UPDATABLE_SOURCE_COLUMNS());
    if (kept.isEmpty())
        return;
    store_values::update_row(*m_db.project_conn(), "video_sources", {{QStringLiteral("source_id"), source_id}}, kept);
    m_db.notify_write();
}

void VideoStore::set_source_witness(const QString& source_id, const QString& witness_name)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("UPDATE video_sources SET witness_name=? WHERE source_id=?")
        .bind(1, witness_name)
        .bind(2, source_id)
        .run();
    m_db.notify_write();
}

void VideoStore::delete_video_source(const QString& source_id)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()->prepare("DELETE FROM video_sources WHERE source_id=?").bind(1, source_id).run();
    m_db.notify_write();
}

std::optional<QVariantMap> VideoStore::get_video_source(const QString& source_id) const
{
    if (!m_db.require_project())
        return std::nullopt;
    auto st = m_db.project_conn()->prepare("SELECT * FROM video_sources WHERE source_id=?");
    st.bind(1, source_id);
    if (!st.step())
        return std::nullopt;
    return st.row();
}

QVariantList VideoStore::get_video_sources() const
{
    if (!m_db.require_project())
        return {};
    return m_db.project_conn()->prepare("SELECT * FROM video_sources ORDER BY display_name, rowid").all_rows();
}

// Looks a source up in two passes: first by exact content_hash, then by display name with spaces
// and case ignored. The key "Clip 01" thus finds a source shown as "clip01". A hash match wins
// over a name, and among several matches the lowest rowid wins.
std::optional<QString> VideoStore::find_source_by_key(const QString& key) const
{
    if (!m_db.require_project())
        return std::nullopt;
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const SqliteConnection& conn = *m_db.project_conn();
    {
        auto st = conn.prepare("SELECT source_id FROM video_sources WHERE content_hash=? ORDER BY rowid LIMIT 1");
        st.bind(1, trimmed);
        if (st.step())
            return st.column(0).toString();
    }
    // Removes only the plain space character, so tabs or dashes inside a name still count.
    auto fold = [](QString text) { return text.remove(QLatin1Char(' ')).toLower(); };
    const QString wanted = fold(trimmed);
    auto st = conn.prepare("SELECT source_id, display_name FROM video_sources ORDER BY rowid");
    while (st.step()) {
        const QString name = fold(st.column(1).toString());
        if (!name.isEmpty() && name == wanted)
            return st.column(0).toString();
    }
    return std::nullopt;
}

// Replaces the source's whole set; an empty list just clears it. The delete and the inserts share
// one transaction, so a failed insert brings the old snips back.
void VideoStore::set_snips(const QString& source_id, const QList<qint64>& times_ms)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    conn.prepare("DELETE FROM video_snips WHERE source_id=?").bind(1, source_id).run();
    // Declared after tx and so destroyed before it: when a bind or run throws, the statement is
    // let go before the rollback.
    auto insert = conn.prepare("INSERT OR IGNORE INTO video_snips (source_id, ms) VALUES (?,?)");
    for (qint64 ms : times_ms) {
        insert.bind(1, source_id).bind(2, ms);
        insert.run();
        // SQLite refuses new bindings on a statement that has been stepped and not reset. reset()
        // also clears the bindings, which is why source_id is bound again on each turn.
        insert.reset();
    }
    tx.commit();
    m_db.notify_write();
}

void VideoStore::set_play_spans(const QString& source_id, const QList<std::pair<qint64, qint64>>& spans)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    conn.prepare("DELETE FROM transcript_play_spans WHERE source_id=?").bind(1, source_id).run();
    auto insert = conn.prepare(
        "INSERT OR REPLACE INTO transcript_play_spans (source_id, start_ms, end_ms) VALUES (?,?,?)");
    for (const auto& [start, end] : spans) {
        // A span given backwards is turned round: (5000, 2000) is stored as start 2000, end 5000.
        insert.bind(1, source_id).bind(2, std::min(start, end)).bind(3, std::max(start, end));
        insert.run();
        insert.reset();
    }
    tx.commit();
    m_db.notify_write();
}

// Spans come back by start time, not in the order they were saved.
QList<std::pair<qint64, qint64>> VideoStore::get_play_spans(const QString& source_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare(
        "SELECT start_ms, end_ms FROM transcript_play_spans WHERE source_id=? ORDER BY start_ms");
    st.bind(1, source_id);
    QList<std::pair<qint64, qint64>> out;
    while (st.step())
        out.append({st.column(0).toLongLong(), st.column(1).toLongLong()});
    return out;
}

QList<qint64> VideoStore::get_snips(const QString& source_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare("SELECT ms FROM video_snips WHERE source_id=? ORDER BY ms");
    st.bind(1, source_id);
    QList<qint64> out;
    while (st.step())
        out.append(st.column(0).toLongLong());
    return out;
}

void VideoStore::set_sync_points(const QString& source_id, const QList<std::tuple<qint64, qint64, qint64>>& points)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    conn.prepare("DELETE FROM sync_points WHERE source_id=?").bind(1, source_id).run();
    auto insert = conn.prepare(
        "INSERT OR REPLACE INTO sync_points (source_id, page, line, global_ms) VALUES (?,?,?,?)");
    for (const auto& [page, line, ms] : points) {
        // The order page, line, time must match the placeholders after source_id; swapping two
        // would raise no error, since all three are bound as integers.
        insert.bind_all({source_id, page, line, ms});
        insert.run();
        insert.reset();
    }
    tx.commit();
    m_db.notify_write();
}

QVariantList VideoStore::get_sync_points(const QString& source_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare(
        "SELECT page, line, global_ms FROM sync_points WHERE source_id=? ORDER BY page, line");
    st.bind(1, source_id);
    return st.all_rows();
}

void VideoStore::add_media_overlay(const QString& overlay_id, const QString& source_id, const QString& label,
                                   const QString& ref, qint64 start_ms, qint64 end_ms)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO media_overlays (overlay_id, source_id, label, ref, start_ms, end_ms)"
                  " VALUES (?,?,?,?,?,?)")
        .bind_all({overlay_id, source_id, label, ref, start_ms, end_ms})
        .run();
    m_db.notify_write();
}

QVariantList VideoStore::get_media_overlays(const QString& source_id) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    // An empty source_id means the overlays of every source. rowid settles the order between equal
    // start times.
    if (source_id.isEmpty())
        return conn.prepare("SELECT * FROM media_overlays ORDER BY start_ms, rowid").all_rows();
    auto st = conn.prepare("SELECT * FROM media_overlays WHERE source_id=? ORDER BY start_ms, rowid");
    st.bind(1, source_id);
    return st.all_rows();
}

void VideoStore::update_media_overlay(const QString& overlay_id, qint64 start_ms, qint64 end_ms)
{
    if (!m_db.require_project())
        return;
    // Only the two times change. They are sorted first, so (9000, 4000) is stored as 4000 to 9000;
    // an unknown overlay_id changes nothing.
    m_db.project_conn()
        ->prepare("UPDATE media_overlays SET start_ms=?, end_ms=? WHERE overlay_id=?")
        .bind_all({std::min(start_ms, end_ms), std::max(start_ms, end_ms), overlay_id})
        .run();
    m_db.notify_write();
}

void VideoStore::delete_media_overlay(const QString& overlay_id)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()->prepare("DELETE FROM media_overlays WHERE overlay_id=?").bind(1, overlay_id).run();
    m_db.notify_write();
}

void VideoStore::set_audio_setup(const QString& source_id, double volume, const QVariant& muted,
                                 const QString& envelope_json)
{
    if (!m_db.require_project())
        return;
    // The row is written whole, so all three settings must be passed each time. flag() lets muted
    // be a bool, a number or text such as "off", which is stored as 0.
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO audio_setup (source_id, volume, muted, envelope_json) VALUES (?,?,?,?)")
        .bind_all({source_id, volume, store_values::flag(muted),
                   envelope_json.isNull() ? QString(QLatin1String("")) : envelope_json})
        .run();
    m_db.notify_write();
}

std::optional<QVariantMap> VideoStore::get_audio_setup(const QString& source_id) const
{
    if (!m_db.require_project())
        return std::nullopt;
    auto st = m_db.project_conn()->prepare(
        "SELECT source_id, volume, muted, envelope_json FROM audio_setup WHERE source_id=?");
    st.bind(1, source_id);
    if (!st.step())
        return std::nullopt;
    // The value types are settled here for the caller: volume is a double even if SQLite returned
    // an integer, muted is a bool, and envelope_json is a string even when the column is NULL.
    QVariantMap row = st.row();
    row[QStringLiteral("volume")] = row.value(QStringLiteral("volume")).toDouble();
    row[QStringLiteral("muted")] = row.value(QStringLiteral("muted")).toLongLong() != 0;
    row[QStringLiteral("envelope_json")] = row.value(QStringLiteral("envelope_json")).toString();
    return row;
}

void VideoStore::add_layer(const QString& layer_id, const QString& source_id, const QString& kind, const Layer& l)
{
    if (!m_db.require_project())
        return;
    // The flags are bound as 1 or 0, the form get_layers() turns back into booleans. The ten
    // values must stay in step with the ten columns.
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO video_layers (layer_id, source_id, kind, name, source_ref, icon, layer_order,"
                  " visible, locked, muted) VALUES (?,?,?,?,?,?,?,?,?,?)")
        .bind_all({layer_id, source_id, kind, l.name, l.source_ref, l.icon, l.layer_order, l.visible ? 1 : 0,
                   l.locked ? 1 : 0, l.muted ? 1 : 0})
        .run();
    m_db.notify_write();
}

QVariantList VideoStore::get_layers(const QString& source_id) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    QVariantList rows;
    if (source_id.isEmpty()) {
        rows = conn.prepare("SELECT * FROM video_layers ORDER BY layer_order, rowid").all_rows();
    } else {
        auto st = conn.prepare("SELECT * FROM video_layers WHERE source_id=? ORDER BY layer_order, rowid");
        st.bind(1, source_id);
        rows = st.all_rows();
    }
    for (QVariant& v : rows)
        v = store_values::with_bool_columns(v.toMap(), layer_flags());
    return rows;
}

void VideoStore::update_layer(const QString& layer_id, const QVariantMap& values)
{
    if (!m_db.require_project())
        return;
    auto kept = store_values::keep_allowed(values, LAYER_COLS());
    if (kept.isEmpty())
        return;
    // Flags and layer_order are made integers before they are bound. Text such as "true" would
    // otherwise be bound as TEXT, and with_bool_columns() would read it back as false, since it
    // converts through toLongLong(). Non-numeric text for layer_order becomes 0.
    for (auto& entry : kept) {
        if (layer_flags().contains(entry.first))
            entry.second = store_values::flag(entry.second);
        else if (entry.first == QLatin1String("layer_order"))
            entry.second = entry.second.toLongLong();
    }
    store_values::update_row(*m_db.project_conn(), "video_layers", {{QStringLiteral("layer_id"), layer_id}}, kept);
    m_db.notify_write();
}

// A layer's place in the list becomes its layer_order: with ids b, a, layer b gets 0 and a gets 1.
// Layers not listed keep their old number and may tie with a listed one, where get_layers() falls
// back to rowid. A repeated id ends with its last place.
void VideoStore::reorder_layers(const QStringList& layer_ids)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    auto st = conn.prepare("UPDATE video_layers SET layer_order=? WHERE layer_id=?");
    for (int i = 0; i < layer_ids.size(); ++i) {
        st.bind(1, i).bind(2, layer_ids.at(i));
        st.run();
        st.reset();
    }
    tx.commit();
    m_db.notify_write();
}

void VideoStore::delete_layer(const QString& layer_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    // Clips go before their layer, and both in one transaction, so no clip is left pointing at a
    // deleted layer when a step fails.
    conn.prepare("DELETE FROM layer_clips WHERE layer_id=?").bind(1, layer_id).run();
    conn.prepare("DELETE FROM video_layers WHERE layer_id=?").bind(1, layer_id).run();
    tx.commit();
    m_db.notify_write();
}

void VideoStore::add_layer_clip(const QString& clip_id, const QString& layer_id, qint64 in_ms, qint64 out_ms,
                                const QVariant& rate, qint64 clip_order, const QString& label, const QString& ref)
{
    if (!m_db.require_project())
        return;
    // In and out are sorted and the rate is checked before storing: in 8000, out 3000 and rate 0
    // are stored as 3000, 8000 and 1.0. A null label or ref is replaced by an empty string.
    m_db.project_conn()
        ->prepare("INSERT OR REPLACE INTO layer_clips (clip_id, layer_id, in_ms, out_ms, rate, clip_order, label, ref)"
                  " VALUES (?,?,?,?,?,?,?,?)")
        .bind_all({clip_id, layer_id, std::min(in_ms, out_ms), std::max(in_ms, out_ms), safe_layer_rate(rate),
                   clip_order, label.isNull() ? QString(QLatin1String("")) : label,
                   ref.isNull() ? QString(QLatin1String("")) : ref})
        .run();
    m_db.notify_write();
}

// sql must have one placeholder, for key, and the wanted id as its first column.
QStringList VideoStore::ids_where(const char* sql, const QString& key) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare(sql);
    st.bind(1, key);
    QStringList out;
    // column_text() points into SQLite's memory until the next step, so each id is copied into a
    // QString at once.
    while (st.step())
        out << QString::fromUtf8(st.column_text(0));
    return out;
}

// Unlike in get_layers(), an empty source_id is matched as it is and does not mean every source.
// The query has no ORDER BY, so the order of the ids must not be relied on.
QStringList VideoStore::get_layer_ids(const QString& source_id) const
{
    return ids_where("SELECT layer_id FROM video_layers WHERE source_id=?", source_id);
}

QStringList VideoStore::get_layer_clip_ids(const QString& layer_id) const
{
    return ids_where("SELECT clip_id FROM layer_clips WHERE layer_id=?", layer_id);
}

QVariantList VideoStore::get_layer_clips(const QString& layer_id) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    // An empty layer_id means the clips of every layer. They are sorted by clip_order first, so
    // clips of different layers can come mixed.
    if (layer_id.isEmpty())
        return conn.prepare("SELECT * FROM layer_clips ORDER BY clip_order, in_ms, rowid").all_rows();
    auto st = conn.prepare("SELECT * FROM layer_clips WHERE layer_id=? ORDER BY clip_order, in_ms, rowid");
    st.bind(1, layer_id);
    return st.all_rows();
}

void VideoStore::update_layer_clip(const QString& clip_id, qint64 in_ms, qint64 out_ms, const QVariant& rate)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    // A missing rate keeps the stored one, while a given but unusable rate is not ignored: 0
    // writes 1.0. Order, label and ref stay untouched either way.
    if (rate.isValid() && !rate.isNull()) {
        conn.prepare("UPDATE layer_clips SET in_ms=?, out_ms=?, rate=? WHERE clip_id=?")
            .bind_all({std::min(in_ms, out_ms), std::max(in_ms, out_ms), safe_layer_rate(rate), clip_id})
            .run();
    } else {
        conn.prepare("UPDATE layer_clips SET in_ms=?, out_ms=? WHERE clip_id=?")
            .bind_all({std::min(in_ms, out_ms), std::max(in_ms, out_ms), clip_id})
            .run();
    }
    m_db.notify_write();
}

void VideoStore::delete_layer_clip(const QString& clip_id)
{
    if (!m_db.require_project())
        return;
    // The remaining clips keep their clip_order; a gap does not disturb the sorting in
    // get_layer_clips().
    m_db.project_conn()->prepare("DELETE FROM layer_clips WHERE clip_id=?").bind(1, clip_id).run();
    m_db.notify_write();
}
