/*
 * Ties crash reports, usage counts and the update check to one main window. wire_usage_analytics
 * builds the tracker that counts modes and panels; start_after_show then runs its three steps in
 * turn. Counts go from the tracker to an uploader, and what was sent is taken off again and the
 * rest saved. A held crash goes from the service to a banner, then a dialog, and on consent into
 * the outbox that the uploader drains. The long-lived objects are Qt children of the window, the
 * tracker or CrashReporting, so they end with their parent.
 */
#include "app/diagnostics_wiring.h"

#include "app/window_parts.h"
#include "app/window_shell.h"
#include "config/env_switches.h"
#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/crash_capture.h"
#include "core/diagnostics/crash_outbox.h"
#include "core/diagnostics/crash_report_service.h"
#include "core/diagnostics/crash_uploader.h"
#include "core/diagnostics/diagnostics_settings.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/update_check.h"
#include "core/diagnostics/usage_tracker.h"
#include "core/diagnostics/usage_uploader.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/usage_actions.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/app_version.h"
#include "core/settings/app_settings.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/panels/diagnostics/crash_report_banner.h"
#include "ui/panels/diagnostics/crash_report_dialog.h"
#include "ui/panels/diagnostics/update_banner.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace diagnostics_wiring {

namespace {

Logger& log()
{
    static Logger& l = get_module_logger(QStringLiteral("app_entry"));
    return l;
}

// Runs `part` and turns an exception into a log line, so the caller carries on. It covers only
// what happens before `part` returns: a slot connected inside it runs later, outside this try, and
// needs its own guard.
template <typename Part>
void guarded(const char* warning, Part part)
{
    try {
        part();
    } catch (const std::exception& e) {
        log().warning(QString::fromUtf8(warning) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        log().warning(QString::fromUtf8(warning));
    }
}

// Both breadcrumb files get their path here, so the tracker that writes and the provider that
// reads agree on the folder.
QString crash_folder_file(const char* name)
{
    return QDir(diagnostics_settings::crash_dir()).filePath(QLatin1String(name));
}

// Owns the outbox beside the service and the uploader that use it.
class CrashReporting : public QObject
{
public:
    CrashReporting(QMainWindow* window, WindowShell* shell)
        : QObject(window), outbox(diagnostics_settings::outbox_dir()), m_window(window), m_shell(shell)
    {
    }

    // The service is handed this member's address, so the outbox has to live here and not on the
    // stack of start_crash_reporting.
    CrashOutbox outbox;
    // Both stay null until start_crash_reporting fills them in, so the callbacks test `service`
    // before using it.
    CrashReportService* service = nullptr;
    CrashUploader* uploader = nullptr;

    // The banner, then on Review & Send the dialog over the exact report.
    void offer()
    {
        if (!m_window)
            return;
        // The banner belongs to the window and may still be there when this object is gone; its
        // callbacks then find a null pointer and do nothing.
        QPointer<CrashReporting> self(this);
        m_banner = new CrashReportBanner(
            m_window,
            [self] {
                if (self)
                    self->review();
            },
            [self] {
                if (self && self->service)
                    self->service->dismiss();
            },
            [self] {
                // m_shell is a raw pointer, so the guarded window is what gets tested before the
                // shell is used.
                if (self && self->m_window)
                    self->m_shell->open_preferences();
            });
        m_banner->show();
    }

private:
    // Shows a copy of the held bundle, and does nothing if the service no longer holds one. The
    // banner stays up until the dialog is finished.
    void review()
    {
        const std::optional<CrashBundle> held = service ? service->held_bundle() : std::nullopt;
        if (!held || !m_window)
            return;
        auto* dialog = new CrashReportDialog(*held, m_window);
        // Qt deletes a closing dialog through deleteLater, so it still exists when the finished
        // slot below reads email().
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        QPointer<CrashReporting> self(this);
        QObject::connect(dialog, &QDialog::finished, this, [self, dialog](int result) {
            if (!self || !self->service)
                return;
            if (result == QDialog::Accepted) {
                // Queueing and draining share one guard: if the report can't be queued, the drain
                // is skipped and a warning logged, and the banner is still hidden below.
                guarded("crash report not queued", [&] {
                    self->service->consent_and_enqueue(dialog->email());
                    self->uploader->drain();
                });
            } else {
                // Every result but Accepted lands here, so closing the dialog with Escape
                // dismisses the report too.
                self->service->dismiss();
            }
            if (self->m_banner)
                self->m_banner->hide();
        });
        dialog->open();
    }

    QPointer<QMainWindow> m_window;
    WindowShell* m_shell = nullptr;
    QPointer<CrashReportBanner> m_banner;
};

void start_update_check(QMainWindow& window, bool smoke)
{
    if (smoke)
        return;
    // A missing key counts as "true". Only the word false, in upper or lower case, turns the check
    // off; a value such as "0" or "no" leaves it on.
    const QString enabled =
        app_settings()->value(QStringLiteral("updates/check_enabled"), QStringLiteral("true")).toString().toLower();
    if (enabled == QLatin1String("false"))
        return;
    // An unfrozen build checks for updates only when the environment switch forces it.
    if (!app_paths::is_frozen() && !env_switches::force_update_check())
        return;
    auto* service = new UpdateCheckService(&window);
    QPointer<QMainWindow> win(&window);
    QObject::connect(service, &UpdateCheckService::update_available, &window,
                     [win](const QString& version, const QString& page) {
                         if (win)
                             (new UpdateBanner(version, page, win))->show();
                     });
    service->start();
}

void start_usage_upload(QMainWindow& window, bool smoke, CoreServices& core)
{
    if (smoke)
        return;
    try {
        // Takes the tracker already in `core` when there is one. Otherwise a plain one is built
        // and stored there, so that later users of `core` share the same counts.
        auto* tracker = qobject_cast<UsageTracker*>(core.usage_tracker.data());
        if (!tracker) {
            tracker = new UsageTracker({}, &window);
            core.usage_tracker = tracker;
        }
        const UsageStore store(diagnostics_settings::usage_json_path());
        // Adds the saved counts to the live ones by negating them and subtracting: with 5 saved
        // and 2 counted since the start, 2 - (-5) gives 7. This has to come before the snapshot is
        // sent below, or the older counts would miss the upload.
        if (diagnostics_settings::usage_active()) {
            UsageSnapshot restored = store.load();
            for (auto* map : {&restored.counts, &restored.transitions})
                for (auto it = map->begin(); it != map->end(); ++it)
                    it.value() = -it.value();
            tracker->subtract(restored);
        }
        auto* uploader = new UsageUploader(diagnostics_settings::usage_endpoint(), diagnostics_settings::upload_token(),
                                           {}, &window);
        QPointer<UsageTracker> kept(tracker);
        QObject::connect(uploader, &UsageUploader::sent, &window, [kept](const UsageSnapshot& sent) {
            if (!kept)
                return;
            // Takes off what was sent and does not reset to zero, so actions counted during the
            // upload survive: 7 sent while the tracker has reached 9 leaves 2. Saving at once
            // keeps the next start from restoring counts that have already gone out.
            kept->subtract(sent);
            guarded("usage counters not saved",
                    [&] { UsageStore(diagnostics_settings::usage_json_path()).save(kept->snapshot()); });
        });
        // With usage counting off, the uploader is still wired but nothing is sent, just as
        // nothing was restored above.
        if (diagnostics_settings::usage_active())
            uploader->send(tracker->snapshot(), QString::fromLatin1(APP_VERSION));
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("usage-analytics startup wiring skipped: ") + QString::fromUtf8(e.what()));
    }
}

void start_crash_reporting(QMainWindow& window, WindowShell& shell, CoreServices& core)
{
    guarded("crash reporting not started", [&] {
        auto* reporting = new CrashReporting(&window, &shell);
        reporting->outbox.prune();
        CrashReportService::Options options;
        options.state_dir = diagnostics_settings::state_dir();
        options.crash_dir = diagnostics_settings::crash_dir();
        options.outbox = &reporting->outbox;
        // Passed as a function, not as its result, so nothing is gathered on this line.
        options.env_provider = crash_environment;
        options.app_version = QString::fromLatin1(APP_VERSION);
        // The pointer is copied now, so a projector manager put into `core` later is not seen. A
        // null one answers "not live".
        options.is_projector_live = [projector = core.projector_manager] {
            return projector && projector->is_showing();
        };
        options.sent_log_path = diagnostics_settings::reported_signatures_path();
        // Reads the previous file, not the live one that wire_usage_analytics gives the tracker,
        // so this run's actions don't mix with those before the crash.
        options.recent_actions_provider = [] {
            QStringList actions;
            for (const QVariant& v : breadcrumbs::read_persisted(crash_folder_file(breadcrumbs::PREVIOUS_FILE)))
                actions << v.toString();
            return actions;
        };
        reporting->service = new CrashReportService(options, reporting);
        core.crash_report_service = reporting->service;
        reporting->uploader = new CrashUploader(diagnostics_settings::outbox_dir(),
                                                diagnostics_settings::crash_endpoint(),
                                                diagnostics_settings::upload_token(), {}, reporting);
        // Both signals are connected before the drain and the deferred offer below; an offer made
        // earlier would reach no one.
        QObject::connect(reporting->service, &CrashReportService::offer_report, reporting,
                         [reporting](const CrashBundle&) { reporting->offer(); });
        QObject::connect(reporting->service, &CrashReportService::queued_for_send, reporting->uploader,
                         &CrashUploader::drain);
        // Reports queued earlier wait while the user has chosen never to send.
        if (diagnostics_settings::resolved_mode() != QLatin1String("never"))
            reporting->uploader->drain();
        // A zero timer fires once control is back in the event loop, so the offer doesn't hold up
        // start-up. With the service as context, it is dropped if the service goes first.
        QTimer::singleShot(0, reporting->service, &CrashReportService::maybe_offer);
    });
}

// The panels the groups came to show in one turn of the loop, recorded
// together at its end: the window's first show brings up seven groups at
// once, and each recording rewrites the breadcrumb file through a rename
// that waits for the disk (about 3 ms each here).
class PanelRecords : public QObject
{
public:
    using QObject::QObject;

