#pragma once

#include "core/storage/database_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A case on disk made the way the program makes one: a private folder, a
// DatabaseManager on a state folder inside it, and the project file with its
// bucket folders from create_case_project. The case is open from the start
// unless asked otherwise; everything closes and goes with the object.
class CaseOnDisk
{
public:
    enum class Open { Yes, No };

    explicit CaseOnDisk(const QString& name = QStringLiteral("Case"), Open open = Open::Yes)
    {
        if (!dir.isValid())
            return;
        manager = std::make_unique<DatabaseManager>(dir.filePath(QStringLiteral("state")));
        project_file = make_case(name);
        if (open == Open::Yes)
            manager->open_project(project_file);
    }
    ~CaseOnDisk() { close(); }
    CaseOnDisk(const CaseOnDisk&) = delete;
    CaseOnDisk& operator=(const CaseOnDisk&) = delete;

    // The folder was made and the project file exists.
    bool is_valid() const { return manager && QFileInfo(project_file).isFile(); }
    DatabaseManager& db() const { return *manager; }
    // The project file, and the case folder that holds it and its buckets.
    const QString& project() const { return project_file; }
    QString folder() const { return QFileInfo(project_file).absolutePath(); }
    // The private folder the cases and the state folder live in.
    QString root() const { return dir.path(); }
    QString root_file(const QString& relative) const { return dir.filePath(relative); }

    // Another case beside the first, not opened.
    QString make_case(const QString& name) const { return manager->create_case_project(name, dir.path()); }
    // Closes the open case and opens `other`, or the first case again.
    void reopen(const QString& other = {})
    {
        manager->close_project();
        manager->open_project(other.isEmpty() ? project_file : other);
    }
    // Closes the case and the state database; safe to call twice.
    void close()
    {
        if (manager)
            manager->close_all();
    }

private:
    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> manager;
    QString project_file;
};
