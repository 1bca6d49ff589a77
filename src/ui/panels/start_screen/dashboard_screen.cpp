/*
 * Builds the start screen, a column of action buttons beside a stack of pages, and carries
 * requests from both to the shared StartFlowController. Pages are created when first needed; the
 * recent cases, open project and shredder are kept here so that a late page can be given them.
 * While the busy guard reports work, the buttons are disabled and the column slides away. An
 * import goes from preview to plan to run, with a generation number tying each plan to its
 * request. A purge checks, lists, confirms, shreds and then removes a case folder.
 */
#include "ui/panels/start_screen/dashboard_screen.h"

#include "core/cache/case_cache.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/project/project_manager.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake_records.h"
#include "core/services/intake/intake_service.h"
#include "core/storage/database_manager.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/case_purge.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/new_case_page.h"
#include "ui/panels/start_screen/placeholder_page.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "ui/widgets/start_screen/path_tools.h"
#include "ui/widgets/start_screen/start_screen_look.h"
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
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <typeinfo>

namespace start_screen {

namespace {

// Entries a refused purge names; beyond them only how many more.
constexpr qsizetype LINKED_LIST_CAP = 10;

// Paths below `folder` as the user knows them, at most LINKED_LIST_CAP.
QString capped_names(const QString& folder, const QStringList& paths)
{
    // Thirteen paths give ten names and a last line for 3 more; ten or fewer give no such line.
    // Each name is relative to the folder, so the paths passed in have to be absolute or they
    // would be resolved wrongly.
    QStringList names;
    for (const QString& path : paths.mid(0, LINKED_LIST_CAP))
        names << QDir(folder).relativeFilePath(path);
    if (paths.size() > LINKED_LIST_CAP)
        names << qh::tr("… and {n} more", {{QStringLiteral("n"), QString::number(paths.size() - LINKED_LIST_CAP)}});
    return names.join(QLatin1Char('\n'));
}

// Order and duplicates are kept. The drop handlers stop when the result is empty, so a drop of
// blank paths changes no page.
QStringList non_empty(const QStringList& paths)
{
    QStringList kept;
    for (const QString& p : paths)
        if (!p.isEmpty())
            kept.append(p);
    return kept;
}

Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.dashboard_screen"));

// Exception texts may quote file paths, so they are redacted before they reach the log.
QString what(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// Holds untranslated source text: QT_TRANSLATE_NOOP merely marks a caption for translation, and
// build() translates it through qh::tr when the button is made.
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
// Kept out of the grid's table because it opens no page: its click goes to new_canvas() instead of
// select().
const ButtonSpec CANVAS_BUTTON = {"canvas", QT_TRANSLATE_NOOP("QuillHarbor", "NEW CANVAS")};

// Lexical form of a recent path, so rows differing only in separators or
// "." parts count as one.
QString lexical(const QString& path)
{
    // Works on the text alone and does not touch the disk: "/cases/./a" and "/cases//a" both
    // become "/cases/a", but a link and its target stay different.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

// Resolved when possible, then the platform's case normalisation.
QString identity_of(const QString& path)
{
    const QFileInfo info(path);
    // The canonical path is empty when the file does not exist, so a missing project is still
    // compared, by its absolute path.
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

// Names buttons of the grid only. The canvas button takes drops too, but build() switches that on
// directly.
QStringList DashboardScreen::file_drop_buttons()
{
    return {QStringLiteral("new"), QStringLiteral("import"), QStringLiteral("purge")};
}

// Gives -1 for a key without a page, "canvas" among them, and select() then does nothing.
int DashboardScreen::page_for(const QString& key)
{
    static const QHash<QString, int> pages{
        {QStringLiteral("new"), PAGE_NEW},       {QStringLiteral("import"), PAGE_IMPORT},
        {QStringLiteral("sync"), PAGE_SYNC},     {QStringLiteral("open"), PAGE_OPEN},
        {QStringLiteral("export"), PAGE_EXPORT}, {QStringLiteral("purge"), PAGE_PURGE}};
    return pages.value(key, -1);
}

// An option that is missing counts as switched on, so an empty map means both copying linked files
// and sorting.
intake::IntakeMode DashboardScreen::intake_mode_for(const QVariantMap& options)
{
    return intake_mode_for(options.value(QStringLiteral("copy_linked"), true).toBool(),
                           options.value(QStringLiteral("auto_sort"), true).toBool());
}

intake::IntakeMode DashboardScreen::intake_mode_for(bool copy_linked, bool auto_sort)
{
    return StartFlowController::intake_mode_for(copy_linked, auto_sort);
}

// Without a guard from the caller the screen makes one as its own child; the destructor tells the
// two cases apart by that parent. The flows are handed m_guard while the members are being
// initialised, so m_guard has to stay declared before flows in the class.
DashboardScreen::DashboardScreen(ProjectManager* projects, QWidget* parent, CaseBusyGuard* guard, TaskRegistry* tasks)
    : QWidget(parent),
      m_projects(projects),
      m_guard(guard ? guard : new CaseBusyGuard(this)),
      flows(std::make_unique<StartFlowController>(projects, m_guard.data(), nullptr, tasks))
{
    start_screen::repaint_on_theme(this);
    connect(flows.get(), &StartFlowController::case_selected, this, &DashboardScreen::case_selected);
    connect(flows.get(), &StartFlowController::intake_completed, this, &DashboardScreen::intake_completed);
    connect(flows.get(), &StartFlowController::filing_progressed, this, &DashboardScreen::filing_progressed);
    connect(flows.get(), &StartFlowController::notice, this,
            [this](const QString& text, bool error) { announce(text, error); });
    // Waits for the next turn of the event loop, so that the controller has returned from its
    // signal before the retry asks whether it is still filing.
    connect(flows.get(), &StartFlowController::filing_finished, this,
            [this] { QTimer::singleShot(0, this, &DashboardScreen::retry_pending_preview); });
    connect(flows.get(), &StartFlowController::import_planned, this, &DashboardScreen::on_import_planned);
    connect(flows.get(), &StartFlowController::import_scanning, this, &DashboardScreen::on_service_scanning);
    connect(flows.get(), &StartFlowController::import_progressed, this, &DashboardScreen::on_service_progress);
    connect(flows.get(), &StartFlowController::import_finished, this, &DashboardScreen::on_import_finished);
    connect(flows.get(), &StartFlowController::import_failed, this, &DashboardScreen::on_import_failed);
    connect(flows.get(), &StartFlowController::import_case_ready, this, &DashboardScreen::on_case_ready);
    // The buttons and the welcome page have to exist before connect_buttons() looks them up, and
    // the busy handler joined last works on the buttons and the left column.
    build();
    connect_buttons();
    connect(m_guard.data(), &CaseBusyGuard::busy_changed, this, &DashboardScreen::on_busy_changed);
}

DashboardScreen::~DashboardScreen()
{
    // A shared guard outlives the screen: give back what this screen held.
    // The flows go first: their worker is waited for and a filing's hold
    // given back.
    if (m_guard)
        disconnect(m_guard.data(), nullptr, this, nullptr);
    // The guard was disconnected first, so a hold given back while the flows end cannot call
    // on_busy_changed on a screen that is being destroyed.
    flows.reset();
    // A guard that is the screen's child is deleted with it and needs no release. A shared one
    // would otherwise stay busy for its other users.
    if (m_guard && m_guard->parent() != this) {
        m_guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_IMPORT), false);
        m_guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_CASE), false);
    }
}

CaseBusyGuard* DashboardScreen::busy_guard() const { return m_guard; }

bool DashboardScreen::is_case_busy() const { return m_guard && m_guard->is_busy(); }

// Both functions are kept as members as well as passed on, because the purge page may not be built
// yet; connect_page() then hands them over.
void DashboardScreen::set_shredder(ShredConfirm confirm, Shredder shred)
{
    m_shred_confirm = std::move(confirm);
    m_shred = std::move(shred);
#ifdef QH_HAVE_CASE_PAGES
    if (m_purge_page)
        static_cast<PurgePage*>(m_purge_page)->set_shredder(m_shred_confirm, loose_shredder());
#endif
}

// Adapts the shredder, which takes confirmed files, to a page that deals in plain paths. Without a
// shredder the result is an empty function, which a caller can test for. The returned function
// holds its own copy, so a later set_shredder does not change it.
std::function<void(const QStringList&)> DashboardScreen::loose_shredder() const
{
    if (!m_shred)
        return {};
    // Loose files are bound once the user confirmed them.
    return [shred = m_shred](const QStringList& files) { shred(confirmed_file::confirm(files)); };
}

void DashboardScreen::set_message_sink(MessageSink sink) { m_message_sink = std::move(sink); }

void DashboardScreen::set_announcer(Announcer announcer) { m_announcer = std::move(announcer); }

void DashboardScreen::set_preload_seeder(PreloadSeeder seeder) { flows->set_preload_seeder(std::move(seeder)); }

// Creates the column, the stack and the welcome page, but no signal of a button is connected yet;
// connect_buttons() does that.
void DashboardScreen::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(1);
    // The user cannot drag the column shut. Only pan_menu() closes it, through the width limits.
    m_splitter->setChildrenCollapsible(false);
    start_screen::set_sheet(m_splitter,
                            QStringLiteral("QSplitter::handle { background: %1; }").arg(QLatin1String(DIVIDER)));
    root->addWidget(m_splitter);