    void add(const QString& action)
    {
        // Only the first panel of a turn starts the timer, so this test must come before the
        // append. std::exchange empties the list before record_all runs, so a panel added
        // meanwhile starts a new batch.
        if (m_pending.isEmpty())
            QTimer::singleShot(0, this, [this] { usage_actions::record_all(std::exchange(m_pending, {})); });
        m_pending << action;
    }

private:
    QStringList m_pending;
};

// "panel:" + id whenever a panel becomes the one a group shows.
class PanelWatch : public QObject
{
public:
    // Two triggers are needed: the Show event catches a group that appears with its page already
    // chosen, and currentChanged catches a change of page in a group already on screen.
    PanelWatch(PanelGroup* group, PanelRecords* records, QObject* parent)
        : QObject(parent), m_group(group), m_records(records)
    {
        group->installEventFilter(this);
        QObject::connect(group->stack(), &QStackedWidget::currentChanged, this, [this] { record_current(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_group && event->type() == QEvent::Show)
            record_current();
        // The filter only listens; returning true would keep the event from the group.
        return false;
    }

private:
    void record_current()
    {
        // Page changes in a hidden group are not counted; the group's next Show event records
        // whatever page is current by then.
        if (!m_group || !m_group->isVisible())
            return;
        if (const std::optional<QString> key = m_group->current_panel_key(); key && m_records)
            m_records->add(usage_actions::normalize(QStringLiteral("panel"), *key));
    }

    QPointer<PanelGroup> m_group;
    QPointer<PanelRecords> m_records;
};

} // namespace

void install_crash_capture() { crash_capture::install(diagnostics_settings::crash_dir()); }

CrashEnvironment crash_environment()
{
    CrashEnvironment env;
    env.os = QSysInfo::prettyProductName() + QStringLiteral(" ") + QSysInfo::kernelType() + QStringLiteral(" ") +
        QSysInfo::kernelVersion();
#if defined(Q_CC_CLANG)
    // Clang has to be tested first, because Qt defines Q_CC_GNU under clang as well.
    env.compiler = QStringLiteral("clang %1").arg(Q_CC_CLANG);
#elif defined(Q_CC_GNU)
    env.compiler = QStringLiteral("gcc %1").arg(Q_CC_GNU);
#elif defined(Q_CC_MSVC)
    env.compiler = QStringLiteral("msvc %1").arg(Q_CC_MSVC);
#endif
    env.qt = QString::fromLatin1(qVersion());
    // A variable that is set but empty is reported as empty, not as "default".
    env.media_backend = qEnvironmentVariableIsSet("QT_MEDIA_BACKEND") ? qEnvironmentVariable("QT_MEDIA_BACKEND")
                                                                      : QStringLiteral("default");
    // The screen list needs a GUI application. With no application object, or a plain core one,
    // the cast gives null and the count is 0.
    env.screens = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? int(QGuiApplication::screens().size())
                                                                               : 0;
    env.flags.insert(QStringLiteral("QH_PANEL_DOCK"), env_switches::value("QH_PANEL_DOCK", QStringLiteral("1")));
    env.flags.insert(QStringLiteral("QH_CANVAS_TABS"), env_switches::value("QH_CANVAS_TABS", QStringLiteral("1")));
    return env;
}

void start_after_show(QMainWindow& window, WindowShell& shell, bool smoke, CoreServices& core)
{
    start_update_check(window, smoke);
    start_usage_upload(window, smoke, core);
    start_crash_reporting(window, shell, core);
}

QObject* wire_usage_analytics(const UsageUses& uses)
{
    // The rotation comes before the tracker is given the live path, so the earlier run's actions
    // are put aside before this run writes its own.
    breadcrumbs::rotate(diagnostics_settings::crash_dir());
    UsageTracker::Options options;
    options.breadcrumb_path = crash_folder_file(breadcrumbs::LIVE_FILE);
    auto* tracker = new UsageTracker(options, uses.owner);
    if (ModeManager* modes = uses.modes) {
        QObject::connect(modes, &ModeManager::mode_changed, tracker, [](ApplicationMode mode) {
            // Counted under the constant's name, as the usage actions list it.
            const QString name = AppMode::app_mode_name(AppMode::to_string(mode));
            usage_actions::record(usage_actions::normalize(QStringLiteral("mode"), name));
        });
    }
    // With the legacy dock manager, or none, the cast gives null and panels are not counted; modes
    // still are.
    if (auto* docks = qobject_cast<PanelDockManager*>(uses.dock_manager)) {
        auto* records = new PanelRecords(tracker);
        // The groups are read once, so one created later would not be watched.
        for (PanelGroup* group : docks->groups())
            new PanelWatch(group, records, tracker);
    }
    return tracker;
}

void discard_held_crash_bundle(CrashReportService* service)
{
    if (service)
        service->discard_held();
}

// Null or another type of object saves nothing. What is saved here is added back by
// start_usage_upload at the next start.
void save_usage_counters(QObject* usage_tracker)
{
    auto* tracker = qobject_cast<UsageTracker*>(usage_tracker);
    if (tracker && diagnostics_settings::usage_active())
        UsageStore(diagnostics_settings::usage_json_path()).save(tracker->snapshot());
}

} // namespace diagnostics_wiring
