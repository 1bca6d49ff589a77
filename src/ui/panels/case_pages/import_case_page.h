#pragma once

#include "core/engines/intake/intake_mode.h"
#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_result.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class DatabaseManager;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace start_screen {
class CapacityBar;
class CapacityLegend;
} // namespace start_screen

// The IMPORT CASE page: choose files and folders, preview the real intake
// plan with its cost on the case volume, confirm. It never walks, plans or
// copies itself; the start screen runs its requests on the intake service
// and feeds the answers back.
//
// Every preview request carries a generation number, and so must every scan
// report and plan handed back (the generation of the request they answer).
// Any change of the selection, the boxes or the case starts a new
// generation, so a plan for an earlier selection is never shown and can
// never be imported. A request the service refused (a preview still
// running) stays in pending_preview(): ask again with it once the worker is
// free.
class ImportCasePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 IMPORT_CONFIRM_BYTES = 5368709120LL; // 5 GiB
    static constexpr int PICKED_ROW_CAP = 200;
    static constexpr int PICKED_MIN_H = 46;
    static constexpr int PICKED_MAX_H = 150;
    // Failed files named one per line with their reason, up to this many.
    static constexpr int FAILED_LINE_CAP = 5;

    struct PreviewRequest
    {
        QStringList paths;
        intake::IntakeMode mode = intake::IntakeMode::AUTO_SORT;
        quint64 generation = 0;
    };

    explicit ImportCasePage(QWidget* parent = nullptr);

    // Null: the context's database manager (read for the case's copy policy).
    void set_database(DatabaseManager* database);

    // The folder of the open case's project file; empty for none.
    void set_project_dir(const QString& folder);
    QString project_dir() const { return m_case_folder; }
    void add_paths(const QStringList& paths);

    void report_scan(qint64 files, qint64 seen_bytes, quint64 generation);
    // The plan's own mode is used; `mode` is accepted for the caller's sake.
    void show_plan(const intake::IntakePlan& plan, intake::IntakeMode mode, quint64 generation);
    void begin_running();
    void report_progress(int done, int total, const QString& name);
    // `summary` on the summary line; each failed file of `result` (the first
    // FAILED_LINE_CAP, then a count) with its reason below it.
    void end_running(const QString& summary, const intake::IntakeResult& result = {});

    // The generation of the latest request; plans of any other are stale.
    quint64 generation() const { return m_generation; }
    bool is_current(quint64 generation) const { return generation == m_generation; }
    // The latest request while it waits for its plan.
    std::optional<PreviewRequest> pending_preview() const;

    bool is_running() const { return m_running; }
    bool is_armed() const { return m_armed; }
    bool has_plan() const { return m_plan.has_value(); }
    QStringList selection() const { return m_selection; }
    // What the two boxes choose.
    intake::IntakeMode chosen_mode() const;

    // Test seams.
    QPushButton* import_button() const { return m_import_btn; }
    QPushButton* add_files_button() const { return m_add_files_btn; }
    QPushButton* add_folder_button() const { return m_add_folder_btn; }
    QPushButton* clear_button() const { return m_clear_btn; }
    QCheckBox* copy_box() const { return m_copy_box; }
    QCheckBox* sort_box() const { return m_sort_box; }
    QLabel* summary_label() const { return m_summary; }
    QLabel* detail_label() const { return m_detail; }
    QLabel* hint_label() const { return m_hint; }
    QListWidget* selection_list() const { return m_list; }
    QProgressBar* scan_bar() const { return m_scan_bar; }
    start_screen::CapacityBar* capacity_bar() const { return m_bar; }
    start_screen::CapacityLegend* capacity_legend() const { return m_legend; }

    // The filters of the Add Files chooser, joined by ";;".
    static QString file_dialog_filter();
    // The lines end_running shows for failed (source, reason) pairs.
    static QString failure_lines(const QList<QPair<QString, QString>>& failed);

signals:
    void preview_requested(const QStringList& paths, intake::IntakeMode mode, quint64 generation);
    void import_requested(const intake::IntakePlan& plan, quint64 generation);
    void cancel_requested();
    void running_changed(bool running);

private:
    void reprice();
    void show_volume(qint64 incoming);
    void render_plan();
    void on_import_clicked();
    void on_add_files();
    void on_add_folder();
    void on_clear();
    void redraw_selection();
    void fit_list_height();
    void set_choosing_enabled(bool enabled);

    QPointer<DatabaseManager> m_database;
    QStringList m_selection;
    std::optional<intake::IntakePlan> m_plan;
    quint64 m_generation = 0;
    quint64 m_plan_generation = 0;
    bool m_preview_pending = false;
    intake::IntakeMode m_requested_mode = intake::IntakeMode::AUTO_SORT;
    QString m_case_folder;
    bool m_armed = false;
    bool m_running = false;

    QLabel* m_hint = nullptr;
    QPushButton* m_import_btn = nullptr;
    start_screen::CapacityLegend* m_legend = nullptr;
    start_screen::CapacityBar* m_bar = nullptr;
    QPushButton* m_add_files_btn = nullptr;
    QPushButton* m_add_folder_btn = nullptr;
    QPushButton* m_clear_btn = nullptr;
    QListWidget* m_list = nullptr;
    QProgressBar* m_scan_bar = nullptr;
    QCheckBox* m_copy_box = nullptr;
    QCheckBox* m_sort_box = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_detail = nullptr;
};
