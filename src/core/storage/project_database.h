#pragma once

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ObjectStore;
class SlideStore;
class ExhibitStore;
class IdentityStore;
class DesignationStore;
class VideoStore;
class OcrStore;
class TagStore;

// The persistence core: the per-user global database (preferences, recent
// cases) and the open case's project file, with every store on it. Free of
// Qt widgets and signals; the DatabaseManager facade turns the callbacks into
// signals. GUI thread only. SQLite failures surface as StorageError.
class ProjectDatabase final : public CaseConnection
{
public:
    struct Callbacks
    {
        std::function<void()> on_write;
        std::function<void(const QString&)> on_opened;
        std::function<void()> on_saved;
        // Called with the case path right before an open case is closed.
        std::function<void(const QString&)> on_closing;
        // Names the default cases folder; empty means no value.
        std::function<QString()> default_cases_dir_provider;
    };

    static constexpr const char* GLOBAL_DB_NAME = "quillharbor_db.sqlite";
    static constexpr const char* BASE_CASES_PREF = "base_cases_dir";
    static constexpr const char* PROJECT_SUFFIX = ".qhproj";

    explicit ProjectDatabase(const QString& global_db_dir, Callbacks callbacks = {});
    ~ProjectDatabase();
    ProjectDatabase(const ProjectDatabase&) = delete;
    ProjectDatabase& operator=(const ProjectDatabase&) = delete;

    // The open case's connection, or nullptr when no case is open.
    const SqliteConnection* project_conn() const override;
    // The global connection, or nullptr after close_all.
    const SqliteConnection* global_conn() const;
    // Absolute path of the open case file, or empty.
    QString project_path() const { return m_project_path; }
    bool has_project() const override { return m_project.is_open(); }

    void notify_write() override;
    // False (with a debug line) when no case is open.
    bool require_project() const override;

    // What a file handed to open_project is, told without changing it.
    // Empty: no byte in the file nor in a journal beside it.
    enum class CaseFileKind { Case, Empty, Foreign, Unreadable };

    // Closes any open case, then opens `path`. Throws StorageError
    // "not_found" ("Project file not found: <path>"), "empty" (a file of no
    // bytes: no case is set up in it), "not_a_case" (another
    // program's database), "unreadable" (no whole SQLite database: cut short,
    // damaged or not one at all), "read_only" (a read-only case that could
    // not be read) or "sqlite"; a file refused is left byte for byte as it
    // was. A file or folder we cannot write opens read-only: is_read_only()
    // tells, and every write then fails. A file found damaged anywhere
    // (`checked`, or checked here when not given) is held read-only before
    // anything is written to it: no set-up, no journal change, no row.
    struct FileCheck;
    void open_project(const QString& path, const std::optional<FileCheck>& checked = std::nullopt);
    bool is_read_only() const override { return m_project.is_open() && m_read_only; }
    // The open case's file failed the structure check when it was opened.
    bool is_damaged() const { return m_project.is_open() && m_damaged; }
    // The whole-file read before an open, through connections of its own
    // (any thread; nothing is created beside the file): `damaged` when any
    // page of the case file at `path` fails SQLite's structure check (a file
    // that cannot be read at all counts) and, when it is not, the drawings a
    // run left unfinished in it (`drafts` unset: not read). Setting `stop`
    // from another thread ends the read early; its answer is then of no use.
    struct FileCheck
    {
        bool damaged = true;
        std::optional<QStringList> drafts;
    };
    static FileCheck check_file(const QString& path, const std::atomic_bool* stop = nullptr);
    // From now until it closes, the open case takes no write (its content
    // could not all be read, so an edit would land in a file it does not
    // show whole); is_read_only() then answers true.
    void hold_read_only();
    // Whether `path` is empty (a case may be made in it) or a database of
    // this program; never changes it.
    static bool is_case_file(const QString& path);
    static CaseFileKind inspect_case_file(const QString& path);
    void close_project();
    void close_all();
    QString get_project_dir() const override;
    void save_now();

