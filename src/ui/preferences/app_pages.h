#pragma once

#include "core/diagnostics/diagnostics_settings.h"
#include "ui/preferences/preference_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Language": the interface language of the next start.
class LanguagePage : public PreferencePage
{
    Q_OBJECT

public:
    explicit LanguagePage(QWidget* parent = nullptr);

    QListWidget* list = nullptr;
    // When the choice applies; after a change, which language comes next.
    QLabel* note() const { return m_note; }

private:
    void on_row(int row);

    bool m_loading = true;
    QLabel* m_note = nullptr;
};

// "Mouse": what the mouse gestures do; nothing to store.
class MousePage : public PreferencePage
{
    Q_OBJECT

public:
    explicit MousePage(QWidget* parent = nullptr);
};

// "Performance": how often video redraws, and the graphics adapter found.
// Every change stores all seven values and applies them to the running
// video manager.
class PerformancePage : public PreferencePage
{
    Q_OBJECT

public:
    explicit PerformancePage(QWidget* parent = nullptr);

    void restore_defaults();

    QComboBox* mode_box = nullptr;
    QSpinBox* preview_box = nullptr;
    QGroupBox* adaptive_group = nullptr;
    QSpinBox* ceiling_box = nullptr;
    QSpinBox* floor_box = nullptr;
    QSpinBox* high_box = nullptr;
    QSpinBox* low_box = nullptr;
    QSpinBox* interval_box = nullptr;
    QLabel* gpu_label = nullptr;
    QPushButton* restore_button = nullptr;

private:
    void fill();
    void store_all();
    void follow_mode();

    bool m_loading = true;
};

// "Privacy": consent to crash reports and to usage statistics.
class PrivacyPage : public PreferencePage
{
    Q_OBJECT

public:
    explicit PrivacyPage(QWidget* parent = nullptr);

    QComboBox* crash_box = nullptr;
    QCheckBox* usage_box = nullptr;
};
