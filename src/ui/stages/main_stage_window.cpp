/*
 * Decides which page of the main stage is in front: the start screen, the canvas, the empty state
 * or a utility page. Tab bar signals go to choose_tab(), which maps an id to a page, and
 * bring_in_front() finishes a deferred page, switches the stack and announces the change. Utility
 * pages with a factory are made on first lookup. A page can be lent out of the stack and reclaimed
 * later; while its id is in m_lent, choosing its tab does nothing. Opening certain surfaces first
 * takes a picture of the windows and remembers the tab left behind.
 */
#include "ui/stages/main_stage_window.h"

#include "core/diagnostics/logger.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/translation.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/utility_surfaces.h"

#include <QMetaObject>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

void DeferredPage::ensure_built()
{
    // The callback is moved out before it runs, so a build that shows the page or calls back here
    // does not start a second time.
    if (std::function<void()> build = std::exchange(m_build, nullptr))
        build();
}

void DeferredPage::showEvent(QShowEvent* event)
{
    // Covers pages shown without bring_in_front(), such as one hosted outside the stack.
    ensure_built();
    QWidget::showEvent(event);
}

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("ui.stages.main_stage"));
    return instance;
}

} // namespace

MainStageWindow::MainStageWindow(QWidget* start_screen, QWidget* canvas, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("main_stage_window"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tab_bar = new CanvasTabBar(this);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("main_stage"));
    column->addWidget(tab_bar);
    column->addWidget(m_stack, 1);

    // Pages are built under the stack: a page moved in later is restyled
    // with everything inside it.
    empty_state = new ShellEmptyState(m_stack);
    m_stack->addWidget(empty_state);
    for (const QString& id : utility_surfaces::utility_tab_ids()) {
        if (const SurfaceFactory make = surfaces::factory_for(id)) {
            m_page_factories.insert(id, make);
            // The null entry marks the id as a utility tab; without it choose_tab() would send the
            // id to the canvas.
            m_utility_pages.insert(id, nullptr);
            continue;
        }
        auto* page = new UtilitySurface(id, m_stack);
        m_utility_pages.insert(id, page);
        m_stack->addWidget(page);
    }
    set_surfaces(start_screen, canvas);
    // Added before the signals are connected, so it cannot trigger a page switch; set_surfaces()
    // has already put the start screen in front.
    tab_bar->add_tab(STARTUP_TAB_ID, qh::tr("Startup"), true);
    connect(tab_bar, &CanvasTabBar::tab_selected, this, &MainStageWindow::choose_tab);
    connect(tab_bar, &CanvasTabBar::current_changed, this, &MainStageWindow::choose_tab);
    connect(tab_bar, &CanvasTabBar::tabs_changed, this, &MainStageWindow::on_tabs_changed);
}

void MainStageWindow::set_surfaces(QWidget* start_screen, QWidget* canvas)
{
    // The start screen and the canvas stay the first two pages.
    int at = 0;
    if (start_screen && !m_start) {
        m_start = start_screen;
        m_stack->insertWidget(at++, start_screen);
    }
    if (canvas && !m_canvas) {
        m_canvas = canvas;
        m_stack->insertWidget(at, canvas);
    }
    // Set directly on the stack, so no surface_changed is emitted. A later call that adds just the
    // canvas also returns the start screen to the front.
    if (m_start && m_stack->currentWidget() != m_start)
        m_stack->setCurrentWidget(m_start);
}

// An id that is neither the startup tab nor a utility page selects the canvas. Many tabs can
// therefore share that one page, and moving between them emits no surface_changed.
void MainStageWindow::choose_tab(const QString& id)
{
    if (m_lent.contains(id))
        return;
    if (id == STARTUP_TAB_ID)
        bring_in_front(m_start);
    else if (m_utility_pages.contains(id))
        bring_in_front(utility_page(id));
    else
        bring_in_front(m_canvas);
}

void MainStageWindow::bring_in_front(QWidget* page)
{
    // The index test also rejects a lent page, which is no longer in the stack.
    if (!page || m_stack->indexOf(page) < 0)
        return;
    // Done before the current-page test, so a page that is already in front still gets built.
    if (auto* deferred = dynamic_cast<DeferredStagePage*>(page))
        deferred->ensure_built();
    if (m_stack->currentWidget() == page)
        return;
    m_stack->setCurrentWidget(page);
    emit surface_changed(page == m_canvas);
}

void MainStageWindow::on_tabs_changed()
{
    if (tab_bar->count() == 0) {
        bring_in_front(empty_state);
        return;
    }
    // Tab changes matter here just for leaving the empty state; otherwise the page in front is
    // kept.
    if (m_stack->currentWidget() != empty_state)
        return;
    if (!tab_bar->current().isEmpty())
        choose_tab(tab_bar->current());
    else
        bring_in_front(m_start);
}

void MainStageWindow::show_canvas_surface() { bring_in_front(m_canvas); }

void MainStageWindow::show_start_screen() { bring_in_front(m_start); }

bool MainStageWindow::is_canvas_surface_visible() const { return m_canvas && m_stack->currentWidget() == m_canvas; }

bool MainStageWindow::is_empty_state_visible() const { return m_stack->currentWidget() == empty_state; }

bool MainStageWindow::is_start_screen_visible() const { return m_start && m_stack->currentWidget() == m_start; }

