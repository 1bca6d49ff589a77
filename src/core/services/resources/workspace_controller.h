#pragma once

#include "core/storage/case_bucket.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class DatabaseManager;

// Where the open case lies: its folder, buckets and name, read live from the
// database manager's open project file; the workbench (the base cases folder
// as it was at creation) when no case is open. GUI thread.
class WorkspaceController : public QObject
{
    Q_OBJECT

public:
    // `database`: the manager whose open case this follows; without one no
    // case is open.
    explicit WorkspaceController(QString workbench = {}, QObject* parent = nullptr,
                                 DatabaseManager* database = nullptr);

    // The open case's Exhibits folder when it exists, else the workbench.
    QString get_workbench_path() const;
    std::optional<QString> get_project_dir() const;
    // Not checked or created.
    std::optional<QString> get_bucket_path(CaseBucket bucket) const;
    std::optional<QString> get_case_name() const;

private:
    std::optional<QString> project_file() const;

    QString m_workbench;
    QPointer<DatabaseManager> m_database;
};
