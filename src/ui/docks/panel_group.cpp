#include "ui/docks/panel_group.h"

#include "ui/docks/panel_tab_bar.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

CurrentPageStack::CurrentPageStack(QWidget* parent) : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize CurrentPageStack::minimumSizeHint() const
{
    QWidget* page = currentWidget();
    if (!page)
        return QStackedWidget::minimumSizeHint();
    const QSize hint = page->minimumSizeHint();
    const QSize explicit_min = page->minimumSize();
    return {std::max(explicit_min.width(), std::max(0, hint.width())),
            std::max(explicit_min.height(), std::max(0, hint.height()))};
}

QSize CurrentPageStack::sizeHint() const
{
    QWidget* page = currentWidget();
    return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

namespace {
// The most a panel's minimum may ask of its screen: three columns of docks
// and the canvas between them fit across a 1366 x 768 laptop, and a bottom
// group under the canvas fits its height beside the canvas's own least
// height, so a tall panel coming up there (the Video Editor) never makes the
// window taller. A panel that wants more scrolls.
constexpr int WIDTH_SHARE = 6;
constexpr int HEIGHT_SHARE = 5;
constexpr QSize PAGE_MINIMUM{120, 60};
} // namespace

PanelPage::PanelPage(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("panel_page"));
    setFrameShape(QFrame::NoFrame);
    // The keyboard goes to the panel's own controls, never to their frame.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::NoRole);
    viewport()->setAutoFillBackground(false);
}

void PanelPage::hold(QWidget* panel)
{
    // Every scroll area in the panel lays itself out once now, so its range
    // is known before the window's first layout: some panels decide from a
    // range what they show (the Resource Manager's tile arrows), and with it
    // the size they ask of their group.
    for (QAbstractScrollArea* area : panel->findChildren<QAbstractScrollArea*>()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(area, &request);
    }
    // A scroll area fills its widget's background: the panel keeps its own look.
    const bool fills = panel->autoFillBackground();
    setWidget(panel);
    panel->setAutoFillBackground(fills);
}

// The panel's own wish, unbounded: the group is laid out as before while the
// window has room.
QSize PanelPage::sizeHint() const
{
    QWidget* panel = widget();
    if (!panel)
        return QScrollArea::sizeHint();
    return panel->sizeHint().expandedTo(panel->minimumSizeHint()).expandedTo(panel->minimumSize());
}

QSize PanelPage::minimumSizeHint() const
{
    QWidget* panel = widget();
    if (!panel)
        return PAGE_MINIMUM;
    const QSize own = panel->minimumSizeHint().expandedTo(panel->minimumSize());
    const QScreen* shown_on = screen();
    if (!shown_on)
        return own.boundedTo(PAGE_MINIMUM);
    const QRect room = shown_on->availableGeometry();
    const QSize cap = QSize(room.width() / WIDTH_SHARE, room.height() / HEIGHT_SHARE).expandedTo(PAGE_MINIMUM);
    return own.boundedTo(cap);
}

GroupContent::GroupContent(PanelTabBar* strip, QWidget* parent) : QWidget(parent), m_strip(strip) {}

