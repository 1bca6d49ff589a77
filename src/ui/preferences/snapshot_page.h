#pragma once

#include "ui/preferences/preference_page.h"

#include "core/settings/snapshot_settings.h"

#include <QString>

#include <optional>

class DatabaseManager;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where snapshots go. Snapshots are the user's own work and travel with the
// case, so unlike the cache they may sit in the case folder and its Images
// bucket; other buckets and cache folders are refused.
namespace snapshot_folder {

// None when the text can serve as the snapshot folder, else the reason.
// Never creates a folder.
std::optional<QString> validate_snapshot_dir(const QString& text);
// True when the path or an ancestor is named "Cache" (case-sensitive).
bool is_inside_cache(const QString& path);

// `db` null means the database manager of the context.
QString stored_snapshot_dir(DatabaseManager* db = nullptr);
void set_stored_snapshot_dir(const QString& text, DatabaseManager* db = nullptr);
std::optional<QString> current_project_dir(DatabaseManager* db = nullptr);
// Images/Screenshots in the case folder, else in the base cases folder.
QString default_dir_for(const std::optional<QString>& case_dir, DatabaseManager* db = nullptr);
// The folder a capture is written to now; never empty.
QString resolve_dir(DatabaseManager* db = nullptr);
// The first folder, in order of preference, that exists or can be made.
std::optional<QString> ensure_dir(DatabaseManager* db = nullptr);

} // namespace snapshot_folder

// "Screenshots": the snapshot folder (global database) and the format,
// resolution and clipboard copy (settings store), each stored as it changes.
class SnapshotPage : public PreferencePage
{
    Q_OBJECT

public:
    explicit SnapshotPage(DatabaseManager* preferences = nullptr, QWidget* parent = nullptr);

    void refresh_placeholder();
    snapshot_settings::SnapshotFormat selected_format() const;
    bool apply_dir(const QString& text);

    QLineEdit* dir_edit = nullptr;
    QPushButton* browse_button = nullptr;
    QComboBox* format_box = nullptr;
    QLabel* format_note = nullptr;
    QComboBox* dpi_box = nullptr;
    QCheckBox* clipboard_box = nullptr;
    QLabel* message_label = nullptr;
    QPushButton* open_button = nullptr;

private:
    DatabaseManager* store() const;
    void show_message(const QString& text);
    void show_format_note();
    void on_edit_finished();
    void browse();
    void open_folder();

    DatabaseManager* m_preferences = nullptr;
};
