#include "ui/panels/start_screen/dashboard_screen.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/project/project_manager.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake_records.h"
#include "core/services/intake/intake_service.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/case_purge.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/new_case_page.h"
#include "ui/panels/start_screen/placeholder_page.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "ui/widgets/start_screen/path_tools.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#ifdef QH_HAVE_CASE_PAGES
#include "ui/panels/case_pages/import_case_page.h"
#include "ui/panels/case_pages/purge_page.h"
#include "ui/panels/case_pages/sync_page.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <typeinfo>

namespace start_screen {

namespace {

QStringList non_empty(const QStringList& paths)
{
    QStringList kept;
    for (const QString& p : paths)
        if (!p.isEmpty())
            kept.append(p);
    return kept;
}

Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.dashboard_screen"));

QString what(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

struct ButtonSpec
{
    const char* key;
    const char* caption;
};

// The catalogue of the grid, in order, then NEW CANVAS.
const ButtonSpec BUTTONS[] = {
    {"new", QT_TRANSLATE_NOOP("QuillHarbor", "NEW")},       {"import", QT_TRANSLATE_NOOP("QuillHarbor", "IMPORT CASE")},
    {"sync", QT_TRANSLATE_NOOP("QuillHarbor", "SYNC")},     {"open", QT_TRANSLATE_NOOP("QuillHarbor", "OPEN")},
    {"export", QT_TRANSLATE_NOOP("QuillHarbor", "EXPORT")}, {"purge", QT_TRANSLATE_NOOP("QuillHarbor", "PURGE")},
};
const ButtonSpec CANVAS_BUTTON = {"canvas", QT_TRANSLATE_NOOP("QuillHarbor", "NEW CANVAS")};

// Lexical form of a recent path, so rows differing only in separators or
// "." parts count as one.
QString lexical(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

// Resolved when possible, then the platform's case normalisation.
QString identity_of(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return normalised_key(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

QString skipped_note(qsizetype n)
{
    return qh::tr("{n} skipped: not regular files (pipes, devices, sockets)",
                  {{QStringLiteral("n"), static_cast<int>(n)}});
}

} // namespace

QStringList DashboardScreen::button_keys()
{
    QStringList keys;
    for (const ButtonSpec& b : BUTTONS)
        keys.append(QString::fromLatin1(b.key));
    keys.append(QString::fromLatin1(CANVAS_BUTTON.key));
    return keys;
}

QStringList DashboardScreen::file_drop_buttons()
{
    return {QStringLiteral("new"), QStringLiteral("import"), QStringLiteral("purge")};
}

int DashboardScreen::page_for(const QString& key)
{
    static const QHash<QString, int> pages{
        {QStringLiteral("new"), PAGE_NEW},       {QStringLiteral("import"), PAGE_IMPORT},
        {QStringLiteral("sync"), PAGE_SYNC},     {QStringLiteral("open"), PAGE_OPEN},
        {QStringLiteral("export"), PAGE_EXPORT}, {QStringLiteral("purge"), PAGE_PURGE}};
    return pages.value(key, -1);
}

intake::IntakeMode DashboardScreen::intake_mode_for(const QVariantMap& options)
{
    const bool copy_linked = options.value(QStringLiteral("copy_linked"), true).toBool();
    const bool auto_sort = options.value(QStringLiteral("auto_sort"), true).toBool();
    if (!copy_linked)
        return intake::IntakeMode::LINK_ONLY;
    return auto_sort ? intake::IntakeMode::AUTO_SORT : intake::IntakeMode::SCRAP;
}

DashboardScreen::DashboardScreen(ProjectManager* projects, QWidget* parent, CaseBusyGuard* guard)
    : QWidget(parent), _projects(projects), _guard(guard ? guard : new CaseBusyGuard(this))
{
    _build();
    _connect_pages();
    connect(_guard.data(), &CaseBusyGuard::busy_changed, this, &DashboardScreen::_on_busy_changed);
}

DashboardScreen::~DashboardScreen()
{
    // The service waits for its worker (and never destroys a running one).
    if (_service)
        _service->stop_and_wait();
    // A shared guard outlives the screen: give back what this screen held.
    if (_guard && _guard->parent() != this) {
        disconnect(_guard.data(), nullptr, this, nullptr);
        if (_filing)
            _guard->release();
        _guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_IMPORT), false);
        _guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_CASE), false);
    }
}

CaseBusyGuard* DashboardScreen::busy_guard() const { return _guard; }

bool DashboardScreen::is_case_busy() const { return _guard && _guard->is_busy(); }

void DashboardScreen::set_shredder(ShredConfirm confirm, Shredder shred)
{
    _shred_confirm = std::move(confirm);
    _shred = std::move(shred);
#ifdef QH_HAVE_CASE_PAGES
    static_cast<PurgePage*>(_purge_page)->set_shredder(_shred_confirm, _shred);
#endif
}

void DashboardScreen::set_message_sink(MessageSink sink) { _message_sink = std::move(sink); }

void DashboardScreen::set_announcer(Announcer announcer) { _announcer = std::move(announcer); }

void DashboardScreen::set_preload_seeder(PreloadSeeder seeder) { _preload_seeder = std::move(seeder); }

void DashboardScreen::_build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    _splitter = new QSplitter(Qt::Horizontal, this);
    _splitter->setHandleWidth(1);
    _splitter->setChildrenCollapsible(false);
    _splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(QLatin1String(DIVIDER)));
    root->addWidget(_splitter);

    _left = new QWidget(_splitter);
    _left->setObjectName(QStringLiteral("dashboard_left_column"));
    _left->setAttribute(Qt::WA_StyledBackground, true);
    _left->setStyleSheet(QStringLiteral("#dashboard_left_column { background: %1; }").arg(QLatin1String(LEFT_BG)));
    _left->setMinimumWidth(LEFT_MIN_W);
    _left->setMaximumWidth(LEFT_MAX_W);
    auto* column = new QVBoxLayout(_left);
    column->setContentsMargins(16, 24, 16, 20);
    column->setSpacing(0);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const QStringList drop_keys = file_drop_buttons();
    int index = 0;
    for (const ButtonSpec& spec : BUTTONS) {
        const QString key = QString::fromLatin1(spec.key);
        auto* b = new DashboardActionButton(key, qh::tr(spec.caption), drop_keys.contains(key), _left);
        _buttons.insert(key, b);
        grid->addWidget(b, index / 3, index % 3);
        ++index;
    }
    column->addLayout(grid);
    column->addSpacing(20);
    auto* rule = new QFrame(_left);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(DIVIDER)));
    column->addWidget(rule);
    column->addSpacing(16);
    auto* canvas = new DashboardActionButton(QString::fromLatin1(CANVAS_BUTTON.key), qh::tr(CANVAS_BUTTON.caption),
                                             true, _left);
    _buttons.insert(canvas->key(), canvas);
    column->addWidget(canvas, 0, Qt::AlignLeft);
    column->addStretch(1);

    _stack = new QStackedWidget(_splitter);
    _stack->setObjectName(QStringLiteral("dashboard_pages"));
    _stack->setAttribute(Qt::WA_StyledBackground, true);
    _stack->setStyleSheet(QStringLiteral("#dashboard_pages { background: %1; }").arg(QLatin1String(PANEL_BG)));

    _welcome = new WelcomePage(_stack);
    _new_case = new NewCasePage(_stack);
