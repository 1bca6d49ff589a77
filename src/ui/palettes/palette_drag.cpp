/*
 * Finds where a dragged palette would land and docks it there. On each move resolve tries splits
 * beside docked widgets first, then the edges of the home region, then the application window's
 * edges, and the first hit wins. Its DropTarget feeds both preview_rect and apply, so the preview
 * and the drop work from the same answer. The caller keeps one Memory through a drag and passes it
 * to each resolve. Rectangles and the cursor are in global coordinates.
 */
#include "ui/palettes/palette_drag.h"

#include "ui/palettes/palette_layout_controller.h"
#include "ui/palettes/tool_palette_dock.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

namespace palette_drag {

using dock_targets::SplitPlace;

namespace {

// A function-local static is built on first use, so the hook can be set at any point of start-up.
std::function<QList<QMainWindow*>()>& stage_regions_hook()
{
    static std::function<QList<QMainWindow*>()> hook;
    return hook;
}

// The search begins at the parent, so a main window passed in is never its own answer. host_pair
// relies on this to get from a region to the window around it.
QMainWindow* main_window_above(QObject* from)
{
    for (QObject* up = from ? from->parent() : nullptr; up; up = up->parent())
        if (auto* window = qobject_cast<QMainWindow*>(up))
            return window;
    return nullptr;
}

QRect global_rect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

constexpr int LINE_PX = 5;

// Its docked height at a width.
int predicted_height(ToolPaletteDock* dock, int width)
{
    // Only a horizontal grip adds to the height. Content that needs 40 pixels at this width gives
    // HORIZONTAL_H + 40 with one, and 40 without.
    const int grip = dock->grip && dock->grip->orientation() == Qt::Horizontal ? GripTitleBar::HORIZONTAL_H : 0;
    if (QWidget* content = dock->hosted(); content && width > 0 && content->hasHeightForWidth())
        if (const int h = content->heightForWidth(width); h > 0)
            return grip + h;
    // Without a usable height-for-width the present height stands in, kept at least one pixel
    // above the grip's.
    return std::max(dock->height(), grip + 1);
}

int predicted_width(ToolPaletteDock* dock)
{
    QWidget* content = dock->hosted();
    // Never below 120: a content minimum of 90 gives 120, one of 200 gives 200.
    return std::max(content ? content->minimumSizeHint().width() : 0, 120);
}

Qt::Orientation orientation_of(SplitPlace place)
{
    // Qt names a split by the direction in which the two docks line up, so side by side is
    // horizontal.
    return place == SplitPlace::Left || place == SplitPlace::Right ? Qt::Horizontal : Qt::Vertical;
}

// Into the host's layout, handing the dock between layout controllers.
void adopt(ToolPaletteDock* dock, QMainWindow* host, Qt::DockWidgetArea area)
{
    // Read before anything moves: addDockWidget reparents the dock, and the old host could no
    // longer be found from it.
    PaletteLayoutController* from = PaletteLayoutController::for_host(current_host(dock));
    PaletteLayoutController* to = PaletteLayoutController::for_host(host);
    // Also true when neither host has a controller, as both are null.
    if (from == to) {
        host->addDockWidget(area, dock);
        return;
    }
    // hand_to does the whole move itself. It returns false without changing anything, for example
    // when the old controller does not manage this dock, and the steps below then do the move one
    // by one.
    if (from && to && from->hand_to(dock, to, area))
        return;
    if (from)
        from->release(dock);
    host->addDockWidget(area, dock);
    if (to)
        to->adopt(dock);
}

} // namespace

void set_stage_regions(std::function<QList<QMainWindow*>()> regions) { stage_regions_hook() = std::move(regions); }

QMainWindow* current_host(QDockWidget* dock)
{
    if (!dock)
        return nullptr;
    if (QMainWindow* window = main_window_above(dock))
        return window;
    return qobject_cast<QMainWindow*>(dock->parent());
}

std::pair<QMainWindow*, QMainWindow*> host_pair(ToolPaletteDock* dock)
{
    QMainWindow* inner = dock->palette_home_host;
    // The home stays the same when the palette is docked elsewhere, so a palette lying in another
    // host can still be dropped on its home's edges.
    if (!inner) {
        inner = current_host(dock);
        dock->set_home_host(inner);
    }
    // A home with no main window above it gives a null second host, which resolve skips.
    return {inner, main_window_above(inner)};
}

QList<QDockWidget*> siblings(QMainWindow* host, QDockWidget* dragged)
{
    QList<QDockWidget*> out;
    if (!host)
        return out;
    // A main window parents the docks of its own layout to itself, so the
    // direct children are all there are (a nested region's docks are the
    // region's); the area check leaves out any it does not lay out.
    for (QDockWidget* each : host->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (each != dragged && !each->isFloating() && !each->isHidden() &&
            host->dockWidgetArea(each) != Qt::NoDockWidgetArea)
            out.append(each);
    return out;
}

std::optional<DropTarget> resolve(ToolPaletteDock* dock, const QPoint& cursor, Memory& memory)
{
    const auto [inner, outer] = host_pair(dock);
    // Siblings lie inside their host: a host away from the pointer is not
    // searched at all (with stage windows open most are).
    auto split_in = [&](QMainWindow* host) -> std::optional<DropTarget> {
        if (!host)
            return std::nullopt;
        const QPoint origin = host->mapToGlobal(QPoint(0, 0));
        if (!dock_targets::contains(QRect(origin, host->size()), cursor))
            return std::nullopt;
        // The same docks as `siblings`, tested under the pointer first: the
        // host's own children sit at their positions in it.
        for (QObject* child : host->children()) {
            auto* sibling = qobject_cast<QDockWidget*>(child);
            if (!sibling || sibling == dock || sibling->isFloating() || sibling->isHidden())
                continue;
            // One mapToGlobal serves all docks of the host: with the host at (100, 50), a dock at
            // (0, 200) starts at (100, 250).
            const QRect rect(origin + sibling->pos(), sibling->size());
            // Only a sibling under the pointer can answer: measure no other.
            if (!dock_targets::contains(rect, cursor) || host->dockWidgetArea(sibling) == Qt::NoDockWidgetArea)
                continue;
            // The last place counts only over the same dock; over another one the choice starts
            // without a bias. Memory is written only on a hit, so crossing a spot without a target
            // keeps it.
            const std::optional<SplitPlace> previous = memory.sibling == sibling ? memory.place : std::nullopt;
            if (const auto split = dock_targets::compute_split_target(rect, cursor,
                                                                      predicted_height(dock, rect.width()), previous)) {
                memory.sibling = sibling;
                memory.place = split->place;
                DropTarget target;
                target.kind = DropTarget::Kind::Split;
                target.host = host;
                target.reference = sibling;
                target.place = split->place;
                target.rect = split->rect;
                return target;
            }
        }
        return std::nullopt;
    };
    // The home region lies inside the application window, so its own docks are asked before the
    // window's.
    for (QMainWindow* host : {inner, outer})
        if (auto target = split_in(host))
            return target;
    // Stage regions come last, and the home is left out because it was searched above.
    if (const auto& regions = stage_regions_hook())
        for (QMainWindow* region : regions())
            if (region && region != inner)
                if (auto target = split_in(region))
                    return target;

    if (inner && dock_targets::contains(global_rect(inner), cursor)) {
        const QRect rect = global_rect(inner);
        if (const auto edge = dock_targets::compute_dock_target(rect, cursor, predicted_height(dock, rect.width()),
                                                                predicted_width(dock))) {
            // kind is not set because Edge is its default.
            DropTarget target;
            target.host = inner;
            target.area = edge->area;
            target.rect = edge->rect;
            return target;
        }
    }
    // The application window only takes palettes along its top and bottom.
    if (outer && (!inner || !dock_targets::contains(global_rect(inner), cursor)) &&
        dock_targets::contains(global_rect(outer), cursor)) {
        const QRect rect = global_rect(outer);
        // This is reached only with the pointer outside the home region. A left or right answer is
        // dropped here, and resolve then returns no target.
        if (const auto edge = dock_targets::compute_dock_target(rect, cursor, predicted_height(dock, rect.width()),
                                                                predicted_width(dock));
            edge && (edge->area == Qt::TopDockWidgetArea || edge->area == Qt::BottomDockWidgetArea)) {
            DropTarget target;
            target.host = outer;
            target.area = edge->area;
            target.rect = edge->rect;
            return target;
        }
    }
    return std::nullopt;
}

QRect preview_rect(const DropTarget& target, bool* as_line)
{
    // A split Above has no branch below and keeps this value.
    Qt::DockWidgetArea side = Qt::TopDockWidgetArea;
    if (target.kind == DropTarget::Kind::Edge)
        side = target.area;
    else if (target.place == SplitPlace::Below)
        side = Qt::BottomDockWidgetArea;
    else if (target.place == SplitPlace::Left)
        side = Qt::LeftDockWidgetArea;
    else if (target.place == SplitPlace::Right)
        side = Qt::RightDockWidgetArea;
    const QRect& r = target.rect;
    const bool line = side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea;
    if (as_line)
        *as_line = line;
    if (side == Qt::LeftDockWidgetArea)
        return QRect(r.x(), r.y(), LINE_PX, r.height());
    // The line lies inside the right end: a rectangle at x 100 and 200 wide gives x 295, covering
    // 295 to 299.
    if (side == Qt::RightDockWidgetArea)
        return QRect(r.x() + r.width() - LINE_PX, r.y(), LINE_PX, r.height());
    return r;
}

void apply(ToolPaletteDock* dock, const DropTarget& target)
{
    // The host is a guarded pointer: it reads null if the window was destroyed after resolve, and
    // the drop is then ignored.
    QMainWindow* host = target.host;
    if (!dock || !host)
        return;
    // The several layout steps of a drop show as one repaint.
    const bool paused = host->updatesEnabled();
    // A host whose updates were already off is left alone, so this drop does not switch on what
    // someone else paused.
    if (paused)
        host->setUpdatesEnabled(false);
    if (target.kind == DropTarget::Kind::Edge) {
        // The dock joins its new host first, so that ending the floating state settles it there
        // and not in the old one.
        adopt(dock, host, target.area);
        dock->setFloating(false);
    } else if (QDockWidget* reference = target.reference) {
        // The reference may have left the layout since resolve; the top area then takes the
        // palette.
        Qt::DockWidgetArea area = host->dockWidgetArea(reference);
        if (area == Qt::NoDockWidgetArea)
            area = Qt::TopDockWidgetArea;
        adopt(dock, host, area);
        dock->setFloating(false);
        const Qt::Orientation orientation = orientation_of(target.place);
        if (target.place == SplitPlace::Below || target.place == SplitPlace::Right) {
            host->splitDockWidget(reference, dock, orientation);
            // Sizes that do not fit the space act as relative weights, so 1 and 1 share it evenly
            // as far as the docks' limits allow.
            host->resizeDocks({reference, dock}, {1, 1}, orientation);
        } else {
            // Adjacent first, then swapped: no other dock of the area moves.
            host->splitDockWidget(reference, dock, orientation);
            // With docks A, R, B and R as the reference, the first split gives A, R, D, B, and
            // this one moves R behind D: A, D, R, B.
            host->splitDockWidget(dock, reference, orientation);
            host->resizeDocks({dock, reference}, {1, 1}, orientation);
        }
    }
    if (paused)
        QTimer::singleShot(0, host, [guard = QPointer<QMainWindow>(host)] {
            if (guard)
                guard->setUpdatesEnabled(true);
        });
}

} // namespace palette_drag
