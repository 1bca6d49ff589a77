#pragma once

#include "core/storage/project_database.h"

#include <QObject>
#include <QTimer>

#include <memory>

// The one object through which the program reaches persistence: owns the
// ProjectDatabase, turns its callbacks into signals and debounces the saved
// notice. The shell builds one on GLOBAL_DB_DIR() and hands it to whoever
// needs it. The stores are reached as db->objects(), db->exhibits(), ... GUI
// thread only.
class DatabaseManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int SAVE_DEBOUNCE_MS = 1500;

    // Opens the global database in `global_db_dir`. Throws StorageError
    // when it cannot.
    explicit DatabaseManager(const QString& global_db_dir, QObject* parent = nullptr);
    ~DatabaseManager() override;

    // The per-user state folder, ~/.quillharbor.
    static QString GLOBAL_DB_DIR();
    // Documents/QuillHarbor from Qt's standard locations, or empty.
    static QString qt_default_cases_dir();

    ProjectDatabase& core() { return *m_core; }

    // Frame operations of the core, with the facade's timer handling.
    // `checked`: the answer of ProjectDatabase::check_file when known.
    void open_project(const QString& path, const std::optional<ProjectDatabase::FileCheck>& checked = std::nullopt);
    bool is_damaged() const { return m_core->is_damaged(); }
    void close_project();
    void save_now();
    void close_all();
    bool save_project_copy(const QString& destination, QString* reason = nullptr);

    bool has_project() const { return m_core->has_project(); }
    bool is_read_only() const { return m_core->is_read_only(); }
    void hold_read_only() { m_core->hold_read_only(); }
    QString project_path() const { return m_core->project_path(); }
    QString get_project_dir() const { return m_core->get_project_dir(); }
    QString create_case_project(const QString& name, const QString& base_dir = {})
    {
        return m_core->create_case_project(name, base_dir);
    }
    QString get_base_cases_dir() { return m_core->get_base_cases_dir(); }
    void set_base_cases_dir(const QString& path) { m_core->set_base_cases_dir(path); }
    std::optional<QString> get_preference(const QString& key) const { return m_core->get_preference(key); }
    void set_preference(const QString& key, const QString& value) { m_core->set_preference(key, value); }
    QVariantList get_recent_projects() { return m_core->get_recent_projects(); }
    void add_recent_project(const QString& path) { m_core->add_recent_project(path); }
    void remove_recent_project(const QString& path) { m_core->remove_recent_project(path); }
    std::optional<QString> get_project_meta(const QString& key) const { return m_core->get_project_meta(key); }
    void set_project_meta(const QString& key, const QString& value) { m_core->set_project_meta(key, value); }
    void run_in_transaction(const std::function<void()>& work) { m_core->run_in_transaction(work); }

    ObjectStore& objects() { return m_core->objects(); }
    SlideStore& slides() { return m_core->slides(); }
    ExhibitStore& exhibits() { return m_core->exhibits(); }
    IdentityStore& identities() { return m_core->identities(); }
    DesignationStore& designations() { return m_core->designations(); }
    VideoStore& video() { return m_core->video(); }
    OcrStore& ocr() { return m_core->ocr(); }
    TagStore& tags() { return m_core->tags(); }

    bool save_pending() const { return m_save_timer.isActive(); }
    int save_debounce_interval() const { return m_save_timer.interval(); }

signals:
    // Emitted inside open_project, after the schema set-up, before it returns.
    void project_opened(const QString& path);
    // The case whose writes were committed; one per burst of writes.
    void project_saved(const QString& path);

private:
    void emit_saved();
    void flush_pending_for(const QString& closing_path);

    QTimer m_save_timer;
    std::unique_ptr<ProjectDatabase> m_core;
};
