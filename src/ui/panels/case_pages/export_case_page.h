#pragma once

#include "core/case/export_plan.h"
#include "core/case_export_manager/export_job_page.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class DatabaseManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace start_screen {
class CapacityBar;
class CapacityLegend;
} // namespace start_screen

// The body of the export tab: where to save, which classes to include and
// under which folder names, what the destination drive holds and what this
// export adds, and the Export button with its progress. It decides nothing:
// every edit plans again and the button hands over exactly the plan on
// screen. The case export manager gives it the chosen case and drives its
// running state.
class ExportCasePage : public QWidget, public ExportJobPage
{
    Q_OBJECT
public:
    static constexpr int REPLAN_DEBOUNCE_MS = 250;

    // One row per class but the manifest, which every export includes.
    struct ClassRow
    {
        case_export::ExportClass cls;
        QCheckBox* tick = nullptr;
        QLineEdit* name = nullptr;
        QLabel* detail = nullptr;
    };

    // `database` null: the context's database manager (the export profile).
    explicit ExportCasePage(const QString& tab_id = {}, QWidget* parent = nullptr, DatabaseManager* database = nullptr);

    QString tab_id() const { return m_tab_id; }

    void set_snapshot(const case_export::CaseSnapshot& snapshot) override;
    void set_slides_check(std::function<bool(const QString& case_dir)> available) override;
    void set_destination(const QString& folder);
    QString destination() const { return m_destination; }
    const std::optional<case_export::ExportPlan>& plan() const { return m_plan; }
    case_export::ExportOptions options() const;
    bool save_as_default();

    void begin_running() override;
    void report_progress(int done, int total, const QString& name) override;
    void end_running(const QString& summary = {}) override;
    void watch_requests(QObject* receiver, std::function<void(const case_export::ExportPlan&)> on_export,
                        std::function<void()> on_cancel) override;
    QObject* page_object() override { return this; }
    bool is_running() const { return m_running; }

    // How a destination is shown: inside the home folder as "~/…".
    static QString shown_path(const QString& path);

    const ClassRow* row(case_export::ExportClass cls) const;
    QPushButton* export_button() const { return m_export_btn; }
    QPushButton* destination_button() const { return m_destination_btn; }
    QPushButton* save_default_button() const { return m_save_default_btn; }
    QLabel* summary_label() const { return m_summary; }
    QLabel* hint_label() const { return m_hint; }
    QLabel* destination_note() const { return m_destination_note; }
    QLabel* saved_note() const { return m_saved_note; }
    QProgressBar* progress_bar() const { return m_progress; }
    start_screen::CapacityBar* capacity_bar() const { return m_bar; }
    start_screen::CapacityLegend* capacity_legend() const { return m_legend; }

signals:
    void exportRequested(const case_export::ExportPlan& plan);
    void cancelRequested();

private:
    DatabaseManager* database() const;
    void seed();
    void replan();
    void draw_empty();
    void draw_plan();
    void show_volume(const QString& path, qint64 incoming);
    void sync_enabled();
    void check_slides();
    void choose_destination();
    void on_export_clicked();
    void set_inputs_enabled(bool enabled);

    QString m_tab_id;
    DatabaseManager* m_database = nullptr;
    std::optional<case_export::CaseSnapshot> m_snapshot;
    std::function<bool(const QString&)> m_slides_available;
    std::optional<case_export::ExportPlan> m_plan;
    QString m_destination;
    QList<ClassRow> m_rows;
    bool m_running = false;
    QTimer* m_replan_timer = nullptr;

    start_screen::CapacityLegend* m_legend = nullptr;
    start_screen::CapacityBar* m_bar = nullptr;
    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_export_btn = nullptr;
    QPushButton* m_destination_btn = nullptr;
    QLabel* m_destination_note = nullptr;
    QLabel* m_saved_note = nullptr;
    QPushButton* m_save_default_btn = nullptr;
};
