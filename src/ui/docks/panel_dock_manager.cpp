/*
 * Builds the panels listed in PANEL_SPECS into their home groups and opens, closes and resets
 * them. A closed panel waits in m_stash, an open one sits in a group; m_home names the group each
 * id belongs to and m_index holds the built widgets. build_default() fills all of these and
 * creates the controller, which handles the drags and also knows torn-off groups, while m_groups
 * holds home groups only. show_dock() takes a panel out of the stash, building it if needed, and
 * hide_dock() puts it back. Default sizes are recorded once the window has been shown, for
 * reset_layout() to restore.
 */
#include "ui/docks/panel_dock_manager.h"

#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_placeholder.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QString COLOR_PICKER = QStringLiteral("Color Picker");
const QString PAINTBRUSHES = QStringLiteral("Paintbrushes");
const QString RIGHT_Q3 = QStringLiteral("right_q3");
// The groups placed against one another, after the outer ones.
const QStringList GRID = {QStringLiteral("left"),     QStringLiteral("left_projector"), QStringLiteral("right_q1"),
                          QStringLiteral("right_q2"), QStringLiteral("right_q3"),       QStringLiteral("right_q4")};

// Updates back on at the end of a build, also when it fails.
class UpdatesOff
{
public:
    explicit UpdatesOff(QWidget* w) : m_widget(w)
    {
        if (w)
            w->setUpdatesEnabled(false);
    }
    ~UpdatesOff()
    {
        // Turns updates on without regard to their earlier state, so a scope nested in another on
        // the same widget would end the outer one's effect early.
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QPointer<QWidget> m_widget;
};

} // namespace

PanelDockManager::PanelDockManager(QMainWindow* main_window, QHash<QString, QObject*> deps, ModeManager* modes)
    : QObject(main_window), m_main_window(main_window), m_deps(std::move(deps))
{
    if (modes)
        connect(modes, &ModeManager::mode_changed, this, &PanelDockManager::on_mode_changed);
}

void PanelDockManager::build_default()
{
    // A rebuild starts from nothing. Old groups leave the window at once, but their deletion waits
    // for the event loop, in case the call comes from one of their own handlers.
    for (const auto& g : m_groups)
        if (g) {
            if (m_main_window)
                m_main_window->removeDockWidget(g);
            g->setParent(nullptr);
            g->deleteLater();
        }
    m_groups.clear();
    m_index.clear();
    m_stash.clear();
    m_home.clear();
    if (m_controller)
        m_controller->deleteLater();
    if (!m_main_window)
        return;

    UpdatesOff updates(m_main_window);
    m_controller = new PanelDockController(m_main_window);

    const QList<PanelSpec>& specs = PANEL_SPECS();
    const int n = std::max<int>(1, int(specs.size()));
    QHash<QString, Qt::DockWidgetArea> areas;
    for (int i = 0; i < specs.size(); ++i) {
        const PanelSpec& spec = specs[i];
        // The local variable hides the method of the same name, hence this->. The first spec that
        // names a group creates it and sets its area; later specs only add panels.
        PanelGroup* group = this->group(spec.group);
        if (!group) {
            group = new PanelGroup(spec.group, m_main_window);
            m_groups.append(group);
            areas.insert(spec.group, spec.area);
        }
        // Panels hidden in the default layout wait in the stash, unbuilt.
        if (!spec.visible_default) {
            // A null widget with built false marks a panel that build_stashed() has yet to create.
            m_stash.append({spec.group, spec.id, nullptr, false});
        } else {
            QWidget* panel = build_in(group, spec.id);
            group->add_panel(spec.id, panel_title(spec.id), panel);
            m_index.insert(spec.id, panel);
        }
        // Moves the progress from 40 to 51 over the loop: with 22 specs the first step reports 40,
        // the second 41 and the last 51.
        report_startup(40 + std::floor(11.0 * (i + 1) / n), qh::tr("Building panels…"));
    }

    // place_groups() reads the areas from the member, so they must be stored before it runs.
    m_areas = areas;
    place_groups();

    for (const auto& g : m_groups)
        if (g)
            m_controller->add_group(g);

    // Covers stashed panels as well, so they are listed by dock_ids() and find their group when
    // opened.
    for (const PanelSpec& spec : specs)
        m_home.insert(spec.id, spec.group);
    // A group whose panels all wait in the stash would otherwise show as an empty dock.
    for (const auto& g : m_groups)
        if (g)
            g->setVisible(g->count() > 0);
    m_default_sizes.clear();
    // Sizes mean something only once the window has been laid out. A visible window is measured on
    // the next turn of the event loop, a hidden one after its first Show, which eventFilter()
    // waits for.
    if (m_main_window->isVisible())
        QTimer::singleShot(0, this, [this] { remember_default_sizes(); });
    else
        m_main_window->installEventFilter(this);
    QPointer<PanelDockManager> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (!guard)
            return;
        // Left alone when the Color Picker is not in that group, for instance while it is stashed.
        if (PanelGroup* q3 = guard->group(RIGHT_Q3); q3 && q3->panel_keys().contains(COLOR_PICKER))
            q3->set_current(COLOR_PICKER);
    });
}

