/*
 * Keeps metadata rows, a connection id and object names in plain containers, so code written
 * against TaskProgressStore can run without a database file. Id 0 means no case is open: prefix
 * reads then find nothing and writes are refused.
 */
#pragma once

#include "core/registries/task_progress_store.h"

#include <QHash>
#include <QMap>

// A real, in-memory case store: project metadata rows per open case, the
// connection token, and the names of stored objects.
class MemoryProgressStore : public TaskProgressStore
{
public:
    quint64 connection = 0;
    QMap<QString, QString> meta;
    QHash<QString, QString> object_names;
    bool fail_deletes = false;
    // Counts accepted set calls only, not refused ones or deletes.
    int writes = 0;

    // Opens a case with these rows and announces it as the database does.
    void open_case(quint64 id, const QMap<QString, QString>& rows = {})
    {
        // Id and rows are in place before the signal, so a directly connected slot already reads
        // the new case.
        connection = id;
        meta = rows;
        emit project_opened(QStringLiteral("/cases/Doe v Roe/Doe v Roe.qhproj"));
    }
    void close_case()
    {
        connection = 0;
        meta.clear();
    }

    quint64 open_connection_id() const override { return connection; }
    QList<QPair<QString, QString>> project_meta_with_prefix(const QString& prefix) const override
    {
        QList<QPair<QString, QString>> out;
        if (connection == 0)
            return out;
        // QMap iterates in key order, so the result is sorted by key.
        for (auto it = meta.cbegin(); it != meta.cend(); ++it)
            if (it.key().startsWith(prefix))
                out.append({it.key(), it.value()});
        return out;
    }
    bool set_project_meta(const QString& key, const QString& value) override
    {
        if (connection == 0)
            return false;
        ++writes;
        meta.insert(key, value);
        return true;
    }
    bool delete_project_meta(const QStringList& keys, QString* error) override
    {
        // The forced failure comes before any removal, so a failed delete leaves every row.
        if (fail_deletes) {
            if (error)
                *error = QStringLiteral("attempt to write a readonly database: /cases/Doe v Roe/Doe v Roe.qhproj");
            return false;
        }
        for (const QString& k : keys)
            meta.remove(k);
        return true;
    }
    QString object_friendly_name(const QString& id) const override { return object_names.value(id); }
};
