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
    QString project_dir() const { return _case_folder; }
    void add_paths(const QStringList& paths);

    void report_scan(qint64 files, qint64 seen_bytes, quint64 generation);
    // The plan's own mode is used; `mode` is accepted for the caller's sake.
    void show_plan(const intake::IntakePlan& plan, intake::IntakeMode mode, quint64 generation);
    void begin_running();
    void report_progress(int done, int total, const QString& name);
    void end_running(const QString& summary, const intake::IntakeResult& result = {});

    // The generation of the latest request; plans of any other are stale.
    quint64 generation() const { return _generation; }
    bool is_current(quint64 generation) const { return generation == _generation; }
    // The latest request while it waits for its plan.
    std::optional<PreviewRequest> pending_preview() const;

    bool is_running() const { return _running; }
    bool is_armed() const { return _armed; }
    bool has_plan() const { return _plan.has_value(); }
    QStringList selection() const { return _selection; }
    // What the two boxes choose.
    intake::IntakeMode chosen_mode() const;

    // Test seams.
    QPushButton* import_button() const { return _import_btn; }
    QPushButton* add_files_button() const { return _add_files_btn; }
    QPushButton* add_folder_button() const { return _add_folder_btn; }
    QPushButton* clear_button() const { return _clear_btn; }
    QCheckBox* copy_box() const { return _copy_box; }
    QCheckBox* sort_box() const { return _sort_box; }
    QLabel* summary_label() const { return _summary; }
    QLabel* detail_label() const { return _detail; }
    QLabel* hint_label() const { return _hint; }
    QListWidget* selection_list() const { return _list; }
    QProgressBar* scan_bar() const { return _scan_bar; }
    start_screen::CapacityBar* capacity_bar() const { return _bar; }
    start_screen::CapacityLegend* capacity_legend() const { return _legend; }

    // The filters of the Add Files chooser, joined by ";;".
    static QString file_dialog_filter();

signals:
    void preview_requested(const QStringList& paths, intake::IntakeMode mode, quint64 generation);
    void import_requested(const intake::IntakePlan& plan, quint64 generation);
    void cancel_requested();
    void running_changed(bool running);

private:
    void _reprice();
    void _show_volume(qint64 incoming);
    void _render_plan();
    void _on_import_clicked();
    void _on_add_files();
    void _on_add_folder();
    void _on_clear();
    void _redraw_selection();
    void _fit_list_height();
    void _set_choosing_enabled(bool enabled);

    QPointer<DatabaseManager> _database;
    QStringList _selection;
    std::optional<intake::IntakePlan> _plan;
    quint64 _generation = 0;
    quint64 _plan_generation = 0;
    bool _preview_pending = false;
    intake::IntakeMode _requested_mode = intake::IntakeMode::AUTO_SORT;
    QString _case_folder;
    bool _armed = false;
    bool _running = false;

    QLabel* _hint = nullptr;
    QPushButton* _import_btn = nullptr;
    start_screen::CapacityLegend* _legend = nullptr;
    start_screen::CapacityBar* _bar = nullptr;
    QPushButton* _add_files_btn = nullptr;
    QPushButton* _add_folder_btn = nullptr;
    QPushButton* _clear_btn = nullptr;
    QListWidget* _list = nullptr;
    QProgressBar* _scan_bar = nullptr;
    QCheckBox* _copy_box = nullptr;
    QCheckBox* _sort_box = nullptr;
    QLabel* _summary = nullptr;
    QLabel* _detail = nullptr;
};
