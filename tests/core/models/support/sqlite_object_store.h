#pragma once

#include "core/models/object_row_store.h"

#include <QSqlDatabase>
#include <QString>

// The canvas-objects store over a real SQLite file, with the project
// database's write rules: allowlisted columns, bound values, no write when
// nothing changes, commit before returning.
class SqliteObjectStore : public ObjectRowStore
{
public:
    SqliteObjectStore();
    ~SqliteObjectStore() override;

    bool open(const QString& path);
    void close();
    // Makes every write fail with SQLite's own error (PRAGMA query_only).
    void set_read_only(bool on);
    // Groups the writes made by `work` into one transaction (bulk set-up).
    template <typename Work>
    void in_one_transaction(Work&& work)
    {
        exec(QStringLiteral("BEGIN"), {});
        work();
        exec(QStringLiteral("COMMIT"), {});
    }
    // Commits that scheduled the saved notice.
    int notice_count() const { return m_notices; }
    int commit_count() const { return m_commits; }
    // Runs a statement on a second connection (what another reader sees).
    static QList<QVariantMap> read_back(const QString& path, const QString& sql, const QVariantList& values = {});

    bool is_open() const override;
    quint64 connection_token() const override { return is_open() ? m_token : 0; }
    QString project_dir() const override;
    std::optional<QVariantMap> get_object(const QString& object_id) override;
    QList<QVariantMap> get_all_objects() override;
    StoreWrite update_object(const QString& object_id, const QVariantMap& columns) override;
    StoreWrite delete_object(const QString& object_id) override;
    std::optional<QVariantMap> get_placement(const QString& object_id, const QString& slide_id) override;
    QList<QVariantMap> get_placements_for_object(const QString& object_id) override;
    StoreWrite upsert_placement(const QString& object_id, const QString& slide_id, const QVariantMap& values) override;
    StoreWrite delete_placement(const QString& object_id, const QString& slide_id) override;
    std::optional<QList<QVariantMap>> rows_in_scope(const QString& scope, const QString& exclude_id = {}) override;

private:
    QList<QVariantMap> query(const QString& sql, const QVariantList& values, bool* ok = nullptr,
                             QString* error = nullptr);
    StoreWrite exec(const QString& sql, const QVariantList& values, int* affected = nullptr);

    QString m_connection;
    QString m_path;
    quint64 m_token = 0;
    int m_notices = 0;
    int m_commits = 0;
};
