#pragma once

#include "core/registries/task_progress_store.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>

// The process-wide bus for the progress of background work. A task id is a
// kind, a colon and an identity ("preload:/cases/a/doc.pdf"); values are per
// cent. Widgets bind themselves as surfaces of an identity and receive every
// report about it. Emissions are coalesced by a 50 ms throttle; progress of
// the open case is kept in its project metadata, except for ids whose
// identity is an absolute path: case folders name clients and witnesses, and
// the case file travels to other parties. GUI thread only.
class TaskRegistry : public QObject
{
    Q_OBJECT
public:
    static constexpr int THROTTLE_MS = 50;
    static constexpr double CHANGE_THRESHOLD = 1.0;
    static constexpr const char* META_PREFIX = "progress_";

    // The window builds one and hands it to whoever reports or shows
    // progress; tests and benchmarks build their own.
    explicit TaskRegistry(QObject* parent = nullptr);

    // The open case's storage; without one, nothing is read or written and
    // reports are still emitted.
    void set_store(TaskProgressStore* store);
    // Forgets ids of PDF books and pages in the PDF pages registry when they
    // are purged here (is_book tells purge_book from purge_page).
    void set_pdf_identity_purger(std::function<void(const QString& id, bool is_book)> purger);

    void bind_surface(const QString& identity, const QString& surface_id);
    void release_surface(const QString& identity, const QString& surface_id);
    void unbind_surface(const QString& surface_id);
    QSet<QString> surfaces_for(const QString& identity) const;

    void mark_queued(const QString& task_id);
    void clear_queued(const QString& task_id);
    bool is_queued(const QString& id) const;

    bool is_active(const QString& id) const;
    void update_progress(const QString& task_id, double value);
    QMap<QString, double> active_tasks();
    void purge(const QString& id);

    // Ordered shutdown: stops the throttle; values still pending are dropped.
    void shutdown();
    // Emits the pending batch now instead of at the throttle's tick.
    void flush_now() { flush(); }

    // Module rules, pure.
    static QString identity_of(const QString& task_id);
    static bool is_path_identity(const QString& task_id);
    // Whether the open case's metadata keeps the id's progress: not for a
    // path, nor for a case export, whose job number means nothing after
    // this run and whose write would change a case while it is exported.
    static bool is_kept_in_case(const QString& task_id);
    static QString display_name_for(const QString& task_id);

public slots:
    void on_project_opened(const QString& path);

signals:
    void task_progress_updated(const QString& task_id, double value, const QString& display_name);
    void aggregate_progress_changed(double mean, const QString& label);
    void task_queued_changed(const QString& id, bool queued);

private:
    struct Progress
    {
        double value = 0.0;
        quint64 order = 0; // entry order into the progress map, for ties
    };

    void flush();
    void accept(const QString& id, double value);
    void leave_queue_silently(const QString& id);
    QStringList fan_out(const QString& task_id) const;
    void emit_aggregate();
    QString display_name(const QString& id) const;
    void sync_case();
    void read_case();
    void reset_case_state();

    QPointer<TaskProgressStore> m_store;
    std::function<void(const QString&, bool)> m_pdf_purger;

    QHash<QString, Progress> m_progress;
    quint64 m_progress_order = 0;
    QStringList m_pending_order;
    QHash<QString, double> m_pending;
    QSet<QString> m_explicit;
    QHash<QString, qint64> m_start_ns;
    bool m_was_active = false;

    QSet<QString> m_queued;
    QHash<QString, QSet<QString>> m_queued_by_identity;
    QHash<QString, QSet<QString>> m_surfaces;
    QHash<QString, QHash<QString, int>> m_surface_owners;

    QTimer m_throttle;
    QElapsedTimer m_clock;
    quint64 m_read_connection = 0;
};
