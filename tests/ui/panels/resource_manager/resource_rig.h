/*
 * Puts a case on disk behind the global app context for as long as a test needs it. The
 * constructor publishes the database and the workspace and redirects the Desktop lookup to a
 * temporary folder; the destructor withdraws all three before the members they point to are
 * destroyed. As the context is global, only one rig should live at a time.
 */
#pragma once

#include "case_on_disk.h"
#include "core/runtime/app_context.h"
#include "core/services/resources/resource_file_system.h"
#include "core/services/resources/workspace_controller.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// The case open and published as the window publishes it, with the Desktop
// at a fixture folder.
struct ResourceRig
{
    explicit ResourceRig(const QString& case_name) : disk(case_name), workspace(disk.root(), nullptr, &disk.db())
    {
        context().database_manager = &disk.db();
        context().workspace_controller = &workspace;
        // The path is copied into the lambda, so the locator does not refer back to the rig.
        resource_file_system::set_desktop_locator([path = desktop.path()] { return path; });
    }
    ~ResourceRig()
    {
        resource_file_system::set_desktop_locator({});
        context().workspace_controller = nullptr;
        context().database_manager = nullptr;
    }
    ResourceRig(const ResourceRig&) = delete;
    ResourceRig& operator=(const ResourceRig&) = delete;

    QString file(const QString& relative) const { return QDir(disk.folder()).filePath(relative); }

    // Must stay ahead of `workspace`, which is constructed from its root and database.
    CaseOnDisk disk;
    WorkspaceController workspace;
    QTemporaryDir desktop;
};