#ifdef QH_HAVE_CASE_PAGES
    _import_page = new ImportCasePage(_stack);
    _sync_page = new SyncPage(_stack);
    _purge_page = new PurgePage(_stack);
#else
    _import_page = new PlaceholderPage(QStringLiteral("import"), qh::tr("IMPORT CASE"), _stack);
    _sync_page = new PlaceholderPage(QStringLiteral("sync"), qh::tr("SYNC"), _stack);
    _purge_page = new PlaceholderPage(QStringLiteral("purge"), qh::tr("PURGE"), _stack);
#endif
    _open_page = new CaseListPage(QStringLiteral("open"), qh::tr("OPEN"), _stack);
    _export_page = new CaseListPage(QStringLiteral("export"), qh::tr("EXPORT"),
                                    CaseListPage::Options{qh::tr("Export"), false, false}, _stack);
    _merge_page = new CaseListPage(QStringLiteral("open"), qh::tr("MERGE TO CASE"),
                                   CaseListPage::Options{qh::tr("Merge into Case"), true, true}, _stack);
    for (QWidget* page : {static_cast<QWidget*>(_welcome), static_cast<QWidget*>(_new_case), _import_page, _sync_page,
                          static_cast<QWidget*>(_open_page), static_cast<QWidget*>(_export_page), _purge_page,
                          static_cast<QWidget*>(_merge_page)})
        _stack->addWidget(page);
    _stack->setCurrentIndex(PAGE_WELCOME);

    _splitter->addWidget(_left);
    _splitter->addWidget(_stack);
    _splitter->setStretchFactor(0, 0);
    _splitter->setStretchFactor(1, 1);
    _splitter->setSizes({300, 600});
}

