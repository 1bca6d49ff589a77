/*
 * Builds a hidden QDockWidget for each registered id that has a panel spec, then arranges and
 * shows them on the first set_dock_layout call. The constructor fills the dock table, the area
 * table and the build order, and the later methods work from these by id. Lookups go through
 * dock(), whose null result turns show, hide and toggle into no-ops for an unknown id. The title
 * bar acts on its own dock directly, while mode changes show or hide Paintbrushes through the
 * manager.
 */
#include "ui/docks/legacy_dock_manager.h"

#include "core/diagnostics/logger.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/translation.h"
#include "ui/docks/panel_placeholder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.docks.legacy_dock_manager"));

const QString PROJECTOR = QStringLiteral("Projector");
const QString COLOR_PICKER = QStringLiteral("Color Picker");
const QString PAINTBRUSHES = QStringLiteral("Paintbrushes");

} // namespace

PanelMiniTopBarMenu::PanelMiniTopBarMenu(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_layout->setAlignment(Qt::AlignRight);
}

// A custom title bar replaces the one Qt draws, including its buttons, so float and close are
// supplied here. The extra widget may be null; otherwise it is reparented to the bar and sits left
// of the two buttons.
DockTitleBar::DockTitleBar(const QString& title, QDockWidget* dock, QWidget* extra)
    : QWidget(dock), m_dock(dock), m_label(new QLabel(title, this))
{
    setObjectName(QStringLiteral("DockTitleBar"));
    setFixedHeight(28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(5);
    m_label->setObjectName(QStringLiteral("DockTitleLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11px;"));
    row->addWidget(m_label);
    row->addStretch(1);
    if (extra) {
        extra->setParent(this);
        row->addWidget(extra);
    }
    auto* float_btn = new QPushButton(this);
    float_btn->setObjectName(QStringLiteral("DockFloatBtn"));
    float_btn->setFlat(true);
    float_btn->setFixedSize(20, 20);
    float_btn->setToolTip(qh::tr("Float/Dock"));
    auto* close_btn = new QPushButton(this);
    close_btn->setObjectName(QStringLiteral("DockCloseBtn"));
    close_btn->setFlat(true);
    close_btn->setFixedSize(20, 20);
    close_btn->setToolTip(qh::tr("Close"));
    row->addWidget(float_btn);
    row->addWidget(close_btn);
    connect(float_btn, &QPushButton::clicked, this, [this] {
        if (m_dock)
            m_dock->setFloating(!m_dock->isFloating());
    });
    connect(close_btn, &QPushButton::clicked, this, [this] {
        if (m_dock)
            m_dock->close();
    });
}

QString DockTitleBar::title() const { return m_label->text(); }

// An ignored press travels on to the QDockWidget, which starts the drag from it. Accepting it here
// would stop the dock from being moved by its title.
void DockTitleBar::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void DockTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_dock)
        m_dock->setFloating(!m_dock->isFloating());
    // Accepted so that the dock does not see the double click as well: its own handling also
    // toggles floating and would undo the toggle above.
    event->accept();
}

// Each id serves as table key, dock title and object name at once. The order counts too: the first
// id with a left area becomes the layout's anchor, and tabs are added in this sequence.
const QStringList& DockManager::registered_ids()
{
    static const QStringList ids = {
        QStringLiteral("Timeline Event Editor"),
        QStringLiteral("Resource Manager"),
        QStringLiteral("Presentation Timeline"),
        QStringLiteral("Selection Properties"),
        QStringLiteral("Canvas Stage Selection"),
        QStringLiteral("Log Event Viewer"),
        QStringLiteral("Transcript Editor"),
        QStringLiteral("Exhibit Sticker Viewer"),
        QStringLiteral("Color Picker"),
        QStringLiteral("Paintbrushes"),
        QStringLiteral("Projector"),
    };
    return ids;
}

DockManager::DockManager(QMainWindow* main_window, QHash<QString, QObject*> deps, ModeManager* modes)
    : QObject(main_window), m_main_window(main_window)
{
    main_window->setDockNestingEnabled(true);
    // The eleven docks of the fixed columns; the other panels of the
    // catalogue (the video editor, the file tools, the flag timeline, the
    // assistant server) have no dock in this system.
    for (const QString& id : registered_ids()) {
        const PanelSpec* spec = panel_spec(id);
        // A skipped id gets no dock, so m_order can be shorter than registered_ids and code
        // walking the full list must expect null from dock().
        if (!spec)
            continue;
        QWidget* panel = build_panel_guarded(id, deps);
        auto* dock = new QDockWidget(id, main_window);
        // QMainWindow's saveState and restoreState recognise a dock by its object name, so it has
        // to be unique and stable.
        dock->setObjectName(id);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetMovable);
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        // A panel without this property yields null, and the title bar then leaves out the extra
        // widget.
        auto* mini = panel->property("mini_menu").value<QWidget*>();
        dock->setTitleBarWidget(new DockTitleBar(id, dock, mini));
        dock->setWidget(panel);
        dock->hide();
        m_order << id;
        m_docks.insert(id, dock);
        m_layouts.insert(id, spec->area);
    }
    if (modes)
        connect(modes, &ModeManager::mode_changed, this, [this](ApplicationMode mode) {
            if (mode == ApplicationMode::Paintbrush)
                show_dock(PAINTBRUSHES);
            else
                hide_dock(PAINTBRUSHES);
        });
}

