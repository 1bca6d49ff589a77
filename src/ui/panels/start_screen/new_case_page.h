#pragma once

#include "ui/panels/start_screen/start_requests.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class DatabaseManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace start_screen {

// The new-case form. It creates nothing: "Create New Case" emits
// create_requested with the payload, and the start screen acts on it.
//
// Payload: "case_name" (trimmed, never empty), "base_dir", "metadata"
// (case_number, court, ocr_enabled, future_autocopy, and the Bates keys when
// they differ from the built-in defaults), "auto_sort", "copy_linked".
class NewCasePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BATES_DEFAULT_START = 1;
    static constexpr int BATES_DEFAULT_DIGITS = 6;

    // The boxes start from the case defaults kept in `preferences`; null
    // gives the shipped defaults.
    explicit NewCasePage(DatabaseManager* preferences = nullptr, QWidget* parent = nullptr);

    void prefill_from_drop(const QStringList& paths);
    QStringList take_pending_paths();
    QStringList pending_paths() const { return m_pending; }

    QString base_dir() const { return m_base_dir; }
    void set_base_dir(const QString& folder);
    QString location_preview() const;
    NewCaseRequest payload() const;

    // A refusal from the start screen, shown under the form until the name changes.
    void show_error(const QString& message);
    QString error_text() const;

    QLineEdit* name_edit() const { return m_name; }
    QLineEdit* number_edit() const { return m_number; }
    QLineEdit* court_edit() const { return m_court; }
    QSpinBox* bates_start_spin() const { return m_bates_start; }
    QCheckBox* auto_sort_box() const { return m_auto_sort; }
    QCheckBox* copy_linked_box() const { return m_copy_linked; }
    QCheckBox* ocr_box() const { return m_ocr; }
    QCheckBox* future_box() const { return m_future; }
    QPushButton* location_button() const { return m_location; }
    QPushButton* create_button() const { return m_create; }
    QPushButton* cancel_button() const { return m_cancel; }
    QPushButton* more_button() const { return m_more; }
    QWidget* more_box() const { return m_more_box; }
    QLabel* count_label() const { return m_count; }
    // Shown while the folder name differs from the typed name.
    QLabel* name_note_label() const { return name_note; }

signals:
    void create_requested(const start_screen::NewCaseRequest& request);
    void cancelled();

private:
    void on_name_changed();
    void refresh_preview();
    void refresh_count();
    void choose_folder();
    void toggle_more(bool open);
    void on_create();

    QStringList m_pending;
    QString m_base_dir;
    QLineEdit* m_name = nullptr;
    QPushButton* m_location = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_court = nullptr;
    QCheckBox* m_auto_sort = nullptr;
    QCheckBox* m_copy_linked = nullptr;
    QCheckBox* m_ocr = nullptr;
    QCheckBox* m_future = nullptr;
    QPushButton* m_more = nullptr;
    QWidget* m_more_box = nullptr;
    QLineEdit* m_bates_prefix = nullptr;
    QSpinBox* m_bates_start = nullptr;
    QSpinBox* m_bates_digits = nullptr;
    QLabel* m_error = nullptr;
    QLabel* name_note = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace start_screen