    m_left = new QWidget(m_splitter);
    m_left->setObjectName(QStringLiteral("dashboard_left_column"));
    m_left->setAttribute(Qt::WA_StyledBackground, true);
    start_screen::set_sheet(m_left,
                            QStringLiteral("#dashboard_left_column { background: %1; }").arg(QLatin1String(LEFT_BG)));
    m_left->setMinimumWidth(LEFT_MIN_W);
    m_left->setMaximumWidth(LEFT_MAX_W);
    auto* column = new QVBoxLayout(m_left);
    column->setContentsMargins(16, 24, 16, 20);
    column->setSpacing(0);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const QStringList drop_keys = file_drop_buttons();
    int index = 0;
    for (const ButtonSpec& spec : BUTTONS) {
        const QString key = QString::fromLatin1(spec.key);
        auto* b = new DashboardActionButton(key, qh::tr(spec.caption), drop_keys.contains(key), m_left);
        m_buttons.insert(key, b);
        // Three buttons a row in table order: "open" has index 3 and so lands in row 1, column 0.
        grid->addWidget(b, index / 3, index % 3);
        ++index;
    }
    column->addLayout(grid);
    column->addSpacing(20);
    auto* rule = new QFrame(m_left);
    rule->setFixedHeight(1);
    start_screen::set_sheet(rule, QStringLiteral("background: %1;").arg(QLatin1String(DIVIDER)));
    column->addWidget(rule);
    column->addSpacing(16);
    auto* canvas = new DashboardActionButton(QString::fromLatin1(CANVAS_BUTTON.key), qh::tr(CANVAS_BUTTON.caption),
                                             true, m_left);
    m_buttons.insert(canvas->key(), canvas);
    column->addWidget(canvas, 0, Qt::AlignLeft);
    column->addStretch(1);

    m_stack = new QStackedWidget(m_splitter);
    m_stack->setObjectName(QStringLiteral("dashboard_pages"));
    m_stack->setAttribute(Qt::WA_StyledBackground, true);
    start_screen::set_sheet(m_stack,
                            QStringLiteral("#dashboard_pages { background: %1; }").arg(QLatin1String(PANEL_BG)));