void DashboardScreen::_connect_pages()
{
    for (const ButtonSpec& spec : BUTTONS) {
        DashboardActionButton* b = _buttons.value(QString::fromLatin1(spec.key));
        const QString key = b->key();
        connect(b, &QAbstractButton::clicked, this, [this, key] { _select(key); });
        connect(b, &DashboardActionButton::files_dropped, this, &DashboardScreen::_on_button_files_dropped);
    }
    DashboardActionButton* canvas = _buttons.value(QString::fromLatin1(CANVAS_BUTTON.key));
    connect(canvas, &QAbstractButton::clicked, this, &DashboardScreen::_new_canvas);
    connect(canvas, &DashboardActionButton::files_dropped, this, &DashboardScreen::_on_button_files_dropped);

    connect(_welcome, &WelcomePage::case_selected, this, &DashboardScreen::_on_open_case);
    connect(_welcome, &WelcomePage::choice_selected, this, &DashboardScreen::_on_drop_choice);
    connect(_new_case, &NewCasePage::create_requested, this, &DashboardScreen::_on_create_case);
    connect(_new_case, &NewCasePage::cancelled, this, &DashboardScreen::_show_welcome);
    connect(_open_page, &CaseListPage::case_selected, this, &DashboardScreen::_on_open_case);
#ifdef QH_HAVE_CASE_PAGES
    auto* import_page = static_cast<ImportCasePage*>(_import_page);
    connect(import_page, &ImportCasePage::preview_requested, this, &DashboardScreen::_on_import_preview);
    connect(import_page, &ImportCasePage::import_requested, this, &DashboardScreen::_on_import_case_files);
    connect(import_page, &ImportCasePage::cancel_requested, this, &DashboardScreen::_on_import_cancel);
    connect(import_page, &ImportCasePage::running_changed, this, &DashboardScreen::set_import_busy);
#endif
    // Held merge files go only into the case chosen on the merge page.
    connect(_merge_page, &CaseListPage::case_selected, this, &DashboardScreen::_on_merge_case);
    connect(_merge_page, &CaseListPage::cancelled, this, &DashboardScreen::_cancel_merge);
    connect(_export_page, &CaseListPage::case_selected, this, &DashboardScreen::export_case_requested);
#ifdef QH_HAVE_CASE_PAGES
    connect(static_cast<PurgePage*>(_purge_page), &PurgePage::purge_requested, this, &DashboardScreen::_on_purge_case);
#endif
}

void DashboardScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(BG));
}

void DashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &DashboardScreen::refresh_recent);
}

// ---- navigation ---------------------------------------------------------

void DashboardScreen::_clear_mark()
{
    if (DashboardActionButton* old = _buttons.value(_selected_key))
        old->set_selected(false);
    _selected_key.clear();
}

void DashboardScreen::_select(const QString& key)
{
    const int page = page_for(key);
    if (page < 0)
        return;
    _clear_mark();
    if (DashboardActionButton* b = _buttons.value(key)) {
        b->set_selected(true);
        _selected_key = key;
    }
    _stack->setCurrentIndex(page);
}

void DashboardScreen::show_first_page() { _show_welcome(); }