void MainStageWindow::show_startup_tab()
{
    // A lent start screen lives in a stage window: raise that window rather
    // than select a tab whose page cannot come in front here.
    if (m_lent.contains(STARTUP_TAB_ID)) {
        if (raise_lent_page)
            raise_lent_page(STARTUP_TAB_ID);
        return;
    }
    if (!tab_bar->ids().contains(STARTUP_TAB_ID)) {
        tab_bar->add_tab(STARTUP_TAB_ID, qh::tr("Startup"), true);
        tab_bar->move_tab_to_front(STARTUP_TAB_ID);
    }
    tab_bar->set_current(STARTUP_TAB_ID);
    // The tab may already be current while another page is in front, for example after
    // show_canvas_surface(), so the page is raised explicitly.
    bring_in_front(m_start);
}

void MainStageWindow::show_utility_tab(const QString& id)
{
    if (!m_utility_pages.contains(id) || m_lent.contains(id))
        return;
    // Taken before the switch: afterwards it would show the surface itself.
    QImage picture;
    if (surfaces::captures_on_open(id) && capture_windows) {
        // A failed capture must not stop the tab from opening; the null picture merely skips
        // attach_capture() below.
        try {
            picture = capture_windows();
        } catch (...) {
            logger().warning(QStringLiteral("pre-switch capture failed; opening the tab anyway"));
            picture = QImage();
        }
        const QString outgoing = tab_bar->current();
        // Reopening the surface from its own tab keeps the earlier source, so
        // recapture_for_surface() still has another tab to show.
        if (outgoing != id)
            m_capture_source = outgoing;
    }
    if (!tab_bar->ids().contains(id))
        tab_bar->add_tab(id, utility_surfaces::title(id), true);
    tab_bar->set_current(id);
    choose_tab(id);
    // The page is looked up after choose_tab(), because a factory page does not exist until then.
    if (!picture.isNull())
        if (auto* taker = dynamic_cast<CaptureTakingPage*>(m_utility_pages.value(id).data()))
            taker->attach_capture(picture);
}

QImage MainStageWindow::recapture_for_surface()
{
    if (!capture_windows)
        return {};
    const QString returning = tab_bar->current();
    // The tab the user came from comes in front for the capture, through the
    // ordinary path (so the swap is announced); a source closed since leaves
    // what is in front, the surface itself.
    const bool swap = !m_capture_source.isEmpty() && tab_bar->ids().contains(m_capture_source) &&
        m_capture_source != returning;
    // choose_tab() moves the stack and leaves the tab bar's selection alone, so returning remains
    // the selected tab during the capture.
    if (swap)
        choose_tab(m_capture_source);
    QImage picture;
    try {
        picture = capture_windows();
    } catch (...) {
        logger().warning(QStringLiteral("pre-switch capture failed; opening the tab anyway"));
        picture = QImage();
    }
    // Outside the try block, so the surface comes back in front after a failed capture too.
    if (swap && !returning.isEmpty())
        choose_tab(returning);
    return picture;
}

QWidget* MainStageWindow::surface_page(const QString& id) const
{
    if (id == STARTUP_TAB_ID)
        return m_start;
    return utility_page(id);
}

QWidget* MainStageWindow::utility_page(const QString& id) const
{
    // take() removes the factory before it runs, so a page is built once, even if the build looks
    // up the same id. For an id without a factory it yields an empty function and the stored page,
    // or null, is returned.
    if (const auto make = m_page_factories.take(id)) {
        // Built under the stack, like the pages made at start.
        QWidget* page = make(id, m_stack);
        if (!page)
            page = new UtilitySurface(id, m_stack);
        page->setProperty(SURFACE_ID_PROPERTY, id);
        // Stored before page_built is emitted, so a listener that looks the id up finds this page.
        m_utility_pages.insert(id, page);
        m_stack->addWidget(page);
        // Built on first use from const lookups; the window itself is not const.
        emit const_cast<MainStageWindow*>(this)->page_built(id, page);
    }
    return m_utility_pages.value(id).data();
}

// Hands the page over without a parent, so the caller has to host it. Returns null for an unknown
// id, a page already lent or a canvas tab.
QWidget* MainStageWindow::lend_surface_page(const QString& id)
{
    QWidget* page = surface_page(id);
    if (!page || m_lent.contains(id))
        return nullptr;
    // Read before removal, because the stack picks another current page by itself once this one is
    // gone.
    const bool was_front = m_stack->currentWidget() == page;
    m_stack->removeWidget(page);
    page->setParent(nullptr);
    // Marked before the search below, so the page's own tab is not picked as its replacement.
    m_lent.insert(id);
    if (was_front || m_stack->currentWidget() == nullptr) {
        QString pick;
        for (const QString& tab : tab_bar->ids())
            if (!m_lent.contains(tab)) {
                pick = tab;
                break;
            }
        // With each tab's page lent out, the empty state comes in front although the tab bar still
        // has tabs.
        if (pick.isEmpty())
            bring_in_front(empty_state);
        else
            choose_tab(pick);
    }
    return page;
}

void MainStageWindow::reclaim_surface_page(const QString& id, QWidget* page)
{
    if (!page || !m_lent.contains(id))
        return;
    // Must precede choose_tab(), which ignores lent ids.
    m_lent.remove(id);
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    if (id == STARTUP_TAB_ID)
        m_start = page;
    else
        m_utility_pages[id] = page;
    // The returned page comes in front just when its tab is selected; otherwise the current page
    // stays.
    if (tab_bar->current() == id)
        choose_tab(id);
}