    // The welcome page shows first; each other page waits as an empty
    // stand-in at its place until it first comes in front.
    m_welcome = new WelcomePage(m_stack);
    m_stack->addWidget(m_welcome);
    // The list runs parallel to the stack, by the same page constants. A null entry means the real
    // page is in place, as it is for the welcome page from the start.
    m_page_slots.append(nullptr);
    for (int slot = PAGE_WELCOME + 1; slot < PAGE_COUNT; ++slot) {
        auto* stand_in = new QWidget(m_stack);
        m_page_slots.append(stand_in);
        m_stack->addWidget(stand_in);
    }
    m_stack->setCurrentIndex(PAGE_WELCOME);
    // Connected after the stack is filled, so that adding the empty widgets does not reach the
    // handler that builds pages.
    connect(m_stack, &QStackedWidget::currentChanged, this, &DashboardScreen::on_stack_current_changed);

    m_splitter->addWidget(m_left);
    m_splitter->addWidget(m_stack);
    // Extra width goes to the pages; the column keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({300, 600});
}

// Only the buttons and the welcome page are connected here, since the other pages do not exist
// yet; connect_page() sees to each as it is built. The canvas button is joined separately because
// its click selects no page.
void DashboardScreen::connect_buttons()
{
    for (const ButtonSpec& spec : BUTTONS) {
        DashboardActionButton* b = m_buttons.value(QString::fromLatin1(spec.key));
        const QString key = b->key();
        connect(b, &QAbstractButton::clicked, this, [this, key] { select(key); });
        connect(b, &DashboardActionButton::files_dropped, this, &DashboardScreen::on_button_files_dropped);
    }
    DashboardActionButton* canvas = m_buttons.value(QString::fromLatin1(CANVAS_BUTTON.key));
    connect(canvas, &QAbstractButton::clicked, this, &DashboardScreen::new_canvas);
    connect(canvas, &DashboardActionButton::files_dropped, this, &DashboardScreen::on_button_files_dropped);

    connect(m_welcome, &WelcomePage::case_selected, this, &DashboardScreen::on_open_case);
    connect(m_welcome, &WelcomePage::choice_selected, this, &DashboardScreen::on_drop_choice);
}

// ---- pages built on first show ------------------------------------------

QWidget* DashboardScreen::built_page(int index) const
{
    // Null here means the page is still waiting. Nothing is built, which is how page() finds out
    // whether it has to.
    switch (index) {
    case PAGE_WELCOME:
        return m_welcome;
    case PAGE_NEW:
        return m_new_case;
    case PAGE_IMPORT:
        return m_import_page;
    case PAGE_SYNC:
        return m_sync_page;
    case PAGE_OPEN:
        return m_open_page;
    case PAGE_EXPORT:
        return m_export_page;
    case PAGE_PURGE:
        return m_purge_page;
    case MERGE_PAGE:
        return m_merge_page;
    default:
        return nullptr;
    }
}

// Const so that the accessors below can be const too, yet the first call for a page creates it,
// swaps it into the stack and emits page_built. Code that only wants to update an existing page
// tests the member pointer instead. An index out of range gives null.
QWidget* DashboardScreen::page(int index) const
{
    if (QWidget* built = built_page(index))
        return built;
    if (index <= PAGE_WELCOME || index >= PAGE_COUNT)
        return nullptr;
    // Asked for, a waiting page is built: every caller gets a widget.
    return const_cast<DashboardScreen*>(this)->build_page(index);
}

// The cast here and in the next three accessors holds because build_page() creates exactly that
// class for the index.
NewCasePage* DashboardScreen::new_case_page() const { return static_cast<NewCasePage*>(page(PAGE_NEW)); }

CaseListPage* DashboardScreen::open_page() const { return static_cast<CaseListPage*>(page(PAGE_OPEN)); }

CaseListPage* DashboardScreen::export_page() const { return static_cast<CaseListPage*>(page(PAGE_EXPORT)); }

CaseListPage* DashboardScreen::merge_page() const { return static_cast<CaseListPage*>(page(MERGE_PAGE)); }