void DashboardScreen::_show_welcome()
{
    _clear_mark();
    _stack->setCurrentIndex(PAGE_WELCOME);
}

void DashboardScreen::_show_merge()
{
    _clear_mark();
    _stack->setCurrentIndex(MERGE_PAGE);
}

void DashboardScreen::_cancel_merge()
{
    _merge_page->take_pending_paths();
    _show_welcome();
}

// ---- the busy guard -----------------------------------------------------

void DashboardScreen::set_case_busy(bool busy)
{
    if (_guard)
        _guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_CASE), busy);
}

void DashboardScreen::set_import_busy(bool busy)
{
    if (_guard)
        _guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_IMPORT), busy);
}

void DashboardScreen::_on_busy_changed(bool busy)
{
    // A control marked as not available yet stays disabled.
    for (DashboardActionButton* b : std::as_const(_buttons))
        b->setEnabled(!busy && !unavailable_control::is_marked(b));
    _pan_menu(!busy);
}

void DashboardScreen::_pan_menu(bool show)
{
    if (_pan) {
        _pan->stop();
        _pan->deleteLater();
        _pan = nullptr;
    }
    const int target = show ? LEFT_MAX_W : 0;
    const int present = std::min(_left->width(), _left->maximumWidth());
    _left->setMinimumWidth(0);
    auto* anim = new QPropertyAnimation(_left, "maximumWidth", this);
    anim->setDuration(MENU_PAN_MS);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    anim->setStartValue(present);
    anim->setEndValue(target);
    connect(anim, &QAbstractAnimation::finished, this, [this, anim, show] {
        if (_pan != anim)
            return;
        _after_pan(show);
    });
    _pan = anim;
    anim->start();
}

void DashboardScreen::_after_pan(bool shown)
{
    if (shown)
        _left->setMinimumWidth(LEFT_MIN_W);
    if (_pan) {
        _pan->deleteLater();
        _pan = nullptr;
    }
}

bool DashboardScreen::_refuse_while_busy()
{
    if (!is_case_busy() && !(_service && _service->running()))
        return false;
    _announce(qh::tr("Please wait: files are still being filed into a case."), true);
    return true;
}

void DashboardScreen::_announce(const QString& text, bool error)
{
    if (_announcer) {
        try {
            _announcer(text, error);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("DashboardScreen: notice failed — %1").arg(what(e)));
        }
        return;
    }
    logger.info(QStringLiteral("DashboardScreen: %1").arg(redact_text(text)));
}

void DashboardScreen::_inform(const QString& title, const QString& text)
{
    if (_message_sink) {
        _message_sink(title, text);
        return;
    }
    QMessageBox::information(this, title, text);
}

// ---- recent cases -------------------------------------------------------

void DashboardScreen::refresh_recent()
{
    if (!_projects)
        return;
    QVariantList rows;
    try {
        rows = _projects->get_recent_projects();
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("DashboardScreen: recent cases unavailable — %1").arg(what(e)));
        return;
    }
    RecentCases items;
    QSet<QString> seen;
    for (const QVariant& row : std::as_const(rows)) {
        const QString path = row.toMap().value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            continue;
        const QString key = lexical(path);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        items.append({QFileInfo(path).completeBaseName(), path});
    }
    _populate_pages(items);
}

void DashboardScreen::_populate_pages(const RecentCases& items)
{
    _welcome->populate(items);
    _open_page->populate(items);
    _export_page->populate(items);
#ifdef QH_HAVE_CASE_PAGES
    QList<QPair<QString, QString>> pairs;
    for (const RecentCase& c : items)
        pairs.append({c.name, c.path});
    static_cast<PurgePage*>(_purge_page)->populate(pairs);
#endif
    _merge_page->populate(items);
}

// ---- the open case ------------------------------------------------------

void DashboardScreen::set_current_project(const QString& path)
{
    _current_project = path;
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(_import_page)
        ->set_project_dir(path.isEmpty() ? QString() : QFileInfo(path).absolutePath());
#endif
}

// ---- flows --------------------------------------------------------------

