#pragma once

#include "ui/preferences/preference_page.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DatabaseManager;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QThreadPool;

// Folder rules of the cache location, shared with the snapshot folder's.
namespace cache_folder {

// None when the text can serve as a cache root, else the reason. Judges text
// still being typed: it never creates a folder.
std::optional<QString> validate_cache_root(const QString& text);
// Total bytes of the files below the folder; none when it is not a folder or
// the cancel test answered true (asked before each folder).
std::optional<qint64> directory_size(const QString& folder, const std::function<bool()>& cancelled = {});
// Has the cache delete its own entries under a marked root; false when the
// root is not an existing folder or the clearing failed.
bool clear_cache_tree(const QString& root);
// "—", "812 B", "1.4 GB".
QString format_bytes(std::optional<qint64> bytes);

bool is_filesystem_root(const QString& path);
bool is_home_dir(const QString& path);
// The bucket name when the path is at or below a case's bucket folder.
std::optional<QString> evidence_bucket_for(const QString& path);
// Probes with an empty file in the folder or its deepest existing ancestor.
bool is_writable(const QString& path);

} // namespace cache_folder

// Carries a size walk's result back to the GUI thread.
class CacheSizeSignals : public QObject
{
    Q_OBJECT

signals:
    void done(int generation, qint64 total, bool known);
};

// "General": where the derived-file cache lives, how much of its volume it
// leaves free, its size and its clearing. Stores `cache/root` and
// `cache/keep_free_gb` in the global database as they change.
class GeneralPage : public PreferencePage
{
    Q_OBJECT

public:
    // By default the database manager and the open case's folder, looked up
    // on every use; an empty fixed folder is no case.
    explicit GeneralPage(DatabaseManager* preferences = nullptr, std::optional<QString> case_folder = std::nullopt,
                         QWidget* parent = nullptr);
    ~GeneralPage() override;

    std::optional<QString> project_dir() const;
    QString effective_root() const;
    QString session_root() const;
    int keep_free_gb() const;
    bool apply_root(const QString& text);
    void refresh();
    void refresh_size();
    bool clear_cache();
    void shutdown();

    QLineEdit* root_edit = nullptr;
    QPushButton* browse_button = nullptr;
    QPushButton* system_button = nullptr;
    QSpinBox* keep_free_box = nullptr;
    QLabel* size_label = nullptr;
    QLabel* status_label = nullptr;
    QLabel* message_label = nullptr;
    QPushButton* clear_button = nullptr;

signals:
    void size_shown(const QString& text);

private:
    DatabaseManager* store() const;
    QString stored_root() const;
    void show_message(const QString& text);
    void on_size(int generation, qint64 total, bool known);
    void on_edit_finished();
    void browse();
    void use_system_folder();
    void ask_and_clear();

    DatabaseManager* m_preferences = nullptr;
    std::optional<QString> m_case_folder;
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    std::optional<qint64> m_last_size;
    QThreadPool* m_pool = nullptr;
};
