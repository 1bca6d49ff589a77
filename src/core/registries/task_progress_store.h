#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

// What the task registry needs of the open case's storage. The storage layer
// provides one implementation over DatabaseManager / ProjectDatabase; every
// operation returns the empty value of its kind when no case is open, and
// every write commits before it returns.
class TaskProgressStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A token for the open case's connection: 0 when no case is open, and a
    // new value whenever another connection opens (also when the same case
    // is closed and opened again).
    virtual quint64 open_connection_id() const = 0;
    // (key, value) of every project_metadata row whose key starts with the
    // literal prefix (no LIKE wildcards: "_" is an underscore).
    virtual QList<QPair<QString, QString>> project_meta_with_prefix(const QString& prefix) const = 0;
    // Upserts one project_metadata row; false when it failed.
    virtual bool set_project_meta(const QString& key, const QString& value) = 0;
    // Deletes the rows in one transaction; on failure nothing is deleted and
    // error receives the database's message.
    virtual bool delete_project_meta(const QStringList& keys, QString* error) = 0;
    // The friendly name of the stored canvas object with that id (IDRegistry
    // get_model(id).friendly_name); the empty text when no row has that id.
    virtual QString object_friendly_name(const QString& object_id) const = 0;

signals:
    // Re-emitted from DatabaseManager::project_opened (the project file's path).
    void project_opened(const QString& path);
};