    // Writes a consistent copy of the open case to `destination`, never
    // replacing an existing file and never leaving a partial one. `reason`
    // receives "no_project", "destination_exists" or "io" on failure.
    bool save_project_copy(const QString& destination, QString* reason = nullptr);

    // Makes base/safe-name with its buckets and a case file (left untouched
    // when present); returns the file's path. Opens nothing.
    QString create_case_project(const QString& case_name, const QString& base_dir = {});
    QString get_base_cases_dir();
    void set_base_cases_dir(const QString& path);

    std::optional<QString> get_preference(const QString& key) const;
    void set_preference(const QString& key, const QString& value);

    QVariantList get_recent_projects();
    void add_recent_project(const QString& path);
    void remove_recent_project(const QString& path);

    std::optional<QString> get_project_meta(const QString& key) const;
    void set_project_meta(const QString& key, const QString& value);
    // (key, value) of the rows whose key starts with `prefix` taken literally.
    QList<QPair<QString, QString>> project_meta_with_prefix(const QString& prefix) const;
    // Deletes the rows in one transaction; false (nothing deleted, `error`
    // set) on failure or with no case open.
    bool delete_project_meta(const QStringList& keys, QString* error = nullptr);

    // 0 while no case is open; a new value for every connection opened.
    quint64 connection_token() const { return m_project.is_open() ? m_connection_token : 0; }
    // Moves whenever a canvas object or placement row is inserted, changed or
    // deleted through this connection (rolled-back changes count too), so a
    // reader can tell that rows it holds are still what is stored.
    quint64 object_rows_revision() const { return m_object_rows_revision; }
    // The per-user state folder holding the global database.
    QString global_dir() const { return m_global_db_dir; }

    // Runs `work` in one transaction on the case file: the store calls it
    // makes join it and commit together, or not at all when it throws.
    void run_in_transaction(const std::function<void()>& work);

    ObjectStore& objects() { return *m_objects; }
    SlideStore& slides() { return *m_slides; }
    ExhibitStore& exhibits() { return *m_exhibits; }
    IdentityStore& identities() { return *m_identities; }
    DesignationStore& designations() { return *m_designations; }
    VideoStore& video() { return *m_video; }
    OcrStore& ocr() { return *m_ocr; }
    TagStore& tags() { return *m_tags; }

    // Creates `folder` and its eight bucket folders; returns the folder.
    static QString ensure_case_tree(const QString& folder);
    // Normalised absolute form of a path (the recent-list key).
    static QString normalised_absolute(const QString& path);
    // ISO 8601 local time, "T" separated, microseconds when not zero.
    static QString iso_now();

private:
    void watch_object_rows();
    static bool reports_damage(const SqliteConnection& conn);

    QString m_global_db_dir;
    Callbacks m_callbacks;
    SqliteConnection m_global;
    SqliteConnection m_project;
    QString m_project_path;
    bool m_closed_all = false;
    bool m_read_only = false;
    bool m_damaged = false;
    // The journal index readers of a damaged case made beside it, which was
    // not there when it opened: removed when the case is left.
    QString m_sweep_index;
    quint64 m_connection_token = 0;
    quint64 m_object_rows_revision = 0;

    std::unique_ptr<ObjectStore> m_objects;
    std::unique_ptr<SlideStore> m_slides;
    std::unique_ptr<ExhibitStore> m_exhibits;
    std::unique_ptr<IdentityStore> m_identities;
    std::unique_ptr<DesignationStore> m_designations;
    std::unique_ptr<VideoStore> m_video;
    std::unique_ptr<OcrStore> m_ocr;
    std::unique_ptr<TagStore> m_tags;
};

// Letters and digits of any script, space, underscore and hyphen are kept in
// order; everything else, dots included, is dropped; spaces trimmed from both
// ends; "NewCase" when nothing is left.
QString sanitize_case_name(const QString& name);
