/*
 * Carries out one drag at a time. start_tear_off() or start_group_move() fills m_drag and floats
 * the group, drag_move() keeps it under the cursor and previews the drop, and release() clears the
 * state and performs the drop. Preview and drop both ask decide(), which reuses one set of
 * measured rectangles while m_drag is set and measures anew otherwise. Groups are held by
 * QPointer, so one deleted elsewhere reads as null and is skipped. An application-wide event
 * filter, installed only while a drag lasts, is a second way for the drag to end.
 */
#include "ui/docks/panel_dock_controller.h"

#include "ui/docks/dock_preview_overlay.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_tab_bar.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

using panel_drop::Decision;
using panel_drop::Kind;
using panel_drop::Side;

PanelDockController::PanelDockController(QMainWindow* host) : QObject(host), m_host(host)
{
    // Animated docks slide to their place, and a rectangle measured on the way would be a passing
    // one.
    host->setAnimated(false);
    // The corners belong to the side areas, so the left and right columns run the full height and
    // the top and bottom areas lie between them.
    host->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    host->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    host->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    host->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // Connected with this as context, so the connection ends with it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { on_focus_changed(now); });
}

PanelDockController::~PanelDockController()
{
    // A drag may still hold the mouse grab here; m_grabbed is null when there is none or the strip
    // is already gone.
    if (m_grabbed)
        m_grabbed->releaseMouse();
}

bool PanelDockController::eventFilter(QObject* watched, QEvent* event)
{
    // Only the window system's word on the button counts: moves Qt makes up
    // itself (a window shown under the pointer) may not know it.
    if (!m_drag || !event->spontaneous() ||
        (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseMove))
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Stays empty for events that let the drag go on. A left release brings its own position; a
    // move without the left button means the release was missed, so the last position the drag
    // followed stands in for it.
    std::optional<QPoint> end;
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        end = mouse->globalPosition().toPoint();
    else if (event->type() == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton))
        end = m_last_move;
    // Carried out after this event's delivery: docking destroys the floating
    // window the event is still on its way to.
    if (end)
        QMetaObject::invokeMethod(
            this, [this, at = *end] { release(at); }, Qt::QueuedConnection);
    // The event is passed on, so the strip may relay the same release too. Whichever release()
    // runs second finds m_drag empty and returns.
    return QObject::eventFilter(watched, event);
}

void PanelDockController::add_group(PanelGroup* group)
{
    if (!group)
        return;
    // A second registration would connect every signal twice, and each move or release would be
    // handled twice.
    for (const auto& g : m_groups)
        if (g == group)
            return;
    m_groups.append(group);
    QPointer<PanelGroup> guard(group);
    connect(group, &PanelGroup::panel_torn_off, this, [this, guard](const QString& key, const QPoint& p) {
        if (guard)
            start_tear_off(guard, key, p);
    });
    connect(group, &PanelGroup::panel_drag_moved, this, [this](const QString&, const QPoint& p) { drag_move(p); });
    connect(group, &PanelGroup::panel_drag_released, this, [this](const QString&, const QPoint& p) { release(p); });
    connect(group, &PanelGroup::group_move_started, this, [this, guard](const QPoint& p) {
        if (guard)
            start_group_move(guard, p);
    });
    connect(group, &PanelGroup::group_move_moved, this, [this](const QPoint& p) { drag_move(p); });
    connect(group, &PanelGroup::group_move_released, this, [this](const QPoint& p) { release(p); });
    connect(group, &PanelGroup::activated, this, [this, guard] { set_active(guard); });
}

// Drops the list entry and the active mark only; the signal connections last until the group
// itself is deleted. Entries whose group has already died are swept out on the same pass.
void PanelDockController::forget_group(PanelGroup* group)
{
    m_groups.removeIf([group](const QPointer<PanelGroup>& g) { return !g || g == group; });
    if (m_active == group)
        m_active = nullptr;
}

QList<PanelGroup*> PanelDockController::groups() const
{
    QList<PanelGroup*> out;
    for (const auto& g : m_groups)
        if (g)
            out << g.data();
    return out;
}

void PanelDockController::set_active(PanelGroup* group)
{
    // Repeating the current live group returns early. Null goes through even when nothing is
    // active, so every group is told to drop its mark.
    if (m_active == group && (group || !m_active.isNull()))
        return;
    m_active = group;
    for (const auto& g : m_groups)
        if (g)
            g->set_active(g == group);
}