void DashboardScreen::_on_create_case(const QVariantMap& request)
{
    if (!_projects || _refuse_while_busy())
        return;
    const QString name = request.value(QStringLiteral("case_name")).toString().trimmed();
    const QString base = request.value(QStringLiteral("base_dir")).toString();
    if (name.isEmpty())
        return;
    // Another case already lives under this safe name: never write into it.
    const QString folder = case_layout::case_dir(name, base);
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
        const QString message = qh::tr(
            "A case folder named \"{name}\" already exists there. Choose another name or location.",
            {{QStringLiteral("name"), QFileInfo(folder).fileName()}});
        _new_case->show_error(message);
        _announce(message, true);
        return;
    }
    QString project_path;
    try {
        project_path = _projects->create_project(name, base, request.value(QStringLiteral("metadata")).toMap());
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DashboardScreen: create_project failed — %1").arg(what(e)));
        _new_case->show_error(qh::tr("The case could not be created."));
        return;
    }
    QVariantMap open{{QStringLiteral("path"), project_path}, {QStringLiteral("case_name"), name}};
    const QStringList held = _new_case->take_pending_paths();
    // The case exists now: the page must not offer its name for the next one.
    _new_case->clear_case_fields();
    if (held.isEmpty()) {
        emit case_selected(open);
        return;
    }
    _file_into_case({held, QFileInfo(project_path).absolutePath(), project_path, intake_mode_for(request), 0, open});
}

void DashboardScreen::_on_open_case(const QString& path)
{
    if (path.isEmpty() || _refuse_while_busy())
        return;
    emit case_selected({{QStringLiteral("path"), path}});
}

void DashboardScreen::_on_merge_case(const QString& path)
{
    if (path.isEmpty() || _refuse_while_busy())
        return;
    const QStringList held = _merge_page->take_pending_paths();
    const QVariantMap open{{QStringLiteral("path"), path}};
    if (held.isEmpty()) {
        emit case_selected(open);
        return;
    }
    const QVariantMap options = _merge_page->filing_options();
    if (options.value(QStringLiteral("ocr")).toBool() && _projects) {
        try {
            _projects->set_project_metadata(path, {{QStringLiteral("ocr_enabled"), QStringLiteral("1")}});
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("DashboardScreen: set_project_metadata failed — %1").arg(what(e)));
        }
    }
    _file_into_case({held, QFileInfo(path).absolutePath(), path, intake_mode_for(options), 0, open});
}

void DashboardScreen::_on_drop_choice(const QString& key, const QStringList& paths)
{
    const QStringList kept = non_empty(paths);
    if (kept.isEmpty())
        return;
    if (key == QLatin1String("new_case"))
        _on_drop_new_case(kept);
    else if (key == QLatin1String("merge_to_case"))
        _on_drop_merge(kept);
    else
        _on_drop_scrap_project(kept);
}

void DashboardScreen::_on_drop_new_case(const QStringList& paths)
{
    _select(QStringLiteral("new"));
    _new_case->prefill_from_drop(paths);
}

void DashboardScreen::_on_drop_merge(const QStringList& paths)
{
    _merge_page->set_pending_paths(paths);
    _show_merge();
}

std::optional<QString> DashboardScreen::_open_scrap_case(bool fresh)
{
    if (!_projects)
        return std::nullopt;
    QString path;
    try {
        path = _projects->create_quick_canvas(!fresh);
        emit case_selected({{QStringLiteral("path"), path},
                            {QStringLiteral("case_name"), QString::fromLatin1(ProjectManager::QUICK_CANVAS_LABEL)}});
    } catch (const std::exception& e) {
        logger.warning((fresh ? QStringLiteral("DashboardScreen: create_quick_canvas failed — %1")
                              : QStringLiteral("DashboardScreen: scrap case failed — %1"))
                           .arg(what(e)));
        return std::nullopt;
    }
    return path;
}

void DashboardScreen::_on_drop_scrap_project(const QStringList& paths)
{
    QStringList kept;
    for (const QString& p : paths) {
        if (!p.isEmpty())
            kept.append(p);
    }
    if (kept.isEmpty() || _refuse_while_busy())
        return;
    const std::optional<QString> project = _open_scrap_case(false);
    if (!project)
        return;
    const bool many = kept.size() > CANVAS_DROP_LAYOUT_LIMIT;
    _file_into_case({kept, QFileInfo(*project).absolutePath(), *project,
                     many ? intake::IntakeMode::SCRAP : intake::IntakeMode::AUTO_SORT,
                     many ? 1 : CANVAS_DROP_LAYOUT_LIMIT, std::nullopt});
}

