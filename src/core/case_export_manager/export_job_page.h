#pragma once

#include "core/case/export_plan.h"

#include <QObject>
#include <QString>

#include <functional>

// What the case export manager asks of the export tab's page. The page is a
// widget of the UI; the manager drives it through this.
class ExportJobPage
{
public:
    virtual ~ExportJobPage() = default;

    // The chosen case; the page plans again from it.
    virtual void set_snapshot(const case_export::CaseSnapshot& snapshot) = 0;
    // Answers whether a case folder's slides can be rendered now (only the
    // open case's can); asked again whenever the page checks its ticks.
    virtual void set_slides_check(std::function<bool(const QString& case_dir)> available) { (void)available; }
    virtual void begin_running() = 0;
    virtual void report_progress(int done, int total, const QString& name) = 0;
    // On every ending; a non-empty summary replaces the hint.
    virtual void end_running(const QString& summary = {}) = 0;
    // Calls `on_export` with the plan on screen when the user asks for the
    // export and `on_cancel` when the user cancels a run, for as long as
    // `receiver` lives.
    virtual void watch_requests(QObject* receiver, std::function<void(const case_export::ExportPlan&)> on_export,
                                std::function<void()> on_cancel) = 0;
    // The page as an object, for connections that end with it.
    virtual QObject* page_object() = 0;
};