// Creates the page, puts it where its empty widget stood, connects and fills it, then announces
// it. It must run once per index, as a second run would replace the member and leave two pages in
// the stack; both callers check for that first.
QWidget* DashboardScreen::build_page(int index)
{
    // Built under the stack, where it stays.
    QWidget* built = nullptr;
    switch (index) {
    case PAGE_NEW:
        built = m_new_case = new NewCasePage(m_projects ? m_projects->database() : nullptr, m_stack);
        break;
    case PAGE_IMPORT:
#ifdef QH_HAVE_CASE_PAGES
        // The class behind this member depends on QH_HAVE_CASE_PAGES, so each cast to
        // ImportCasePage has to stay under the same switch.
        built = m_import_page = new ImportCasePage(m_stack);
#else
        built = m_import_page = new PlaceholderPage(QStringLiteral("import"), qh::tr("IMPORT CASE"), m_stack);
#endif
        break;
    case PAGE_SYNC:
#ifdef QH_HAVE_CASE_PAGES
        built = m_sync_page = new SyncPage(m_stack);
#else
        built = m_sync_page = new PlaceholderPage(QStringLiteral("sync"), qh::tr("SYNC"), m_stack);
#endif
        break;
    case PAGE_OPEN:
        built = m_open_page = new CaseListPage(QStringLiteral("open"), qh::tr("OPEN"), m_stack);
        break;
    case PAGE_EXPORT:
        built = m_export_page = new CaseListPage(QStringLiteral("export"), qh::tr("EXPORT"),
                                                 CaseListPage::Options{qh::tr("Export"), false, false}, m_stack);
        break;
    case PAGE_PURGE:
#ifdef QH_HAVE_CASE_PAGES
        built = m_purge_page = new PurgePage(m_stack);
#else
        built = m_purge_page = new PlaceholderPage(QStringLiteral("purge"), qh::tr("PURGE"), m_stack);
#endif
        break;
    case MERGE_PAGE:
        built = m_merge_page = new CaseListPage(QStringLiteral("open"), qh::tr("MERGE TO CASE"),
                                                CaseListPage::Options{qh::tr("Merge into Case"), true, true}, m_stack);
        break;
    default:
        return nullptr;
    }
    // The page takes its stand-in's place; the stack's current page stays.
    QWidget* stand_in = m_page_slots.value(index);
    // Cleared before the swap, so the slot already counts as filled for on_stack_current_changed.
    m_page_slots[index] = nullptr;
    {
        // Inserting and removing widgets shifts the stack's current index for a moment. Those
        // steps are no page changes and must not be reported as such.
        const QSignalBlocker quiet(m_stack);
        const bool in_front = m_stack->currentWidget() == stand_in;
        // For index 2 the new page takes place 2 and pushes the empty widget to 3; removing that
        // one moves the later pages back, so the page constants stay valid. The new page is made
        // current before the removal, or the stack would pick a neighbour.
        m_stack->insertWidget(index, built);
        if (in_front)
            m_stack->setCurrentWidget(built);
        if (stand_in) {
            m_stack->removeWidget(stand_in);
            delete stand_in;
        }
    }
    connect_page(index);
    // Sent last, so a listener finds the page in its place, connected and filled.
    emit page_built(index, built);
    return built;
}

// Connects a new page's signals first and then hands over the state kept by the screen. Whatever a
// setter of the screen passes to an existing page needs its counterpart here, or a page opened
// late would miss it.
void DashboardScreen::connect_page(int index)
{
    // What the screen was told before the page existed.
    switch (index) {
    case PAGE_NEW:
        connect(m_new_case, &NewCasePage::create_requested, this, &DashboardScreen::on_create_case);
        connect(m_new_case, &NewCasePage::cancelled, this, &DashboardScreen::show_welcome);
        break;
    case PAGE_IMPORT: {
#ifdef QH_HAVE_CASE_PAGES
        auto* import_page = static_cast<ImportCasePage*>(m_import_page);
        connect(import_page, &ImportCasePage::preview_requested, this, &DashboardScreen::on_import_preview);
        connect(import_page, &ImportCasePage::import_requested, this, &DashboardScreen::on_import_case_files);
        connect(import_page, &ImportCasePage::cancel_requested, this, &DashboardScreen::on_import_cancel);
        connect(import_page, &ImportCasePage::running_changed, this, &DashboardScreen::set_import_busy);
        // The page works with the case folder, whereas the screen keeps the path of the project
        // file inside it.
        if (!m_current_project.isEmpty())
            import_page->set_project_dir(QFileInfo(m_current_project).absolutePath());
#endif
        break;
    }
    case PAGE_OPEN:
        connect(m_open_page, &CaseListPage::case_selected, this, &DashboardScreen::on_open_case);
        m_open_page->populate(m_recent);
        break;
    case PAGE_EXPORT:
        // Passed straight on as the screen's own signal: exporting is left to whoever listens.
        connect(m_export_page, &CaseListPage::case_selected, this, &DashboardScreen::export_case_requested);
        m_export_page->populate(m_recent);
        break;
    case PAGE_PURGE: {
#ifdef QH_HAVE_CASE_PAGES
        auto* purge = static_cast<PurgePage*>(m_purge_page);
        connect(purge, &PurgePage::purge_requested, this, &DashboardScreen::on_purge_case);
        if (m_shred_confirm || m_shred)
            purge->set_shredder(m_shred_confirm, loose_shredder());
        QList<QPair<QString, QString>> pairs;
        for (const RecentCase& c : std::as_const(m_recent))
            pairs.append({c.name, c.path});
        purge->populate(pairs);
#endif
        break;
    }
    case MERGE_PAGE:
        // Held merge files go only into the case chosen on the merge page.
        connect(m_merge_page, &CaseListPage::case_selected, this, &DashboardScreen::on_merge_case);
        connect(m_merge_page, &CaseListPage::cancelled, this, &DashboardScreen::cancel_merge);
        m_merge_page->populate(m_recent);
        break;
    default:
        break;
    }
}

// Catches changes of the stack that did not go through select(). Once a page is built its slot is
// null, so showing it again does nothing here.
void DashboardScreen::on_stack_current_changed(int index)
{
    // A stand-in brought in front by any path is replaced by its page.
    if (index > PAGE_WELCOME && index < PAGE_COUNT && m_page_slots.value(index))
        build_page(index);
}

void DashboardScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), start_screen::face(BG));
}

void DashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reading the list waits until the event loop runs again, so the show event itself is not held
    // up by it. Each showing reads it afresh.
    QTimer::singleShot(0, this, &DashboardScreen::refresh_recent);
    // The keyboard starts where the start page does: Tab walks its actions
    // before it leaves for the panels.
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, not when the screen was shown, because focus and
        // visibility may have changed by then. Focus already inside the screen is left alone.
        QWidget* focused = QApplication::focusWidget();
        if (!isVisible() || (focused && isAncestorOf(focused)))
            return;
        // Someone typing elsewhere in the window keeps the keyboard.
        if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused))
            return;
        // The button draws its frame for any focus reason other than the mouse, so this reason
        // makes the frame appear.
        if (DashboardActionButton* first = m_buttons.value(QStringLiteral("new")))
            first->setFocus(Qt::OtherFocusReason);
    });
}

// ---- navigation ---------------------------------------------------------

