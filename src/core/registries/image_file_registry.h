#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class DatabaseManager;

// Durable ids of the open case's image files ("image_file_…"), one per file
// key (case-relative when inside the case folder), minted once and stored in
// the case's image_files table. The cache follows the open case by the
// database's connection token, so a reopened or another case is read afresh.
// Without a case, ids are run-local. GUI thread only; nothing here throws.
class ImageFileRegistry
{
public:
    // The shell builds one for the print sources; tests build their own.
    ImageFileRegistry() = default;

    // The database to use; without one, context().database_manager.
    void set_database(DatabaseManager* db) { m_db = db; }

    // The durable id of the image at `path`; empty for an empty path.
    QString get_image_file_id(const QString& path);

private:
    DatabaseManager* database() const;

    QPointer<DatabaseManager> m_db;
    QHash<QString, QString> m_ids;
    quint64 m_token = 0;
};
