#pragma once

#include "core/models/object_record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class CaseConnection;
class SqliteConnection;

// Canvas object rows and their extra placements on other slides.
class ObjectStore
{
public:
    explicit ObjectStore(CaseConnection& db) : m_db(db) {}

    static const QStringList& OBJECT_COLUMNS();
    static const QStringList& PLACEMENT_COLUMNS();

    // Upsert of the allowlisted columns; writes (and notifies) only on
    // change. True when a row was written.
    bool update_object(const QString& object_id, const QVariantMap& values);
    bool sync_object(const QString& object_id, const QVariantMap& values) { return update_object(object_id, values); }
    std::optional<QVariantMap> get_object(const QString& object_id) const;

    // The typed face of the same rows: a record is written as one upsert of
    // its columns (nothing when they are as stored) and read back whole.
    // The columns and the metadata text are the ones the map writes give.
    bool write_record(const ObjectRecord& record);
    std::optional<ObjectRecord> read_record(const QString& object_id) const;
    static ObjectRecord record_from_row(const QVariantMap& row);
    // The same, its metadata_json already parsed into `metadata`.
    static ObjectRecord record_from_row(const QVariantMap& row, const QVariantMap& metadata);
    static QVariantMap row_from_record(const ObjectRecord& record);
    // Top-level rows first, then the others; each group by z_index.
    QVariantList get_slide_objects(const QString& slide_id) const;
    // The same rows, in the same order, through another connection on the
    // case file (a worker's own, read-only).
    static QVariantList read_slide_objects(const SqliteConnection& conn, const QString& slide_id);
    // The same, with each row's metadata_json as stored (UTF-8) beside it,
    // in row order: a parser takes the bytes without a trip through UTF-16.
    static QVariantList read_slide_objects(const SqliteConnection& conn, const QString& slide_id,
                                           QList<QByteArray>& metadata_utf8);
    // The same rows one at a time, each with its metadata_json as stored,
    // none kept: a reader that keeps a little of each row holds one row at a
    // time, not the slide's. False stops the walk.
    static void walk_slide_objects(
        const SqliteConnection& conn, const QString& slide_id,
        const std::function<bool(const QVariantMap& row, const QByteArray& metadata_utf8)>& visit);
    // The same rows and documents one by one, as read: `counted` is told how
    // many come (read in the same transaction) before the first; `take`
    // returns false to stop the read there.
    static void read_slide_objects(const SqliteConnection& conn, const QString& slide_id,
                                   const std::function<void(qsizetype)>& counted,
                                   const std::function<bool(QVariantMap&&, QByteArray&&)>& take);
    qsizetype count_slide_objects(const QString& slide_id) const;
    // The document reference and page (from 0) of each PDF page object of
    // the slide, read without its other rows (renders asked for before the
    // slide is built); rows without a valid identity are left out.
    QList<std::pair<QString, int>> get_slide_page_refs(const QString& slide_id) const;
    QStringList get_distinct_slide_ids() const;
    QVariantList get_all_objects() const;
    QVariantList get_objects_by_type(const QString& object_type) const;
    // What a list of names needs of many objects, in one query: object_id,
    // object_type and name_fields, the JSON array [identity section,
    // top-level is_internal]. A row whose metadata is not JSON fails the
    // query (StorageError).
    QVariantList get_name_rows(const QStringList& object_ids) const;
    // Deletes the object's row and all its placements in one transaction;
    // the rows of its children are left alone.
    void delete_object(const QString& object_id);
    // Deletes every object row of the slide; the slide row, its thumbnail
    // and the placements on it stay.
    void clear_slide(const QString& slide_id);

    // True when a row was written.
    bool upsert_placement(const QString& object_id, const QString& slide_id, const QVariantMap& values);
    // object_type and metadata_json of the rows parented to `scope`, or on
    // slide `scope` without a parent (NULL or empty), except `exclude_id`.
    QVariantList rows_in_scope(const QString& scope, const QString& exclude_id = {}) const;
    std::optional<QVariantMap> get_placement(const QString& object_id, const QString& slide_id) const;
    QVariantList get_placements_for_slide(const QString& slide_id) const;
    QVariantList get_placements_for_object(const QString& object_id) const;
    void delete_placement(const QString& object_id, const QString& slide_id);
    void delete_all_placements_for_object(const QString& object_id);

    // The ids of drawings a run left unfinished (see
    // metadata_sections::is_unfinished_draft), read without a change through
    // any connection (a reader on a worker: it is a pass over every row).
    static QStringList find_unfinished_drafts(const SqliteConnection& conn);
    // Deletes the rows (and placements) of drawings a run left unfinished,
    // in one transaction on a case file being opened; their ids. `found`:
    // what find_unfinished_drafts answered for this file a moment before;
    // each is read again by its key and dropped only if still unfinished.
    // Without it every row is looked through here.
    static QStringList drop_unfinished_drafts(const SqliteConnection& conn,
                                              const std::optional<QStringList>& found = std::nullopt);

private:
    CaseConnection& m_db;
};
