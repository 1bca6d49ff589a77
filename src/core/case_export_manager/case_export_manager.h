#pragma once

#include "core/case/export_plan.h"
#include "core/case/case_export/export_run.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/services/export_slides/export_slides.h"

#include <functional>

class CaseExportService;
class ExportJobPage;
class TaskRegistry;

// What the manager needs of the shell around the export tab. Each hook may
// be empty: an absent shell is an absent feature.
struct ExportTabHost
{
    // The export tab's page, looked up anew on every call (built when first
    // asked for; a torn-out tab's page is lent to a stage window).
    std::function<ExportJobPage*()> page;
    // Opens or focuses the export tab.
    std::function<void()> show_tab;
    // The open case's deck the Slides PDF is rendered from.
    export_slides::Deck deck;
};

// The one route from a case chosen for export to a running export: reads
// the case, fills and shows the export tab, starts and cancels runs, builds
// what renders the generated files, and turns every refusal into a reason
// code with a translated sentence (refusal_message). GUI thread only.
class CaseExportManager : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* FAIL_NO_CASE = "no_case";
    static constexpr const char* FAIL_UNREADABLE = "unreadable";
    static constexpr const char* FAIL_NO_SHELL = "no_shell";
    static constexpr const char* FAIL_BUSY = "busy";
    static constexpr const char* FAIL_DEST_CHANGED = "dest_changed";

    // `tasks` hears each run's progress.
    explicit CaseExportManager(ExportTabHost host, QObject* parent = nullptr, TaskRegistry* tasks = nullptr);
    ~CaseExportManager() override;

    // The translated sentence shown for a refusal's reason code.
    static QString refusal_message(const QString& reason);

    // Created on first use.
    CaseExportService* service();
    // The project file of the case last opened for export; empty at first.
    QString project_file() const { return m_project; }

public slots:
    // True when the export tab was filled and shown; false after a refusal.
    bool open_for_case(const QString& project_file);
    // True when the run started; false after a refusal.
    bool start(const case_export::ExportPlan& plan);
    void cancel();
    void show_tab();

signals:
    void refused(const QString& reason, const QString& detail);
    void busyChanged(bool busy);
    void completed(const case_export::ExportResult& result);

private:
    bool refuse(const QString& reason, const QString& detail);
    void connect_page(ExportJobPage* page);
    case_export::RenderFn render_callable(const case_export::ExportPlan& plan) const;

    ExportTabHost m_host;
    QPointer<TaskRegistry> m_tasks;
    CaseExportService* m_service = nullptr;
    QString m_project;
    QPointer<QObject> m_connected_page;
};