void GroupContent::set_active(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void GroupContent::paintEvent(QPaintEvent*)
{
    if (!m_active)
        return;
    QPainter p(this);
    p.setPen(QPen(outline(), 1));
    const QRect r = rect().adjusted(1, 0, -1, -1);
    const int top = m_strip && m_strip->isVisible() ? m_strip->geometry().bottom() + 1 : r.top();
    p.drawLine(r.left(), top, r.left(), r.bottom());
    p.drawLine(r.right(), top, r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

PanelGroup::PanelGroup(const QString& name, QWidget* parent) : QDockWidget(parent)
{
    setObjectName(name);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    auto* no_title = new QWidget(this);
    no_title->setFixedHeight(0);
    setTitleBarWidget(no_title);

    m_tab_bar = new PanelTabBar;
    m_content = new GroupContent(m_tab_bar, this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(2, 0, 2, 2);
    column->setSpacing(0);
    m_stack = new CurrentPageStack(m_content);
    column->addWidget(m_tab_bar);
    column->addWidget(m_stack, 1);
    setWidget(m_content);

    connect(m_tab_bar, &PanelTabBar::tab_selected, this, &PanelGroup::show_page);
    connect(m_tab_bar, &PanelTabBar::tab_drag_started, this, &PanelGroup::panel_torn_off);
    connect(m_tab_bar, &PanelTabBar::tab_drag_moved, this, &PanelGroup::panel_drag_moved);
    connect(m_tab_bar, &PanelTabBar::tab_drag_released, this, &PanelGroup::panel_drag_released);
    connect(m_tab_bar, &PanelTabBar::group_drag_started, this, &PanelGroup::group_move_started);
    connect(m_tab_bar, &PanelTabBar::group_drag_moved, this, &PanelGroup::group_move_moved);
    connect(m_tab_bar, &PanelTabBar::group_drag_released, this, &PanelGroup::group_move_released);
    connect(m_tab_bar, &PanelTabBar::pressed, this, &PanelGroup::activated);
    connect(m_tab_bar, &PanelTabBar::seam_pressed, this, [this] { m_seam_start_height = height(); });
    connect(m_tab_bar, &PanelTabBar::seam_dragged, this, &PanelGroup::resize_from_seam);
}

void PanelGroup::add_panel(const QString& key, const QString& title, QWidget* widget)
{
    if (!widget || m_panels.contains(key))
        return;
    m_panels.insert(key, widget);
    QPointer<PanelPage> page = m_waiting.take(key);
    if (page && widget->parentWidget() != page->viewport()) {
        page->deleteLater();
        page = nullptr;
    }
    if (!page)
        page = new PanelPage(m_stack);
    page->hold(widget);
    m_pages.insert(key, page);
    m_stack->addWidget(page);
    m_tab_bar->add_tab(key, title);
    if (m_tab_bar->current_key() == key)
        show_page(key);
}

QWidget* PanelGroup::remove_panel(const QString& key)
{
    if (!m_panels.contains(key))
        return nullptr;
    QWidget* widget = m_panels.take(key);
    PanelPage* page = m_pages.take(key);
    m_tab_bar->remove_tab(key);
    // The page the tabs move to is shown while the removed one is still in
    // the stack: taken out first, it would hand the stack to its neighbour,
    // whose minimum can grow the window for good before the right page shows.
    if (const auto current = m_tab_bar->current_key())
        show_page(*current);
    if (page) {
        m_stack->removeWidget(page);
        // The panel leaves its page whole; the empty page goes.
        if (widget && page->widget() == widget)
            page->takeWidget();
        page->deleteLater();
    }
    if (widget)
        widget->setParent(m_stack);
    return widget;
}

QStringList PanelGroup::panel_keys() const { return m_tab_bar->keys(); }
std::optional<QString> PanelGroup::title_for(const QString& key) const { return m_tab_bar->title_for(key); }
int PanelGroup::count() const { return m_tab_bar->count(); }
QWidget* PanelGroup::page_host(const QString& key)
{
    if (PanelPage* shown = m_pages.value(key))
        return shown->viewport();
    QPointer<PanelPage>& page = m_waiting[key];
    if (!page) {
        page = new PanelPage(m_stack);
        // Out of the stack until its panel is added: it must not show.
        page->hide();
    }
    return page->viewport();
}
std::optional<QString> PanelGroup::current_panel_key() const { return m_tab_bar->current_key(); }
void PanelGroup::set_current(const QString& key) { m_tab_bar->set_current(key); }

void PanelGroup::set_active(bool active)
{
    m_content->set_active(active);
    m_tab_bar->set_active(active);
}

bool PanelGroup::is_active() const { return m_content->is_active(); }

std::optional<int> PanelGroup::docked_height() const
{
    auto* host = qobject_cast<QMainWindow*>(parentWidget());
    if (!host || isFloating() || !isVisible())
        return std::nullopt;
    const Qt::DockWidgetArea area = host->dockWidgetArea(const_cast<PanelGroup*>(this));
    if (area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea)
        return std::nullopt;
    return height();
}

void PanelGroup::show_page(const QString& key)
{
    PanelPage* page = m_pages.value(key);
    if (!page || m_stack->currentWidget() == page)
        return;
    // A page that needs more than the one in front grows the group (the
    // Video Editor over the timeline); the group keeps the height each page
    // was left at, and gives it back when that page comes to the front again.
    if (const std::optional<int> now = docked_height()) {
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
            if (it.value() == m_stack->currentWidget())
                m_left_at.insert(it.key(), *now);
    }
    m_stack->setCurrentWidget(page);
    if (!m_left_at.contains(key))
        return;
    const int was = m_left_at.value(key);
    // After the layout has taken the new page's smaller minimum.
    QTimer::singleShot(0, this, [this, key, was] {
        auto* host = qobject_cast<QMainWindow*>(parentWidget());
        const std::optional<int> now = docked_height();
        if (host && now && *now != was && current_panel_key() == key)
            host->resizeDocks({this}, {was}, Qt::Vertical);
    });
}

void PanelGroup::resize_from_seam(int dy)
{
    auto* host = qobject_cast<QMainWindow*>(parentWidget());
    if (!host || isFloating())
        return;
    // The seam above the group: down makes it shorter.
    host->resizeDocks({this}, {std::max(1, m_seam_start_height - dy)}, Qt::Vertical);
}