void PanelDockManager::place_groups()
{
    // Outer groups first, then the left column and the two-by-two right grid.
    QMainWindow* w = m_main_window;
    if (!w)
        return;
    for (const auto& g : m_groups)
        if (g && !GRID.contains(g->objectName()))
            w->addDockWidget(m_areas.value(g->objectName(), Qt::LeftDockWidgetArea), g);
    // The order builds the grid, given one shared area on the right. right_q1 is added alone;
    // right_q2 finds right_q4 not yet docked and takes its second choice, to the right of
    // right_q1; right_q3 then goes below right_q1 and right_q4 below right_q2.
    for (const QString& key : GRID)
        place_home(key);
    w->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    w->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
}

void PanelDockManager::place_home(const QString& key)
{
    QMainWindow* w = m_main_window;
    PanelGroup* g = group(key);
    if (!w || !g)
        return;
    // Where each grid group stands against its neighbours, first choice
    // first: the neighbour, the split and whether the group comes before it.
    struct Beside
    {
        const char* key;
        Qt::Orientation orientation;
        bool before;
    };
    static const QHash<QString, QList<Beside>> BESIDE = {
        {QStringLiteral("left"), {{"left_projector", Qt::Vertical, true}}},
        {QStringLiteral("left_projector"), {{"left", Qt::Vertical, false}}},
        {QStringLiteral("right_q1"), {{"right_q3", Qt::Vertical, true}, {"right_q2", Qt::Horizontal, true}}},
        {QStringLiteral("right_q2"), {{"right_q4", Qt::Vertical, true}, {"right_q1", Qt::Horizontal, false}}},
        {QStringLiteral("right_q3"), {{"right_q1", Qt::Vertical, false}, {"right_q4", Qt::Horizontal, true}}},
        {QStringLiteral("right_q4"), {{"right_q2", Qt::Vertical, false}, {"right_q3", Qt::Horizontal, false}}},
    };
    const Qt::DockWidgetArea area = m_areas.value(key, Qt::LeftDockWidgetArea);
    g->setFloating(false);
    // Puts the group at the area's default place first. It stays there if no neighbour from the
    // table is docked in the same area.
    w->addDockWidget(area, g);
    for (const Beside& b : BESIDE.value(key)) {
        PanelGroup* other = group(QString::fromLatin1(b.key));
        // A neighbour that floats or was docked in another area cannot serve as an anchor. A
        // hidden one still can, as visibility is not tested.
        if (!other || other == g || other->isFloating() || w->dockWidgetArea(other) != area)
            continue;
        // The split puts g after other. When g belongs before it, the second split swaps them:
        // left_projector, left becomes left, left_projector.
        w->splitDockWidget(other, g, b.orientation);
        if (b.before)
            w->splitDockWidget(g, other, b.orientation);
        return;
    }
}

// Compares the area only, so a group moved to another spot within its own area still counts as
// home. The cast is there because Qt's dockWidgetArea() takes a non-const pointer.
bool PanelDockManager::is_home(const PanelGroup* g) const
{
    return g && m_main_window && !g->isFloating() &&
        m_main_window->dockWidgetArea(const_cast<PanelGroup*>(g)) ==
        m_areas.value(g->objectName(), Qt::LeftDockWidgetArea);
}