// Only ever takes the mark away: focus anywhere inside a registered group leaves the active group
// as it is. When the application loses focus, now is null, the loop does not run and the mark is
// cleared.
void PanelDockController::on_focus_changed(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget())
        for (const auto& g : m_groups)
            if (g == w)
                return;
    set_active(nullptr);
}

QRect PanelDockController::global_rect(const QWidget* widget)
{
    if (!widget)
        return {};
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Group ids are object names, the same ones measure() puts in its candidates. The first match
// wins, so names have to be unique among registered groups.
PanelGroup* PanelDockController::find(const QString& id) const
{
    for (const auto& g : m_groups)
        if (g && g->objectName() == id)
            return g;
    return nullptr;
}

QList<panel_drop::Candidate> PanelDockController::measure(const PanelGroup* dragged) const
{
    QList<panel_drop::Candidate> candidates;
    for (const auto& g : m_groups) {
        // The dragged group lies under the cursor and would get in the way of the others. Floating
        // groups stay in the list, unlike in outermost().
        if (!g || g == dragged || g->count() == 0 || !g->isVisible())
            continue;
        candidates.append({g->objectName(), global_rect(g->tab_bar()), global_rect(g)});
    }
    return candidates;
}

Decision PanelDockController::decide(const QPoint& global, const PanelGroup* dragged) const
{
    // release() clears m_drag before it asks, so the final drop is decided on fresh rectangles and
    // not on those from the start of the drag.
    if (!m_drag) {
        m_measured.reset();
        return panel_drop::resolve_panel_drop(global, measure(dragged), global_rect(m_host));
    }
    if (!m_measured || m_measured->dragged != dragged)
        m_measured = Measured{dragged, measure(dragged), global_rect(m_host)};
    return panel_drop::resolve_panel_drop(global, m_measured->candidates, m_measured->host);
}

void PanelDockController::float_at(PanelGroup* group, const QPoint& global)
{
    group->setFloating(true);
    group->resize(FLOAT_SIZE);
    // The cursor ends up a little inside the window: for a cursor at (500, 300) the top left
    // corner goes to (440, 288).
    group->move(global - FOLLOW_OFFSET);
    group->show();
    // A widget must be visible to grab the mouse, so this comes after show(). The grab keeps moves
    // coming to the strip wherever the cursor goes, and m_grabbed lets release() give it back.
    if (group->tab_bar()->isVisible()) {
        group->tab_bar()->grabMouse();
        m_grabbed = group->tab_bar();
    }
}

void PanelDockController::start_tear_off(PanelGroup* source, const QString& key, const QPoint& global)
{
    if (m_drag || !m_host)
        return;
    m_measured.reset();
    // With several panels, one moves into a new temporary group. A lone panel takes its whole
    // group along; temporary is then false, so if the group is emptied by the drop, retire() hides
    // it and does not delete it.
    if (source->count() > 1) {
        const QString title = source->title_for(key).value_or(key);
        QWidget* widget = source->remove_panel(key);
        if (!widget)
            return;
        // The counter never goes back, so the names panel_group_torn_1, panel_group_torn_2 and so
        // on stay distinct for find().
        auto* torn = new PanelGroup(QStringLiteral("panel_group_torn_%1").arg(++m_torn_counter), m_host);
        torn->add_panel(key, title, widget);
        // The host has to know the dock before it can be split beside others later; float_at()
        // lifts it out again right away.
        m_host->addDockWidget(Qt::TopDockWidgetArea, torn);
        add_group(torn);
        m_drag = Drag{torn, key, source, true};
        // The torn group's strip takes the mouse, so it follows the drag.
        torn->tab_bar()->adopt_drag(key, global);
        float_at(torn, global);
    } else {
        m_drag = Drag{source, key, source, false};
        float_at(source, global);
    }
    set_active(m_drag->group);
    m_drag->group->move(global - FOLLOW_OFFSET);
    // Gives eventFilter() a position to fall back on if the button is found up before the first
    // drag_move().
    m_last_move = global;
    qApp->installEventFilter(this);
}

void PanelDockController::start_group_move(PanelGroup* group, const QPoint& global)
{
    if (m_drag || !m_host)
        return;
    m_measured.reset();
    // No key means the whole group is on the move, and release() then hands over all its panels.
    m_drag = Drag{group, std::nullopt, group, false};
    float_at(group, global);
    set_active(group);
    group->move(global - FOLLOW_OFFSET);
    m_last_move = global;
    qApp->installEventFilter(this);
}

void PanelDockController::drag_move(const QPoint& global)
{
    if (!m_drag || !m_drag->group)
        return;
    PanelGroup* dragged = m_drag->group;
    m_last_move = global;
    dragged->move(global - FOLLOW_OFFSET);
    const Decision d = decide(global, dragged);
    if (!m_preview)
        m_preview = std::make_unique<DockPreviewOverlay>();
    switch (d.kind) {
    case Kind::Regroup:
        // The decision carries only an id, so the strip is looked up and measured now; if the
        // group is gone, no preview is shown.
        if (PanelGroup* target = find(d.group_id))
            m_preview->show_at(global_rect(target->tab_bar()));
        else
            m_preview->hide();
        break;
    case Kind::Insert:
        m_preview->show_line(d.rect);
        break;
    case Kind::Corner:
    case Kind::Edge:
        m_preview->show_at(d.rect);
        break;
    case Kind::Float:
        m_preview->hide();
        break;
    }
}

// Finds the docked, visible group nearest the window's border in an area, or null when there is
// none. Only the coordinate across the area counts: on the left, x 0 beats x 300; on the right, x
// 1200 beats x 900. On a tie the group registered first stays.
PanelGroup* PanelDockController::outermost(Qt::DockWidgetArea area, const PanelGroup* dragged) const
{
    PanelGroup* best = nullptr;
    for (const auto& g : m_groups) {
        if (!g || g == dragged || g->count() == 0 || !g->isVisible() || g->isFloating() ||
            m_host->dockWidgetArea(g) != area)
            continue;
        if (!best) {
            best = g;
            continue;
        }
        const QPoint a = g->pos();
        const QPoint b = best->pos();
        const bool better = (area == Qt::LeftDockWidgetArea && a.x() < b.x()) ||
            (area == Qt::RightDockWidgetArea && a.x() > b.x()) || (area == Qt::TopDockWidgetArea && a.y() < b.y()) ||
            (area == Qt::BottomDockWidgetArea && a.y() > b.y());
        if (better)
            best = g;
    }
    return best;
}

void PanelDockController::insert_beside(PanelGroup* dragged, PanelGroup* target, Side side)
{
    dragged->setFloating(false);
    const Qt::Orientation o = (side == Side::Left || side == Side::Right) ? Qt::Horizontal : Qt::Vertical;
    // splitDockWidget() puts its second dock to the right of or below the first. For Left and Top
    // a second call with the roles swapped turns target, dragged into dragged, target; it needs
    // the first call, which brings dragged to the target's place.
    m_host->splitDockWidget(target, dragged, o);
    if (side == Side::Left || side == Side::Top)
        m_host->splitDockWidget(dragged, target, o);
}

void PanelDockController::retire(PanelGroup* group, bool temporary)
{
    if (!group || group->count() > 0)
        return;
    if (temporary) {
        forget_group(group);
        if (m_host)
            m_host->removeDockWidget(group);
        group->setParent(nullptr);
        // release() can be running inside a signal of this very group or its strip, so deletion
        // waits for the event loop.
        group->deleteLater();
        return;
    }
    // Docked again before it is hidden, so that the next show() brings it up in the window and not
    // as a floating one.
    if (group->isFloating())
        group->setFloating(false);
    group->hide();
}

void PanelDockController::release(const QPoint& global)
{
    if (!m_drag)
        return;
    qApp->removeEventFilter(this);
    if (m_preview)
        m_preview->hide();
    if (m_grabbed) {
        m_grabbed->releaseMouse();
        m_grabbed = nullptr;
    }
    // Works on a copy with the members already cleared, so a release arriving while the drop is
    // carried out is ignored.
    const Drag drag = *m_drag;
    m_drag.reset();
    m_measured.reset();
    PanelGroup* dragged = drag.group;
    if (!dragged || !m_host)
        return;
    const Decision d = decide(global, dragged);
    switch (d.kind) {
    case Kind::Regroup: {
        PanelGroup* target = find(d.group_id);
        if (!target || target == dragged)
            return;
        // A torn-off panel moves alone, a group move takes every panel in order. Each one is made
        // current as it arrives, so after moving A and B, B is in front.
        const QStringList keys = drag.key ? QStringList{*drag.key} : dragged->panel_keys();
        for (const QString& key : keys) {
            const QString title = dragged->title_for(key).value_or(key);
            if (QWidget* widget = dragged->remove_panel(key)) {
                target->add_panel(key, title, widget);
                target->set_current(key);
            }
        }
        target->show();
        set_active(target);
        retire(dragged, drag.temporary);
        keep_on_screen(m_host);
        return;
    }
    case Kind::Insert:
    case Kind::Corner:
    case Kind::Edge:
        dock(dragged, d, global);
        return;
    // The group already floats where the last drag_move() put it.
    case Kind::Float:
        return;
    }
}

void PanelDockController::dock(PanelGroup* dragged, const Decision& d, const QPoint& global)
{
    switch (d.kind) {
    case Kind::Insert: {
        PanelGroup* target = find(d.group_id);
        // Returning here leaves the group floating, as it was during the drag.
        if (!target || target == dragged)
            return;
        insert_beside(dragged, target, d.side);
        break;
    }
    case Kind::Corner: {
        const bool left = d.corner == panel_drop::Corner::TopLeft || d.corner == panel_drop::Corner::BottomLeft;
        const bool top = d.corner == panel_drop::Corner::TopLeft || d.corner == panel_drop::Corner::TopRight;
        const Qt::DockWidgetArea area = left ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
        // A corner means the top or bottom end of a side column, never the top or bottom area.
        // TopRight, for example, goes above the outermost group on the right.
        if (PanelGroup* outer = outermost(area, dragged)) {
            insert_beside(dragged, outer, top ? Side::Top : Side::Bottom);
        } else {
            m_host->addDockWidget(area, dragged);
            dragged->setFloating(false);
        }
        break;
    }
    case Kind::Edge: {
        // Goes on the outer side of the outermost group, so a drop on the left edge becomes the
        // new leftmost column.
        if (PanelGroup* outer = outermost(d.area, dragged)) {
            const Side side = d.area == Qt::LeftDockWidgetArea ? Side::Left
                : d.area == Qt::RightDockWidgetArea            ? Side::Right
                : d.area == Qt::TopDockWidgetArea              ? Side::Top
                                                               : Side::Bottom;
            insert_beside(dragged, outer, side);
        } else {
            m_host->addDockWidget(d.area, dragged);
            dragged->setFloating(false);
        }
        break;
    }
    case Kind::Regroup:
    case Kind::Float:
        return;
    }
    if (keep_on_screen(m_host))
        return;
    // Its minimum does not fit beside the others: it floats where it was let go.
    dragged->setFloating(true);
    dragged->resize(FLOAT_SIZE);
    dragged->move(global - FOLLOW_OFFSET);
    dragged->show();
    // Docking may have grown the window. With the group floating again its minimum no longer
    // counts, and the window can shrink back.
    keep_on_screen(m_host);
}

bool PanelDockController::keep_on_screen(QMainWindow* window)
{
    if (!window || window->isFullScreen())
        return true;
    QScreen* screen = window->screen();
    if (!screen)
        return true;
    // Runs a pending layout now; otherwise minimumSizeHint() could still describe the docks before
    // the change.
    if (QLayout* layout = window->layout())
        layout->activate();
    const QRect free = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The window frame takes space too. With a frame of 1016 by 739 around a window of 1000 by
    // 700, a free area of 1920 by 1040 leaves room for 1904 by 1001.
    const QSize margins = frame.size() - window->size();
    const QSize room = free.size() - margins;
    if (window->minimumSizeHint().width() > room.width() || window->minimumSizeHint().height() > room.height() ||
        window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        return false;
    if (free.contains(frame))
        return true;
    // The window system sets a maximized window's geometry, so it is left alone. The minimum was
    // tested before this, so a maximized window can still report false.
    if (window->isMaximized())
        return true;
    const QSize size = window->size().boundedTo(room);
    window->resize(size);
    const QRect now = window->frameGeometry();
    QPoint at = now.topLeft();
    // QRect::right() is left plus width minus 1, hence the + 1: with free from 0 to 1919 and a
    // frame 1000 wide, x may go up to 920. std::max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - now.width() + 1)));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() - now.height() + 1)));
    window->move(at);
    return true;
}