void DashboardScreen::clear_mark()
{
    // With nothing marked the key is empty and the lookup gives null, so a second call changes
    // nothing.
    if (DashboardActionButton* old = m_buttons.value(m_selected_key))
        old->set_selected(false);
    m_selected_key.clear();
}

void DashboardScreen::select(const QString& key)
{
    // This local hides the method page(), which is why the call further down is written with
    // this->.
    const int page = page_for(key);
    if (page < 0)
        return;
    // Reached only for a key with a page, so an unknown key leaves both the mark and the current
    // page as they were.
    clear_mark();
    if (DashboardActionButton* b = m_buttons.value(key)) {
        b->set_selected(true);
        m_selected_key = key;
    }
    // Built before it comes in front, so the stand-in never shows.
    this->page(page);
    m_stack->setCurrentIndex(page);
    // A new case starts with its name: the caret waits in the field.
    if (page == PAGE_NEW && m_new_case && m_new_case->name_edit() && isVisible())
        m_new_case->name_edit()->setFocus(Qt::OtherFocusReason);
}

void DashboardScreen::show_first_page() { show_welcome(); }

void DashboardScreen::show_welcome()
{
    // No button stands for the welcome page, so none stays marked.
    clear_mark();
    m_stack->setCurrentIndex(PAGE_WELCOME);
}

void DashboardScreen::show_merge()
{
    clear_mark();
    // No button leads to the merge page, so it is built here, before it comes in front, as
    // select() does for the others.
    page(MERGE_PAGE);
    m_stack->setCurrentIndex(MERGE_PAGE);
}

void DashboardScreen::cancel_merge()
{
    // The returned list is dropped on purpose: the files of a cancelled merge must not go into a
    // case chosen later.
    if (m_merge_page)
        m_merge_page->take_pending_paths();
    show_welcome();
}

// ---- the busy guard -----------------------------------------------------

void DashboardScreen::set_case_busy(bool busy)
{
    // The hold for the open case goes under its own source name, apart from that of an import. The
    // destructor gives back both by those names.
    if (m_guard)
        m_guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_CASE), busy);
}

void DashboardScreen::set_import_busy(bool busy)
{
    if (m_guard)
        m_guard->set_source_busy(QString::fromLatin1(BUSY_SOURCE_IMPORT), busy);
}

// Disabling a button also stops it from taking drops, since its drag handlers ask isEnabled().
void DashboardScreen::on_busy_changed(bool busy)
{
    // A control marked as not available yet stays disabled.
    for (DashboardActionButton* b : std::as_const(m_buttons))
        b->setEnabled(!busy && !unavailable_control::is_marked(b));
    pan_menu(!busy);
}

// Slides the column open or shut by animating its maximum width. A call during a running slide
// replaces it and starts from the width reached so far, so quick changes of the busy state do not
// make the column jump.
void DashboardScreen::pan_menu(bool show)
{
    if (m_pan) {
        m_pan->stop();
        m_pan->deleteLater();
        m_pan = nullptr;
    }
    const int target = show ? LEFT_MAX_W : 0;
    // The limit may lie above the real width, for instance when the user dragged the column
    // narrower. Starting from the limit would then show no movement at first.
    const int present = std::min(m_left->width(), m_left->maximumWidth());
    // A minimum left in place would stop the column at LEFT_MIN_W. after_pan() restores it once
    // the column is open again.
    m_left->setMinimumWidth(0);
    auto* anim = new QPropertyAnimation(m_left, "maximumWidth", this);
    anim->setDuration(MENU_PAN_MS);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    anim->setStartValue(present);
    anim->setEndValue(target);
    connect(anim, &QAbstractAnimation::finished, this, [this, anim, show] {
        // A slide that has since been replaced must not settle the column for its successor.
        if (m_pan != anim)
            return;
        after_pan(show);
    });
    // Set before the start, because an animation of zero length finishes inside start() and its
    // handler compares against this member.
    m_pan = anim;
    anim->start();
}

void DashboardScreen::after_pan(bool shown)
{
    // A hidden column keeps a minimum of zero, otherwise it would be forced open again at once.
    if (shown)
        m_left->setMinimumWidth(LEFT_MIN_W);
    if (m_pan) {
        // This runs inside the animation's own finished signal, so it is deleted later and not on
        // the spot.
        m_pan->deleteLater();
        m_pan = nullptr;
    }
}

bool DashboardScreen::refuse_while_busy() { return flows->refuse_while_busy(); }

// With an announcer set the notice goes there as it is; without one it goes to the log in redacted
// form. A failing announcer is logged and ignored, so a notice cannot break the flow that gave it.
void DashboardScreen::announce(const QString& text, bool error)
{
    if (m_announcer) {
        try {
            m_announcer(text, error);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("DashboardScreen: notice failed — %1").arg(what(e)));
        }
        return;
    }
    logger.info(QStringLiteral("DashboardScreen: %1").arg(redact_text(text)));
}

void DashboardScreen::inform(const QString& title, const QString& text)
{
    // A sink takes the place of the message box, which would otherwise hold the caller until the
    // user closes it.
    if (m_message_sink) {
        m_message_sink(title, text);
        return;
    }
    QMessageBox::information(this, title, text);
}

// ---- recent cases -------------------------------------------------------

void DashboardScreen::refresh_recent()
{
    if (!m_projects)
        return;
    QVariantList rows;
    try {
        rows = m_projects->get_recent_projects();
    } catch (const std::exception& e) {
        // On failure the pages keep the list they had instead of being emptied.
        logger.debug(QStringLiteral("DashboardScreen: recent cases unavailable — %1").arg(what(e)));
        return;
    }
    RecentCases items;
    QSet<QString> seen;
    for (const QVariant& row : std::as_const(rows)) {
        const QString path = row.toMap().value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            continue;
        // The cleaned form serves for comparison only; the row keeps the path as stored. Of two
        // rows that match, the first one stays, so the order of the source is kept.
        const QString key = lexical(path);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The name drops the last suffix only: a file "a.b.c" is listed as "a.b".
        items.append({QFileInfo(path).completeBaseName(), path});
    }
    populate_pages(items);
}