// Restores places and sizes, not which panels are open: stashed panels stay closed, and panels
// opened since the start stay open in their home groups.
void PanelDockManager::reset_layout()
{
    if (!m_main_window || !m_controller)
        return;
    UpdatesOff updates(m_main_window);
    // Every open panel goes back to its home group; torn-off groups go.
    for (PanelGroup* g : m_controller->groups()) {
        for (const QString& id : g->panel_keys()) {
            PanelGroup* home = group(m_home.value(id, g->objectName()));
            if (!home || home == g)
                continue;
            const QString title = g->title_for(id).value_or(panel_title(id));
            if (QWidget* widget = g->remove_panel(id))
                home->add_panel(id, title, widget);
        }
        // group() searches home groups only, so a mismatch marks a torn-off one. groups() returned
        // a separate list, so forget_group() can change the controller's own during this loop.
        if (group(g->objectName()) != g) {
            m_controller->forget_group(g);
            m_main_window->removeDockWidget(g);
            g->setParent(nullptr);
            g->deleteLater();
        }
    }
    for (const auto& g : m_groups)
        if (g) {
            g->setFloating(false);
            // Every group must be out before placing starts. Otherwise place_home() would find
            // neighbours at their old places and split against those. Removal also hides the
            // docks, which is why visibility is set again below.
            m_main_window->removeDockWidget(g);
        }
    place_groups();
    for (const auto& g : m_groups)
        if (g)
            g->setVisible(g->count() > 0);
    PanelDockController::keep_on_screen(m_main_window);
    // Sizes once the new layout has been laid out.
    QTimer::singleShot(0, this, [this] { restore_default_sizes(); });
}

bool PanelDockManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_main_window && event->type() == QEvent::Show) {
        // Only the first Show matters; later ones must not schedule another measurement.
        m_main_window->removeEventFilter(this);
        // After the show's own layout pass.
        QTimer::singleShot(0, this, [this] { remember_default_sizes(); });
    }
    return QObject::eventFilter(watched, event);
}

void PanelDockManager::remember_default_sizes()
{
    // The first recording stands, so sizes the user has dragged since then never replace the
    // defaults. Groups hidden at that moment get no entry, and restore_default_sizes() passes over
    // them.
    if (!m_default_sizes.isEmpty())
        return;
    for (const auto& g : m_groups)
        if (g && g->isVisible() && !g->isFloating())
            m_default_sizes.insert(g->objectName(), g->size());
}

void PanelDockManager::restore_default_sizes()
{
    if (!m_main_window)
        return;
    QList<QDockWidget*> wide, tall;
    QList<int> widths, heights;
    for (const auto& g : m_groups) {
        if (!g || !g->isVisible() || g->isFloating() || !m_default_sizes.contains(g->objectName()))
            continue;
        const QSize size = m_default_sizes.value(g->objectName());
        wide << g;
        widths << size.width();
        tall << g;
        heights << size.height();
    }
    // Each dock and its size share an index in the two lists. Qt treats the sizes as wishes and
    // fits them to the window and the docks' minimums.
    m_main_window->resizeDocks(wide, widths, Qt::Horizontal);
    m_main_window->resizeDocks(tall, heights, Qt::Vertical);
}

void PanelDockManager::set_dock_layout()
{
    // Builds on the first call only; later calls keep the layout as it is.
    if (m_groups.isEmpty())
        build_default();
}

QWidget* PanelDockManager::build_in(PanelGroup* group, const QString& id)
{
    // Built in the page that will show it, which shows nothing until the
    // panel is added to the group.
    WidgetDeps deps = m_deps;
    if (group)
        deps.insert(PANEL_PARENT_KEY, group->page_host(id));
    return build_panel_guarded(id, deps);
}

// Creates a waiting panel but leaves it in the stash; only show_dock() takes it out. Returns null
// for an id that is not stashed.
QWidget* PanelDockManager::build_stashed(const QString& id)
{
    for (Stashed& s : m_stash) {
        if (s.id != id)
            continue;
        if (s.built)
            return s.widget;
        // Set before the build, so a panel is built at most once: a later request gets the stored
        // widget, even if that is null.
        s.built = true;
        QWidget* panel = build_in(group(s.home), id);
        s.widget = panel;
        m_index.insert(id, panel);
        emit panel_built(id, panel);
        return panel;
    }
    return nullptr;
}

// Only looks and never builds, so docks() can report on a panel without creating it.
QWidget* PanelDockManager::built_panel(const QString& id) const
{
    if (QWidget* w = m_index.value(id))
        return w;
    for (const Stashed& s : m_stash)
        if (s.id == id)
            return s.widget;
    return nullptr;
}

QWidget* PanelDockManager::get_dock(const QString& id) const
{
    if (QWidget* w = built_panel(id))
        return w;
    // Asked for, a waiting panel is built: every caller gets a widget.
    return const_cast<PanelDockManager*>(this)->build_stashed(id);
}

