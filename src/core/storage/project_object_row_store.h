#pragma once

#include "core/models/object_row_store.h"

class ProjectDatabase;

// The object registry's row store over the project database. Errors of the
// database come back as StoreWrite::Failed (reads answer none); nothing throws.
class ProjectObjectRowStore : public ObjectRowStore
{
public:
    explicit ProjectObjectRowStore(ProjectDatabase& db) : m_db(db) {}

    bool is_open() const override;
    quint64 connection_token() const override;
    QString project_dir() const override;
    std::optional<quint64> rows_revision() const override;

    std::optional<QVariantMap> get_object(const QString& object_id) override;
    QList<QVariantMap> get_all_objects() override;
    StoreWrite update_object(const QString& object_id, const QVariantMap& columns) override;
    // The row and its placements; children's rows stay.
    StoreWrite delete_object(const QString& object_id) override;

    std::optional<QVariantMap> get_placement(const QString& object_id, const QString& slide_id) override;
    QList<QVariantMap> get_placements_for_object(const QString& object_id) override;
    StoreWrite upsert_placement(const QString& object_id, const QString& slide_id, const QVariantMap& values) override;
    StoreWrite delete_placement(const QString& object_id, const QString& slide_id) override;

    std::optional<QList<QVariantMap>> rows_in_scope(const QString& scope, const QString& exclude_id = {}) override;
    std::optional<QList<QVariantMap>> name_rows(const QStringList& object_ids) override;

private:
    ProjectDatabase& m_db;
};