void DashboardScreen::populate_pages(const RecentCases& items)
{
    // Stored before the pages are filled, as connect_page() reads it for each page built later.
    m_recent = items;
    m_welcome->populate(items);
    // Pages not built yet take the list when they are.
    if (m_open_page)
        m_open_page->populate(items);
    if (m_export_page)
        m_export_page->populate(items);
#ifdef QH_HAVE_CASE_PAGES
    if (m_purge_page) {
        QList<QPair<QString, QString>> pairs;
        for (const RecentCase& c : items)
            pairs.append({c.name, c.path});
        static_cast<PurgePage*>(m_purge_page)->populate(pairs);
    }
#endif
    if (m_merge_page)
        m_merge_page->populate(items);
}

// ---- the open case ------------------------------------------------------

void DashboardScreen::set_current_project(const QString& path)
{
    m_current_project = path;
#ifdef QH_HAVE_CASE_PAGES
    if (m_import_page)
        static_cast<ImportCasePage*>(m_import_page)
            ->set_project_dir(path.isEmpty() ? QString() : QFileInfo(path).absolutePath());
#endif
}

// ---- flows --------------------------------------------------------------

void DashboardScreen::on_create_case(const NewCaseRequest& request)
{
    // There are three outcomes: an error stays on the page for the user to correct, no error and
    // no path ends quietly, and a path leads on to the filing.
    const StartFlowController::CreateOutcome made = flows->create_case(request);
    if (!made.error.isEmpty()) {
        m_new_case->show_error(made.error);
        return;
    }
    if (made.project_path.isEmpty())
        return;
    // Taken only after the case exists, so a failed attempt leaves the dropped files on the page
    // for the next one.
    const QStringList held = m_new_case->take_pending_paths();
    flows->open_after_filing({made.project_path, request.case_name.trimmed()}, held,
                             intake_mode_for(request.copy_linked, request.auto_sort));
}

void DashboardScreen::on_open_case(const QString& path) { flows->open_case(path); }

void DashboardScreen::on_merge_case(const QString& path)
{
    // Tested before the files are taken from the page; a merge refused because of other work keeps
    // them for another try.
    if (path.isEmpty() || refuse_while_busy())
        return;
    const QStringList held = m_merge_page->take_pending_paths();
    // Without held files the options stay empty, which means no OCR and the default intake mode;
    // the case is still passed to the flow.
    const QVariantMap options = held.isEmpty() ? QVariantMap() : m_merge_page->filing_options();
    flows->merge_into(path, held, options.value(QStringLiteral("ocr")).toBool(), intake_mode_for(options));
}

void DashboardScreen::on_drop_choice(const QString& key, const QStringList& paths)
{
    const QStringList kept = non_empty(paths);
    if (kept.isEmpty())
        return;
    // Any key other than these two files the paths onto the scratch canvas.
    if (key == QLatin1String("new_case"))
        on_drop_new_case(kept);
    else if (key == QLatin1String("merge_to_case"))
        on_drop_merge(kept);
    else
        on_drop_scrap_project(kept);
}

void DashboardScreen::on_drop_new_case(const QStringList& paths)
{
    // Selecting comes first: it builds the page if need be, marks the button and brings the page
    // in front, and then the files are filled in.
    select(QStringLiteral("new"));
    new_case_page()->prefill_from_drop(paths);
}

void DashboardScreen::on_drop_merge(const QStringList& paths)
{
    // The accessor builds the page when needed, so it holds the files by the time it is shown.
    merge_page()->set_pending_paths(paths);
    show_merge();
}

void DashboardScreen::on_drop_scrap_project(const QStringList& paths) { flows->file_onto_scratch_canvas(paths); }

// Drops on NEW and on the canvas button end in the same handlers as the choices of the welcome
// page. Blank paths are removed first, so an empty drop selects nothing.
void DashboardScreen::on_button_files_dropped(const QString& key, const QStringList& paths)
{
    const QStringList kept = non_empty(paths);
    if (kept.isEmpty())
        return;
    if (key == QLatin1String("purge")) {
#ifdef QH_HAVE_CASE_PAGES
        static_cast<PurgePage*>(purge_page())->shred_os_files(kept);
#endif
    } else if (key == QLatin1String("new")) {
        on_drop_new_case(kept);
    } else if (key == QLatin1String("canvas")) {
        on_drop_scrap_project(kept);
    } else if (key == QLatin1String("import")) {
        select(QStringLiteral("import"));
#ifdef QH_HAVE_CASE_PAGES
        static_cast<ImportCasePage*>(import_page())->add_paths(kept);
#endif
    }
}

void DashboardScreen::new_canvas() { flows->new_canvas(); }

// ---- the intake worker ----------------------------------------------------

IntakeService* DashboardScreen::intake_service() { return flows->intake_service(); }

void DashboardScreen::on_service_progress(int done, int total, const QString& name)
{
#ifdef QH_HAVE_CASE_PAGES
    if (m_import_page)
        static_cast<ImportCasePage*>(m_import_page)->report_progress(done, total, name);
#endif
}

// ---- IMPORT CASE runs ---------------------------------------------------

void DashboardScreen::on_import_preview(const QStringList& paths, intake::IntakeMode mode, quint64 generation)
{
    // A preview is planned against the folder of the open case, so without one there is nothing to
    // ask for.
    if (m_current_project.isEmpty() || flows->is_filing())
        return;
    m_last_preview_mode = mode;
    // Refused while the worker is busy; the page keeps the request and it is
    // asked again when the worker is free (retry_pending_preview).
    if (intake_service()->preview(paths, QFileInfo(m_current_project).absolutePath(), mode))
        m_preview_generation = generation;
}

