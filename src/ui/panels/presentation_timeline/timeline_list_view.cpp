/*
 * Shows one deck's slides as a single horizontal strip and lets them be dragged within it or to
 * another strip. The drag handlers accept slide drags and place the indicator; a drop goes through
 * process_drop, which moves the model row itself and then schedules the new current item and
 * drop_finished. Tiles set as index widgets paint their own selection, so the selection overrides
 * keep the view from repainting beneath them. Arrow keys are handed to the enclosing panel, and
 * scrolling, resizing or showing the list emits sight_changed.
 */
#include "ui/panels/presentation_timeline/timeline_list_view.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/slide_insertion_indicator.h"
#include "ui/panels/presentation_timeline/timeline_mime.h"
#include "ui/panels/presentation_timeline/timeline_slide_delegate.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/widgets/theme/centre_look.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTimer>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("ui.panels.presentation_timeline.timeline_list_view"));
    return l;
}

bool is_slide_drag(const QMimeData* mime)
{
    return mime && mime->hasFormat(QLatin1String(timeline_mime::ITEM_MODEL_MIME));
}

} // namespace

TimelineListView::TimelineListView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Snap);
    setLayoutMode(QListView::SinglePass);
    setSpacing(6);
    setIconSize(QSize(160, 90));
    setGridSize(QSize(170, 115));
    setFixedHeight(120);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The view's face is its row's sheet (`TimelineRow`), set before the
    // view is made: a sheet set here would polish the scroll bars again.
    centre_look::follow(this, [this](bool light) {
        m_ground = ground_for(light);
        // Without a model there are no tiles to recolour, and the stored m_ground is all that
        // changes.
        if (!model())
            return;
        for (int row = 0; row < model()->rowCount(); ++row)
            if (auto* tile = qobject_cast<PresentationSlideWidget*>(indexWidget(model()->index(row, 0))))
                tile->set_ground(m_ground);
    });
    setItemDelegate(new TimelineSlideDelegate(this));
    // A child of the viewport, so the positions from visualRect and the drag events can be used
    // for it unconverted.
    indicator = new SlideInsertionIndicator(viewport());
}

QColor TimelineListView::ground_for(bool light) { return light ? QColor(0xec, 0xee, 0xf1) : QColor(0x2b, 0x2b, 0x2b); }

// True when the row has a tile widget; rows without one are left to the delegate and the base
// view.
bool TimelineListView::draws_own_selection(const QModelIndex& index) const
{
    return qobject_cast<PresentationSlideWidget*>(indexWidget(index)) != nullptr;
}

// Passes on just the indexes without a tile. If each selected row has a tile, the base gets an
// empty selection and a selection change costs no view repaint.
QRegion TimelineListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QItemSelection drawn;
    for (const QModelIndex& index : selection.indexes())
        if (!draws_own_selection(index))
            drawn.select(index, index);
    return QListView::visualRegionForSelection(drawn);
}

void TimelineListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // One row without a tile, whether gaining or losing the current mark, is enough to need the
    // base's repaint.
    if ((current.isValid() && !draws_own_selection(current)) ||
        (previous.isValid() && !draws_own_selection(previous))) {
        QListView::currentChanged(current, previous);
        return;
    }
    // What the base does for items that are not editable (no editor to
    // close, none to open), less repainting both items' whole rects.
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    if (current.isValid() && isVisible() && hasAutoScroll())
        scrollTo(current);
    setAttribute(Qt::WA_InputMethodEnabled, current.isValid() && current.flags().testFlag(Qt::ItemIsEditable));
}

QStandardItemModel* TimelineListView::item_model() const { return qobject_cast<QStandardItemModel*>(model()); }

QString TimelineListView::slide_id_at(int row) const
{
    return model() ? model()->index(row, 0).data(SLIDE_ID_ROLE).toString() : QString();
}

// Tries the model's display text, then the tile's title, then a name from the position, so row 2
// becomes "Slide 3". Needs a model to be set.
QString TimelineListView::display_name_at(int row) const
{
    if (const QString numbered = model()->index(row, 0).data(Qt::DisplayRole).toString(); !numbered.isEmpty())
        return numbered;
    if (auto* tile = qobject_cast<PresentationSlideWidget*>(indexWidget(model()->index(row, 0))))
        return tile->title;
    return qh::tr("Slide {n}", {{QStringLiteral("n"), row + 1}});
}

// Returns the row to insert before, counted while the dragged slide is still in place. Over row 2
// the left half gives 2 and the right half 3; a point on no item gives the row count, which
// appends.
int TimelineListView::target_position(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return model() ? model()->rowCount() : 0;
    const QRect r = visualRect(index);
    return index.row() + (pos.x() > r.center().x() ? 1 : 0);
}

// Left edge for the indicator, beside the item under the mouse. For an item spanning x 100 to 259,
// a point at 200 gives 260, just after it, and a point at 150 gives 90, so that the 10-pixel
// marker ends where the item begins.
int TimelineListView::indicator_x(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (index.isValid()) {
        const QRect r = visualRect(index);
        return pos.x() > r.center().x() ? r.right() + 1 : r.left() - SlideInsertionIndicator::INDICATOR_WIDTH;
    }
    const int count = model() ? model()->rowCount() : 0;
    if (count == 0)
        return 0;
    const QRect last = visualRect(model()->index(count - 1, 0));
    return pos.x() > last.center().x() ? last.right() + 1 : 0;
}

void TimelineListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!is_slide_drag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    indicator->move(indicator_x(event->position().toPoint()), 0);
    indicator->show();
    // Tile widgets are children of the same viewport and could otherwise cover the marker.
    indicator->raise();
}

void TimelineListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!is_slide_drag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    indicator->move(indicator_x(event->position().toPoint()), 0);
}

void TimelineListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    indicator->hide();
    QListView::dragLeaveEvent(event);
}

void TimelineListView::dropEvent(QDropEvent* event)
{
    indicator->hide();
    if (!is_slide_drag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Qt does not support exceptions passing through its event dispatch, so they are caught and
    // logged here.
    try {
        process_drop(event->mimeData(), event->position().toPoint(), event->source());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("slide drop failed: %1").arg(QString::fromUtf8(e.what())));
    }
    // The dragging list must never remove its item on its own.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

bool TimelineListView::process_drop(const QMimeData* mime, const QPoint& pos, QObject* source)
{
    if (!is_slide_drag(mime))
        return false;
    // A QPointer becomes null if the target is destroyed during the move, so the guard below can
    // test it before clearing the property.
    QPointer<QObject> flag = batch_flag_target;
    if (flag)
        flag->setProperty("is_batch_updating", true);
    // Clears the flag on each way out, including an exception thrown by a listener or the model.
    const auto clear_flag = qScopeGuard([flag] {
        if (flag)
            flag->setProperty("is_batch_updating", false);
    });

    QStandardItemModel* target_model = item_model();
    int t = target_position(pos);
    auto* source_list = qobject_cast<TimelineListView*>(source);
    const QModelIndexList selected = source_list && source_list->selectionModel()
        ? source_list->selectionModel()->selectedIndexes()
        : QModelIndexList{};
    if (source_list && !selected.isEmpty() && target_model) {
        // One slide moves per drop: the first index of the source's selection, not the whole
        // selection.
        const int s = selected.first().row();
        QString id = source_list->slide_id_at(s);
        if (id.isEmpty())
            id = QStringLiteral("unknown");
        // Sent before the models change and also when the slide lands where it was, so it
        // announces the drop, not a finished move.
        emit slide_moved(id, source_list->display_name_at(s));
        if (source_list == this) {
            // Taking the row out shifts later rows down by one. Dragging row 1 to the right half
            // of row 3 gives t = 4, which becomes 3; dropping row 2 on its own right half gives 3,
            // then 2, and nothing moves.
            if (s < t)
                t -= 1;
            if (s != t) {
                logger().debug(QStringLiteral("moving slide %1 within row, %2 -> %3").arg(id).arg(s).arg(t));
                // Raised around both steps because the model reports them as an ordinary removal
                // and insertion. takeRow hands over the items without deleting them, and insertRow
                // gives them back to a model.
                m_is_reordering = true;
                const QList<QStandardItem*> items = target_model->takeRow(s);
                target_model->insertRow(t, items);
                m_is_reordering = false;
                if (slide_id_at(t) != id)
                    logger().error(
                        QStringLiteral("slide id changed during internal move: %1 -> %2").arg(id, slide_id_at(t)));
                set_current_later(t);
            }
        } else if (QStandardItemModel* source_model = source_list->item_model()) {
            logger().debug(QStringLiteral("moving slide %1 across rows, %2 -> %3").arg(id).arg(s).arg(t));
            m_is_reordering = true;
            // Both lists see half of the move, so both are marked. The target index needs no
            // correction, since the row leaves a different model.
            source_list->set_reordering(true);
            const QList<QStandardItem*> items = source_model->takeRow(s);
            target_model->insertRow(t, items);
            source_list->set_reordering(false);
            m_is_reordering = false;
            if (slide_id_at(t) != id)
                logger().error(
                    QStringLiteral("slide id changed during external move: %1 -> %2").arg(id, slide_id_at(t)));
            set_current_later(t);
        }
    }
    doItemsLayout();
    // With the list as context object, the timer is dropped if the list is destroyed first.
    QTimer::singleShot(100, this, [this] { emit drop_finished(); });
    return true;
}

// Waits for the next turn of the event loop, after the drop has been handled. The model and row
// are checked again because either may have changed by then.
void TimelineListView::set_current_later(int row)
{
    QTimer::singleShot(0, this, [this, row] {
        if (model() && row < model()->rowCount())
            setCurrentIndex(model()->index(row, 0));
    });
}

void TimelineListView::scrollContentsBy(int dx, int dy)
{
    // The base runs first, here and in the two handlers below, so a listener reads the new scroll
    // position or size.
    QListView::scrollContentsBy(dx, dy);
    emit sight_changed();
}

void TimelineListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    emit sight_changed();
}

void TimelineListView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    emit sight_changed();
}

void TimelineListView::keyPressEvent(QKeyEvent* event)
{
    UIPresentationTimeline* panel = nullptr;
    // Climbs to the nearest enclosing panel; outside one, panel stays null.
    for (QWidget* w = parentWidget(); w && !panel; w = w->parentWidget())
        panel = qobject_cast<UIPresentationTimeline*>(w);
    switch (event->key()) {
    case Qt::Key_Delete:
        emit delete_requested();
        event->accept();
        return;
    case Qt::Key_Left:
        if (panel)
            panel->select_prev_slide();
        // Accepted even without a panel, so the arrow keys never reach the base view's own cursor
        // movement.
        event->accept();
        return;
    case Qt::Key_Right:
        if (panel)
            panel->select_next_slide();
        event->accept();
        return;
    case Qt::Key_Up:
        if (panel)
            panel->select_prev_deck();
        event->accept();
        return;
    case Qt::Key_Down:
        if (panel)
            panel->select_next_deck();
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}
