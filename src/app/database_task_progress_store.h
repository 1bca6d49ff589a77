#pragma once

#include "core/registries/task_progress_store.h"

#include <QPointer>

class DatabaseManager;
class MatrixSlideObjects;

// The task registry's view of the open case, over the database manager.
class DatabaseTaskProgressStore : public TaskProgressStore
{
    Q_OBJECT
public:
    // `objects` names the objects whose tasks are shown.
    explicit DatabaseTaskProgressStore(DatabaseManager* db, MatrixSlideObjects* objects, QObject* parent = nullptr);

    quint64 open_connection_id() const override;
    QList<QPair<QString, QString>> project_meta_with_prefix(const QString& prefix) const override;
    bool set_project_meta(const QString& key, const QString& value) override;
    bool delete_project_meta(const QStringList& keys, QString* error) override;
    QString object_friendly_name(const QString& object_id) const override;

private:
    DatabaseManager* m_db;
    QPointer<MatrixSlideObjects> m_objects;
};