void DashboardScreen::_on_button_files_dropped(const QString& key, const QStringList& paths)
{
    const QStringList kept = non_empty(paths);
    if (kept.isEmpty())
        return;
    if (key == QLatin1String("purge")) {
#ifdef QH_HAVE_CASE_PAGES
        static_cast<PurgePage*>(_purge_page)->shred_os_files(kept);
#endif
    } else if (key == QLatin1String("new")) {
        _on_drop_new_case(kept);
    } else if (key == QLatin1String("canvas")) {
        _on_drop_scrap_project(kept);
    } else if (key == QLatin1String("import")) {
        _select(QStringLiteral("import"));
#ifdef QH_HAVE_CASE_PAGES
        static_cast<ImportCasePage*>(_import_page)->add_paths(kept);
#endif
    }
}

void DashboardScreen::_new_canvas()
{
    if (!_projects || _refuse_while_busy())
        return;
    _open_scrap_case(true);
}

// ---- filing on the worker -----------------------------------------------

IntakeService* DashboardScreen::intake_service()
{
    if (_service)
        return _service;
    auto* service = new IntakeService(this);
    _service = service;
    connect(service, &IntakeService::planned, this, [this](const intake::IntakePlan& plan) {
        if (!_filing)
            _on_import_planned(plan);
    });
    connect(service, &IntakeService::scanning, this, [this](int files, qint64 bytes) {
        if (!_filing)
            _on_service_scanning(files, bytes);
    });
    connect(service, &IntakeService::progressed, this, &DashboardScreen::_on_service_progress);
    connect(service, &IntakeService::finished, this, [this](const intake::IntakeResult& result) {
        if (_filing)
            _finish_filing(&result, QString());
        else
            _on_import_finished(result);
    });
    connect(service, &IntakeService::failed, this, [this](const QString& message) {
        if (_filing)
            _finish_filing(nullptr, message);
        else
            _on_import_failed(message);
    });
    connect(service, &IntakeService::case_ready, this, [this](int pending) {
        if (!_filing)
            _on_case_ready(pending);
    });
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, service,
                &IntakeService::on_about_to_quit);
    return service;
}

bool DashboardScreen::_file_into_case(FilingJob job)
{
    try {
        case_layout::ensure_case_tree(job.case_folder);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DashboardScreen: case folder unavailable — %1").arg(what(e)));
    }
    if (_guard)
        _guard->acquire();
    _filing = std::move(job);
    if (!intake_service()->file_drop(_filing->paths, _filing->case_folder, _filing->mode, _filing->project_path)) {
        // Only reachable when a preview slipped in between the busy test and here.
        _finish_filing(nullptr, QStringLiteral("busy"));
        return false;
    }
    return true;
}

void DashboardScreen::_on_service_progress(int done, int total, const QString& name)
{
    if (_filing) {
        emit filing_progressed(done, total, name);
        return;
    }
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(_import_page)->report_progress(done, total, name);
#endif
}

void DashboardScreen::_finish_filing(const intake::IntakeResult* result, const QString& failure)
{
    if (!_filing)
        return;
    FilingJob job = std::move(*_filing);
    _filing.reset();

    QStringList paths;
    QStringList failed;
    if (result) {
        paths = result->paths();
        for (const auto& f : result->failed)
            failed.append(f.first);
        // Never read, so never filed: reported with the failures.
        for (const auto& f : result->skipped())
            failed.append(f.first);
        if (!result->skipped().isEmpty())
            _announce(skipped_note(result->skipped().size()), true);
        _register_imported(*result, job.project_path);
    } else {
        logger.warning(QStringLiteral("DashboardScreen: filing failed — %1").arg(redact_text(failure)));
        failed = job.paths;
    }
    if (_guard)
        _guard->release();
    const QVariantMap report{{QStringLiteral("mode"), intake::intake_mode_key(job.mode)},
                             {QStringLiteral("project_dir"), job.case_folder},
                             {QStringLiteral("paths"), paths},
                             {QStringLiteral("failed"), failed},
                             {QStringLiteral("open_on_canvas"), paths.mid(0, job.open_limit)}};
    emit intake_completed(report);
    if (job.then_open)
        emit case_selected(*job.then_open);
    QTimer::singleShot(0, this, &DashboardScreen::_retry_pending_preview);
}