// Asks again for a preview that was refused while the worker was busy. If request 5 was running
// when 6 came, m_preview_generation is still 5 and the page's pending 6 differs, so 6 is sent.
// Once it is accepted both are 6 and later calls do nothing, which keeps this from looping.
void DashboardScreen::retry_pending_preview()
{
#ifdef QH_HAVE_CASE_PAGES
    // Looks for a service already there; without one no preview can have been refused, so none is
    // waiting.
    IntakeService* service = flows->existing_intake_service();
    if (flows->is_filing() || !service || service->running() || !m_import_page)
        return;
    const auto pending = static_cast<ImportCasePage*>(m_import_page)->pending_preview();
    if (pending && pending->generation != m_preview_generation)
        on_import_preview(pending->paths, pending->mode, pending->generation);
#endif
}

void DashboardScreen::on_import_planned(const intake::IntakePlan& plan)
{
#ifdef QH_HAVE_CASE_PAGES
    // Tagged with the request it answers: the page drops a stale one.
    if (m_import_page)
        static_cast<ImportCasePage*>(m_import_page)->show_plan(plan, m_last_preview_mode, m_preview_generation);
    // A newer request may have been refused while this plan was made. The retry waits one turn, so
    // that the worker can have left its running state.
    QTimer::singleShot(0, this, &DashboardScreen::retry_pending_preview);
#else
    (void)plan;
#endif
}

void DashboardScreen::on_service_scanning(int files, qint64 bytes)
{
#ifdef QH_HAVE_CASE_PAGES
    if (m_import_page)
        static_cast<ImportCasePage*>(m_import_page)->report_scan(files, bytes, m_preview_generation);
#else
    (void)files;
    (void)bytes;
#endif
}

void DashboardScreen::on_import_case_files(const intake::IntakePlan& plan, quint64 generation)
{
    if (m_current_project.isEmpty())
        return;
#ifdef QH_HAVE_CASE_PAGES
    // A plan is started only while it still matches what the page shows; after a newer request the
    // user would be importing something else than they see.
    if (!m_import_page || !static_cast<ImportCasePage*>(m_import_page)->is_current(generation)) {
        logger.info(QStringLiteral("DashboardScreen: stale import plan ignored"));
        return;
    }
#else
    (void)generation;
#endif
    // Asked before the case folders are touched, so a refused import leaves nothing behind on the
    // disk.
    if (flows->is_filing() || intake_service()->running()) {
        announce(qh::tr("An import is already running"), true);
        return;
    }
    try {
        case_layout::ensure_case_tree(QFileInfo(m_current_project).absolutePath());
    } catch (const std::exception& e) {
        // Not fatal: the import is still started, and what cannot be written is reported through
        // its own result.
        logger.warning(QStringLiteral("DashboardScreen: case folder unavailable — %1").arg(what(e)));
    }
    // The service has the last word and may refuse in spite of the test above. The page is
    // switched to running only after this, so it does not show a run that never began.
    if (!intake_service()->start(plan)) {
        announce(qh::tr("An import is already running"), true);
        return;
    }
#ifdef QH_HAVE_CASE_PAGES
    static_cast<ImportCasePage*>(import_page())->begin_running();
#endif
}

void DashboardScreen::on_import_cancel()
{
    // Only asks the worker to stop. on_import_finished words its note by the result's cancelled
    // flag.
    if (IntakeService* service = flows->existing_intake_service())
        service->cancel();
}

void DashboardScreen::on_case_ready(int pending)
{
    // The import's hold ends as soon as the case can be used, even though files may still be
    // copying; the final note follows from on_import_finished.
    set_import_busy(false);
    if (pending > 0)
        announce(qh::trn("Case ready — %n file(s) still copying", nullptr, pending));
}

void DashboardScreen::on_import_finished(const intake::IntakeResult& result)
{
    // The written list also holds files that were there before. With 12 entries of which 3 were
    // present, the note says 9 imported and 3 already in the case.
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
    // With the page built, the hold is left to its running_changed signal, which is connected to
    // set_import_busy. Without a page nobody would send that, so the hold is given back here.
    if (m_import_page)
        static_cast<ImportCasePage*>(m_import_page)->end_running(note, result);
    else
        set_import_busy(false);
#else
    set_import_busy(false);
#endif
    // Only real failures make the notice an error; skipped entries and a cancelled run do not.
    announce(note, !result.failed.isEmpty());
    // Done before intake_completed is sent, so listeners hear of the import after its files were
    // handed over for registering.
    flows->register_imported(result, m_current_project);
    // The report has one list for everything that did not arrive, so skipped entries are joined to
    // the failed ones.
    QStringList failed;
    for (const auto& f : result.failed)
        failed.append(f.first);
    for (const auto& f : result.skipped())
        failed.append(f.first);
    emit intake_completed(IntakeReport{
        result.plan.mode, m_current_project.isEmpty() ? QString() : QFileInfo(m_current_project).absolutePath(),
        result.paths(), failed, QStringList()});
    QTimer::singleShot(0, this, &DashboardScreen::retry_pending_preview);
}

void DashboardScreen::on_import_failed(const QString& message)
{
    const QString text = message.isEmpty() ? qh::tr("Import failed.")
                                           : qh::tr("Import failed — {reason}", {{QStringLiteral("reason"), message}});
#ifdef QH_HAVE_CASE_PAGES
    // Ends the run as on_import_finished does, but with an empty result, since a failed run
    // delivers none.
    if (m_import_page)
        static_cast<ImportCasePage*>(m_import_page)->end_running(text, intake::IntakeResult{});
    else
        set_import_busy(false);
#else
    set_import_busy(false);
#endif
    announce(text, true);
    QTimer::singleShot(0, this, &DashboardScreen::retry_pending_preview);
}

