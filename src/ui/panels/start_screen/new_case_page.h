#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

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

    explicit NewCasePage(QWidget* parent = nullptr);

    void prefill_from_drop(const QStringList& paths);
    QStringList take_pending_paths();
    QStringList pending_paths() const { return _pending; }

    QString base_dir() const { return _base_dir; }
    void set_base_dir(const QString& folder);
    QString location_preview() const;
    QVariantMap payload() const;

    // A refusal from the start screen, shown under the form until the name changes.
    void show_error(const QString& message);
    // Empties the case's own fields once a case is made, so the page does not
    // offer the last case's name again.
    void clear_case_fields();
    QString error_text() const;

    QLineEdit* name_edit() const { return _name; }
    QLineEdit* number_edit() const { return _number; }
    QLineEdit* court_edit() const { return _court; }
    QLineEdit* bates_prefix_edit() const { return _bates_prefix; }
    QSpinBox* bates_start_spin() const { return _bates_start; }
    QSpinBox* bates_digits_spin() const { return _bates_digits; }
    QCheckBox* auto_sort_box() const { return _auto_sort; }
    QCheckBox* copy_linked_box() const { return _copy_linked; }
    QCheckBox* ocr_box() const { return _ocr; }
    QCheckBox* future_box() const { return _future; }
    QPushButton* location_button() const { return _location; }
    QPushButton* create_button() const { return _create; }
    QPushButton* cancel_button() const { return _cancel; }
    QPushButton* more_button() const { return _more; }
    QWidget* more_box() const { return _more_box; }
    QLabel* count_label() const { return _count; }
    QLabel* error_label() const { return _error; }
    // Shown while the folder name differs from the typed name.
    QLabel* name_note_label() const { return name_note; }

signals:
    void create_requested(const QVariantMap& payload);
    void cancelled();

private:
    void _on_name_changed();
    void _refresh_preview();
    void _refresh_count();
    void _choose_folder();
    void _toggle_more(bool open);
    void _on_create();

    QStringList _pending;
    QString _base_dir;
    QLineEdit* _name = nullptr;
    QPushButton* _location = nullptr;
    QLabel* _count = nullptr;
    QLineEdit* _number = nullptr;
    QLineEdit* _court = nullptr;
    QCheckBox* _auto_sort = nullptr;
    QCheckBox* _copy_linked = nullptr;
    QCheckBox* _ocr = nullptr;
    QCheckBox* _future = nullptr;
    QPushButton* _more = nullptr;
    QWidget* _more_box = nullptr;
    QLineEdit* _bates_prefix = nullptr;
    QSpinBox* _bates_start = nullptr;
    QSpinBox* _bates_digits = nullptr;
    QLabel* _error = nullptr;
    QLabel* name_note = nullptr;
    QPushButton* _create = nullptr;
    QPushButton* _cancel = nullptr;
};

} // namespace start_screen