int DashboardScreen::_register_imported(const intake::IntakeResult& result, const QString& project_path)
{
    QStringList recorded;
    try {
        recorded = intake_records::record_imported_into(project_path, result);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Dashboard: could not catalogue the import — %1")
                           .arg(QString::fromLatin1(typeid(e).name())));
        return 0;
    }
    // After the rows: the preloader reads the catalogue, not the folder. A
    // case filed before it opens is read whole by its open instead.
    if (!recorded.isEmpty() && _preload_seeder && intake_records::is_open_case(project_path)) {
        try {
            _preload_seeder(recorded);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("Dashboard: could not seed the preloader — %1")
                               .arg(QString::fromLatin1(typeid(e).name())));
        }
    }
    return static_cast<int>(recorded.size());
}

// ---- IMPORT CASE runs ---------------------------------------------------

void DashboardScreen::_on_import_preview(const QStringList& paths, intake::IntakeMode mode, quint64 generation)
{
    if (_current_project.isEmpty() || _filing)
        return;
    _last_preview_mode = mode;
    // Refused while the worker is busy; the page keeps the request and it is
    // asked again when the worker is free (_retry_pending_preview).
    if (intake_service()->preview(paths, QFileInfo(_current_project).absolutePath(), mode))
        _preview_generation = generation;
}

void DashboardScreen::_retry_pending_preview()
{
#ifdef QH_HAVE_CASE_PAGES
    if (_filing || !_service || _service->running())
        return;
    const auto pending = static_cast<ImportCasePage*>(_import_page)->pending_preview();
    if (pending && pending->generation != _preview_generation)
        _on_import_preview(pending->paths, pending->mode, pending->generation);
#endif
}

void DashboardScreen::_on_import_planned(const intake::IntakePlan& plan)
{
#ifdef QH_HAVE_CASE_PAGES
    // Tagged with the request it answers: the page drops a stale one.
    static_cast<ImportCasePage*>(_import_page)->show_plan(plan, _last_preview_mode, _preview_generation);
    QTimer::singleShot(0, this, &DashboardScreen::_retry_pending_preview);
#else
    (void)plan;
#endif
}

void DashboardScreen::_on_service_scanning(int files, qint64 bytes)
{
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(_import_page)->report_scan(files, bytes, _preview_generation);
#else
    (void)files;
    (void)bytes;
#endif
}

void DashboardScreen::_on_import_case_files(const intake::IntakePlan& plan, quint64 generation)
{
    if (_current_project.isEmpty())
        return;
#ifdef QH_HAVE_CASE_PAGES
    if (!static_cast<ImportCasePage*>(_import_page)->is_current(generation)) {
        logger.info(QStringLiteral("DashboardScreen: stale import plan ignored"));
        return;
    }
#else
    (void)generation;
#endif
    if (_filing || intake_service()->running()) {
        _announce(qh::tr("An import is already running"), true);
        return;
    }
    try {
        case_layout::ensure_case_tree(QFileInfo(_current_project).absolutePath());
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DashboardScreen: case folder unavailable — %1").arg(what(e)));
    }
    if (!intake_service()->start(plan)) {
        _announce(qh::tr("An import is already running"), true);
        return;
    }
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(_import_page)->begin_running();
#endif
}

void DashboardScreen::_on_import_cancel()
{
    if (_service)
        _service->cancel();
}

void DashboardScreen::_on_case_ready(int pending)
{
    set_import_busy(false);
    if (pending > 0)
        _announce(qh::trn("Case ready — %n file(s) still copying", nullptr, pending));
}