// ---- purge --------------------------------------------------------------

void DashboardScreen::on_purge_case(const QString& project_path)
{
    if (project_path.isEmpty() || refuse_while_busy())
        return;
    // Compared by resolved path, so the open case is recognised even when it is reached through a
    // link or written differently.
    if (!m_current_project.isEmpty() && identity_of(m_current_project) == identity_of(project_path)) {
        inform(qh::tr("Purge blocked"), qh::tr("Close this case before purging it."));
        return;
    }
    const QFileInfo project(project_path);
    const QString folder = project.absolutePath();
    // exists() follows links and says no for one whose target is gone; the second test makes such
    // a link go through the folder check too. With no folder at all, everything up to the recent
    // entry is skipped.
    const bool folder_present = QFileInfo::exists(folder) || QFileInfo(folder).isSymLink();
    bool project_kept = false;
    if (folder_present) {
        const QString reason = case_purge::check_case_folder(project_path);
        if (!reason.isEmpty()) {
            // The exact reason goes to the log, with the path redacted, while the user gets one
            // general text.
            logger.warning(
                QStringLiteral("DashboardScreen: purge refused (%1) for %2").arg(reason, redact_path(folder)));
            inform(qh::tr("Purge refused"),
                   qh::tr("This folder is not a case folder made by QuillHarbor. Nothing was removed."));
            return;
        }
        // Both functions are needed, and this is asked before the folder is walked or the user is
        // bothered with a confirmation.
        if (!m_shred_confirm || !m_shred) {
            inform(qh::tr("Purge unavailable"),
                   qh::tr("Secure shredding is not available in this version. Nothing was removed."));
            return;
        }
        // Walked once, by descriptors: what the user confirms, what the
        // shredder gets and what the removal may take are these very files
        // and folders, whatever takes their names meanwhile.
        const tree_walk::Listing listing = case_purge::list_case(folder);
        // A link inside the case may lead anywhere, a second hard link keeps
        // data outside it, and a folder swapped during the walk is neither:
        // the whole case is refused and they are named.
        if (const QStringList& linked = listing.linked; !linked.isEmpty() || !listing.opened) {
            logger.warning(
                QStringLiteral("DashboardScreen: purge refused (linked_path) for %1").arg(redact_path(folder)));
            inform(qh::tr("Purge refused"),
                   qh::tr("These entries of the case also reach files outside it (links or second hard links), so "
                          "shredding them could destroy those files. Nothing was removed.") +
                       QStringLiteral("\n\n") + capped_names(folder, linked));
            return;
        }
        // Two lists grow side by side: bound goes to the shredder, files holds the paths shown for
        // confirmation. Whatever is added to one has to be added to the other, or the user would
        // confirm something else than is shredded.
        QList<confirmed_file::Confirmed> bound = listing.files;
        QStringList files;
        for (const confirmed_file::Confirmed& file : bound)
            files << file.path;
        // A configured cache root lies outside the case folder; under the
        // default one the entries are listed already.
        const QSet<QString> listed(files.cbegin(), files.cend());
        // The preferences live in the global database.
        DatabaseManager* preferences = m_projects ? m_projects->database() : nullptr;
        // Cache files already found by the walk are left out, so that no file is confirmed and
        // shredded twice.
        QStringList cached_files;
        for (const QString& cached : derived_cache::case_cache_files(project_path, preferences))
            if (!listed.contains(cached))
                cached_files << cached;
        files << cached_files;
        // Bound now: what the user is about to confirm is these very files.
        bound << confirmed_file::confirm(cached_files);
        // Stays false when the confirmation throws, so an error counts as a refusal and nothing is
        // removed.
        bool confirmed = false;
        try {
            confirmed = m_shred_confirm(files);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("DashboardScreen: shred confirmation failed — %1").arg(what(e)));
        }
        if (!confirmed)
            return;
        try {
            m_shred(bound);
        } catch (const std::exception& e) {
            // Shredding may have stopped halfway, yet the flow goes on: the removal below works
            // out what is left and tells the user.
            logger.warning(QStringLiteral("DashboardScreen: shredding failed — %1").arg(what(e)));
        }
        // Only what was shredded is gone: a file the shredder refused, or one
        // that came since the listing, stays with the folders that hold it.
        const tree_walk::Removal removal = case_purge::remove_case_tree(listing);
        if (!removal.removed) {
            logger.warning(QStringLiteral("DashboardScreen: purge left %1 entr(ies) in %2")
                               .arg(removal.left.size())
                               .arg(redact_path(folder)));
            // The entries left come relative to the case folder. They are made absolute because
            // capped_names() expects full paths and shortens them again.
            QStringList absolute;
            for (const QString& left : removal.left)
                absolute << QDir(folder).filePath(left);
            inform(qh::tr("Purge incomplete"),
                   qh::tr("These files were not shredded, so they and the folders that hold them were left where "
                          "they are:") +
                       QStringLiteral("\n\n") + capped_names(folder, absolute));
        }
        // The case stays listed while its project file is still there.
        if (QFileInfo::exists(project_path))
            project_kept = true;
    }
    // Also reached when the folder was already gone, which is how a dead entry leaves the recent
    // list.
    if (m_projects && !project_kept) {
        try {
            m_projects->remove_recent_project(project_path);
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("DashboardScreen: recent entry kept — %1").arg(what(e)));
        }
    }
    // Brings the lists of all built pages up to date. The refusals above return before this, as
    // they changed nothing.
    refresh_recent();
}

} // namespace start_screen
