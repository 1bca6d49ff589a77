#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class DatabaseManager;

// Writes new case project files and scratch canvases to disk; never opens
// them (opening is the main window's case switch). GUI thread only.
class ProjectManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* QUICK_CANVAS_NAME = "QuickCanvas";
    static constexpr const char* QUICK_CANVAS_LABEL = "Quick Canvas";

    // `database` holds the preferences and the recent cases; null leaves
    // them out (the shipped base folder, no recent cases).
    explicit ProjectManager(DatabaseManager* database, QObject* parent = nullptr);

    DatabaseManager* database() const;

    // Creates the case folder tree and a project file seeded with case_name,
    // created_at and the non-empty `metadata` rows; returns the file path.
    // Throws StorageError("invalid_argument", "Case name cannot be empty.")
    // and StorageError for file-system or SQLite failures.
    QString create_project(const QString& case_name, const QString& base_dir = {}, const QVariantMap& metadata = {});
    // Adds the non-empty rows to an existing, not yet opened project file.
    void set_project_metadata(const QString& project_path, const QVariantMap& metadata);
    // A scratch canvas's project file: with `reuse`, the newest one; else an
    // untouched one reclaimed, or a new one.
    QString create_quick_canvas(bool reuse = false);
    QVariantList get_recent_projects();
    void remove_recent_project(const QString& path);
    QString get_default_base_dir();

    // ~/.quillharbor/scratch
    static QString scratch_dir();

    QStringList quick_canvas_cases() const;
    QString latest_quick_canvas() const;
    static bool is_untouched(const QString& project_path);
    QString reclaimable_quick_canvas() const;
    QString next_quick_canvas_name() const;
    void migrate_legacy_quick_canvas();

signals:
    void project_created(const QString& path);

private:
    static void upsert_metadata(const QString& project_path, const QVariantMap& rows);

    QPointer<DatabaseManager> m_database;
};