// Takes effect once; later calls return early and leave the current arrangement alone. The order
// of steps matters, because each tab or split refers to a dock that is already in the window.
void DockManager::set_dock_layout()
{
    QMainWindow* w = m_main_window;
    if (!w || m_laid_out)
        return;
    m_laid_out = true;
    QSet<QString> placed;
    QHash<Qt::DockWidgetArea, QDockWidget*> first;
    // The first dock in an area is added and remembered, and later ones are tabbed onto it. With
    // A, B and C all for the bottom, A is added, then B and C become tabs on A. Ids already placed
    // are skipped, which lets the loops below overlap.
    auto place = [&](const QString& id, Qt::DockWidgetArea area) {
        QDockWidget* d = dock(id);
        if (!d || placed.contains(id))
            return;
        placed.insert(id);
        if (QDockWidget* f = first.value(area)) {
            w->tabifyDockWidget(f, d);
        } else {
            w->addDockWidget(area, d);
            first.insert(area, d);
        }
    };
    // Left: the anchor, the Projector split below it before anything is
    // tabbed onto the anchor, or the split would land in the tab stack.
    QString anchor;
    for (const QString& id : registered_ids())
        if (m_layouts.value(id) == Qt::LeftDockWidgetArea && id != PROJECTOR) {
            anchor = id;
            break;
        }
    // With no left dock the anchor is empty, this block is skipped, and the Projector falls to the
    // loops below with the area from its spec.
    if (QDockWidget* a = dock(anchor)) {
        w->addDockWidget(Qt::LeftDockWidgetArea, a);
        // The anchor, not the Projector, is recorded as first, so further left docks tab onto the
        // upper half.
        first.insert(Qt::LeftDockWidgetArea, a);
        placed.insert(anchor);
        if (QDockWidget* p = dock(PROJECTOR)) {
            w->addDockWidget(Qt::LeftDockWidgetArea, p);
            w->splitDockWidget(a, p, Qt::Vertical);
            placed.insert(PROJECTOR);
        }
    }
    // Right-hand docks wait, as their column has a fixed order of its own.
    for (const QString& id : m_order)
        if (m_layouts.value(id) != Qt::RightDockWidgetArea)
            place(id, m_layouts.value(id));
    const QStringList column = {QStringLiteral("Canvas Stage Selection"), QStringLiteral("Log Event Viewer"),
                                QStringLiteral("Selection Properties"), QStringLiteral("Exhibit Sticker Viewer")};
    QDockWidget* previous = nullptr;
    for (const QString& id : column) {
        QDockWidget* d = dock(id);
        if (!d)
            continue;
        w->addDockWidget(Qt::RightDockWidgetArea, d);
        if (previous)
            w->splitDockWidget(previous, d, Qt::Vertical);
        else
            first.insert(Qt::RightDockWidgetArea, d);
        // Each dock splits below the last one found, so a missing one leaves no gap: without Log
        // Event Viewer, Selection Properties goes directly under Canvas Stage Selection.
        previous = d;
        placed.insert(id);
    }
    // The rest below the column: the Color Picker, Paintbrushes tabbed onto it.
    QDockWidget* right_rest = nullptr;
    for (const QString& id : m_order) {
        if (placed.contains(id))
            continue;
        QDockWidget* d = dock(id);
        placed.insert(id);
        if (m_layouts.value(id) == Qt::RightDockWidgetArea) {
            if (right_rest) {
                w->tabifyDockWidget(right_rest, d);
            } else {
                w->addDockWidget(Qt::RightDockWidgetArea, d);
                if (previous)
                    w->splitDockWidget(previous, d, Qt::Vertical);
                right_rest = d;
            }
        } else {
            place(id, m_layouts.value(id));
        }
    }
    w->setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    // Giving both bottom corners to the sides lets the left and right columns run to the window's
    // lower edge, with the bottom area between them.
    w->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    w->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    // The eleven of the fixed columns show; the rest wait to be asked for.
    for (const QString& id : registered_ids())
        if (QDockWidget* d = dock(id))
            d->show();
    QPointer<QDockWidget> picker = dock(COLOR_PICKER);
    // Raising waits for the next turn of the event loop, after the tabs have been set up, and
    // brings the Color Picker to the front. The guarded pointer covers a dock deleted before then.
    QTimer::singleShot(0, this, [picker] {
        if (picker)
            picker->raise();
    });
}

QDockWidget* DockManager::dock(const QString& id) const { return m_docks.value(id); }

// Returns the panel inside the dock, not the dock itself, and logs an id that has none.
QWidget* DockManager::get_dock(const QString& id) const
{
    if (QDockWidget* d = dock(id))
        return d->widget();
    logger.info(QStringLiteral("Dock '%1' not found.").arg(id));
    return nullptr;
}

void DockManager::show_dock(const QString& id)
{
    if (QDockWidget* d = dock(id)) {
        d->show();
        // Showing a tabbed dock need not bring its tab forward; raising does.
        d->raise();
    }
}

void DockManager::hide_dock(const QString& id)
{
    if (QDockWidget* d = dock(id))
        d->hide();
}

void DockManager::toggle_dock(const QString& id)
{
    if (QDockWidget* d = dock(id))
        d->isVisible() ? d->hide() : show_dock(id);
}

QStringList DockManager::dock_ids() const { return m_order; }

bool DockManager::is_dock_visible(const QString& id) const
{
    QDockWidget* d = dock(id);
    return d && d->isVisible();
}

// Not the opposite of is_dock_visible: both are false for an unknown id, and for a docked panel
// that was shown while the main window itself is hidden.
bool DockManager::is_dock_hidden(const QString& id) const
{
    QDockWidget* d = dock(id);
    return d && d->isHidden();
}