void DashboardScreen::_on_import_finished(const intake::IntakeResult& result)
{
    int skipped = 0;
    for (const intake::PlannedFile& f : result.written) {
        if (f.already_present)
            ++skipped;
    }
    const int landed = static_cast<int>(result.written.size());
    QString note = result.cancelled
        ? qh::tr("Cancelled — {n} files imported", {{QStringLiteral("n"), landed - skipped}})
        : qh::tr("Imported {n} files", {{QStringLiteral("n"), landed - skipped}});
    if (skipped > 0)
        note += QStringLiteral("  ") + qh::tr("{n} were already in the case", {{QStringLiteral("n"), skipped}});
    if (!result.failed.isEmpty())
        note += QStringLiteral("  ") +
            qh::tr("{n} failed", {{QStringLiteral("n"), static_cast<int>(result.failed.size())}});
    if (!result.skipped().isEmpty())
        note += QStringLiteral("  ") + skipped_note(result.skipped().size());
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(_import_page)->end_running(note, result);
#else
    set_import_busy(false);
#endif
    _announce(note, !result.failed.isEmpty());
    _register_imported(result, _current_project);
    QStringList failed;
    for (const auto& f : result.failed)
        failed.append(f.first);
    for (const auto& f : result.skipped())
        failed.append(f.first);
    emit intake_completed({{QStringLiteral("mode"), intake::intake_mode_key(result.plan.mode)},
                           {QStringLiteral("project_dir"),
                            _current_project.isEmpty() ? QString() : QFileInfo(_current_project).absolutePath()},
                           {QStringLiteral("paths"), result.paths()},
                           {QStringLiteral("failed"), failed},
                           {QStringLiteral("open_on_canvas"), QStringList()}});
    QTimer::singleShot(0, this, &DashboardScreen::_retry_pending_preview);
}

void DashboardScreen::_on_import_failed(const QString& message)
{
    const QString text = message.isEmpty() ? qh::tr("Import failed.")
                                           : qh::tr("Import failed — {reason}", {{QStringLiteral("reason"), message}});
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(_import_page)->end_running(text, intake::IntakeResult{});
#else
    set_import_busy(false);
#endif
    _announce(text, true);
    QTimer::singleShot(0, this, &DashboardScreen::_retry_pending_preview);
}

// ---- purge --------------------------------------------------------------

void DashboardScreen::_on_purge_case(const QString& project_path)
{
    if (project_path.isEmpty() || _refuse_while_busy())
        return;
    if (!_current_project.isEmpty() && identity_of(_current_project) == identity_of(project_path)) {
        _inform(qh::tr("Purge blocked"), qh::tr("Close this case before purging it."));
        return;
    }
    const QFileInfo project(project_path);
    const QString folder = project.absolutePath();
    const bool folder_present = QFileInfo::exists(folder) || QFileInfo(folder).isSymLink();
    if (folder_present) {
        const QString reason = case_purge::check_case_folder(project_path);
        if (!reason.isEmpty()) {
            logger.warning(
                QStringLiteral("DashboardScreen: purge refused (%1) for %2").arg(reason, redact_path(folder)));
            _inform(qh::tr("Purge refused"),
                    qh::tr("This folder is not a case folder made by QuillHarbor. Nothing was removed."));
            return;
        }
        if (!_shred_confirm || !_shred) {
            _inform(qh::tr("Purge unavailable"),
                    qh::tr("Secure shredding is not available in this version. Nothing was removed."));
            return;
        }
        const QStringList files = case_purge::list_case_files(folder);
        bool confirmed = false;
        try {
            confirmed = _shred_confirm(files);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("DashboardScreen: shred confirmation failed — %1").arg(what(e)));
        }
        if (!confirmed)
            return;
        try {
            _shred(files);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("DashboardScreen: shredding failed — %1").arg(what(e)));
        }
        if (QFileInfo::exists(folder))
            case_purge::remove_case_tree(folder);
    }
    if (_projects) {
        try {
            _projects->remove_recent_project(project_path);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("DashboardScreen: recent entry kept — %1").arg(what(e)));
        }
    }
    refresh_recent();
}

} // namespace start_screen
