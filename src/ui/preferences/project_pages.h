#pragma once

#include "ui/preferences/preference_page.h"

#include "core/case/case_defaults.h"

#include <QHash>
#include <QList>
#include <QString>

class DatabaseManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Case Setup": where new cases are created and how a new case files its
// incoming files. These seed the new-case form; no existing case changes.
class ProjectSetupPage : public PreferencePage
{
    Q_OBJECT

public:
    explicit ProjectSetupPage(DatabaseManager* preferences = nullptr, QWidget* parent = nullptr);

    CaseDefaults current_defaults() const;
    // The folder new cases are created in when none is chosen.
    static QString default_folder();

    QLabel* folder_label = nullptr;
    QPushButton* change_button = nullptr;
    QPushButton* reset_button = nullptr;
    QCheckBox* auto_sort_box = nullptr;
    QCheckBox* copy_linked_box = nullptr;
    QCheckBox* ocr_box = nullptr;

private:
    DatabaseManager* store() const;
    QString active_folder() const;
    void show_folder();
    void save_flags();
    bool store_folder(const QString& folder);
    void change_folder();
    void reset_folder();

    DatabaseManager* m_preferences = nullptr;
    bool m_loading = true;
};

// "Export Layout": the destination and folder names a new export starts
// with, stored when the Preferences window's OK is pressed.
class ExportLayoutPage : public PreferencePage
{
    Q_OBJECT

public:
    explicit ExportLayoutPage(DatabaseManager* preferences = nullptr, QWidget* parent = nullptr);

    bool save();
    void store_on_ok() override { save(); }

    QLineEdit* destination_edit = nullptr;
    QPushButton* browse_button = nullptr;
    struct Row
    {
        QCheckBox* box = nullptr;
        QLineEdit* name = nullptr;
    };
    // By class key ("exhibits").
    Row row(const QString& key) const { return m_rows.value(key); }

private:
    DatabaseManager* store() const;
    void browse();

    DatabaseManager* m_preferences = nullptr;
    QHash<QString, Row> m_rows;
};