PanelGroup* PanelDockManager::group_of(const QString& id) const
{
    if (!m_home.contains(id) && !m_index.contains(id))
        return nullptr;
    // A panel may sit in a torn-off group, so the controller's full list is searched first. A
    // stashed panel is in none and yields its home group, so callers that need the panel itself
    // must check panel_keys().
    if (m_controller)
        for (PanelGroup* g : m_controller->groups())
            if (g->panel_keys().contains(id))
                return g;
    return group(m_home.value(id));
}

bool PanelDockManager::in_stash(const QString& id) const
{
    return std::any_of(m_stash.begin(), m_stash.end(), [&](const Stashed& s) { return s.id == id; });
}

void PanelDockManager::show_dock(const QString& id)
{
    for (int i = 0; i < m_stash.size(); ++i) {
        if (m_stash[i].id != id)
            continue;
        // Must come before takeAt(), because build_stashed() looks the panel up in the stash.
        build_stashed(id);
        const Stashed s = m_stash.takeAt(i);
        PanelGroup* home = group(s.home);
        if (!home || !s.widget)
            return;
        home->add_panel(id, panel_title(id), s.widget);
        // A home group dragged away (floated, docked elsewhere) goes back
        // to its place with the panel.
        if (!is_home(home))
            place_home(home->objectName());
        home->show();
        home->set_current(id);
        PanelDockController::keep_on_screen(m_main_window);
        return;
    }
    // Already open: its group is raised where it is, even when floating or docked elsewhere.
    if (PanelGroup* g = group_of(id)) {
        g->show();
        g->set_current(id);
    }
}

void PanelDockManager::hide_dock(const QString& id)
{
    PanelGroup* g = group_of(id);
    // For a stashed panel group_of() gives a home group that does not hold it, so hiding twice
    // adds no second entry.
    if (!g || !g->panel_keys().contains(id))
        return;
    QWidget* widget = g->remove_panel(id);
    // The widget is kept alive and marked as built, so opening it again reuses it. The entry names
    // the home group, so a panel closed in a torn-off group reopens at home.
    m_stash.append({m_home.value(id, g->objectName()), id, widget, true});
    if (widget)
        widget->hide();
    if (g->count() == 0)
        g->hide();
}

void PanelDockManager::toggle_dock(const QString& id)
{
    // Open means not stashed: a panel behind another tab is closed by this, not brought to the
    // front.
    if (in_stash(id))
        show_dock(id);
    else
        hide_dock(id);
}

QStringList PanelDockManager::dock_ids() const
{
    // Follows the order of PANEL_SPECS, whatever order the panels were opened in.
    QStringList ids;
    for (const PanelSpec& spec : PANEL_SPECS())
        if (m_home.contains(spec.id) || m_index.contains(spec.id))
            ids << spec.id;
    return ids;
}

std::optional<PanelDockManager::DockCompat> PanelDockManager::docks(const QString& id) const
{
    if (!m_index.contains(id) && !m_home.contains(id) && !in_stash(id))
        return std::nullopt;
    DockCompat c;
    c.widget = built_panel(id);
    PanelGroup* g = group_of(id);
    // Visible asks for the front tab of a shown group, hidden asks for the stash. A panel behind
    // another tab is therefore neither.
    c.visible = g && g->panel_keys().contains(id) && g->isVisible() && g->current_panel_key() == id;
    c.hidden = in_stash(id);
    return c;
}

bool PanelDockManager::is_dock_visible(const QString& id) const
{
    const auto c = docks(id);
    return c && c->visible;
}

bool PanelDockManager::is_dock_hidden(const QString& id) const
{
    const auto c = docks(id);
    return c && c->hidden;
}

QList<PanelGroup*> PanelDockManager::groups() const
{
    QList<PanelGroup*> out;
    for (const auto& g : m_groups)
        if (g)
            out << g.data();
    return out;
}

// Home groups only: a torn-off group's name gives null, which reset_layout() relies on to tell the
// two apart.
PanelGroup* PanelDockManager::group(const QString& key) const
{
    for (const auto& g : m_groups)
        if (g && g->objectName() == key)
            return g;
    return nullptr;
}

QStringList PanelDockManager::stashed_ids() const
{
    QStringList ids;
    for (const Stashed& s : m_stash)
        ids << s.id;
    return ids;
}

void PanelDockManager::on_mode_changed(ApplicationMode mode)
{
    // Every other mode closes the panel, even if it was opened by hand.
    if (mode == ApplicationMode::Paintbrush)
        show_dock(PAINTBRUSHES);
    else
        hide_dock(PAINTBRUSHES);
}
