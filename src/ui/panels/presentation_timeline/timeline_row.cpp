/*
 * Shows one deck as a header, a strip of slide tiles and an add tile, the strip backed by an item
 * model whose items carry a slide id and a display title. Inserting, removing or moving items
 * starts a short timer; the numbering it runs writes the titles, and a tile pass then builds
 * widgets for items in or near sight. That order matters, since an item without a title gets no
 * tile. Both passes can spread over several event loop turns, and a generation counter retires an
 * older numbering when a newer one starts. User actions leave as signals, while renames go to the
 * slide list.
 */
#include "ui/panels/presentation_timeline/timeline_row.h"

#include "core/diagnostics/logger.h"
#include "core/engines/presentation/timeline_nav.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_list_model.h"
#include "core/runtime/translation.h"
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/timeline_header.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/widgets/theme/centre_look.h"

#include <QApplication>
#include <QDropEvent>
#include <QHash>
#include <QMenu>
#include <QMoveEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("ui.panels.presentation_timeline.timeline_row"));
    return l;
}

} // namespace

TimelineRow::TimelineRow(const QString& title, PresentationManager* manager, QWidget* parent)
    : QWidget(parent), slides_manager(manager)
{
    // The slide strip's face, set before the strip is made: a list view
    // polishes its scroll bars as it is made, and a sheet set on it then
    // polishes them again.
    centre_look::follow(this, [this](bool light) {
        setStyleSheet(QStringLiteral("QListView { background: %1; border: none; padding: 0px; margin: 0px; }")
                          .arg(TimelineListView::ground_for(light).name()));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header = new TimelineHeader(title, this);
    view = new TimelineListView(this);
    model = new QStandardItemModel(this);
    // setModel gives the view a new selection model, so the selectionChanged connection below has
    // to come after this call. A different model set later would leave that connection on the old
    // selection model.
    view->setModel(model);
    placeholder = new AddSlidePlaceholder(this);
    layout->addWidget(header);
    layout->addWidget(view);
    layout->addWidget(placeholder, 0, Qt::AlignLeft);

    renumber_timer.setSingleShot(true);
    // Starting a running timer restarts it, so a burst of insertions ends in one numbering, 50 ms
    // after the last of them.
    renumber_timer.setInterval(RENUMBER_DELAY_MS);
    connect(&renumber_timer, &QTimer::timeout, this, [this] { perform_renumbering(); });
    m_tile_timer.setSingleShot(true);
    // With a zero interval the timer fires once the pending events are handled, so several starts
    // in one turn become a single tile pass.
    m_tile_timer.setInterval(0);
    connect(&m_tile_timer, &QTimer::timeout, this, &TimelineRow::make_tiles_in_sight);
    connect(view, &TimelineListView::sight_changed, this, &TimelineRow::make_tiles_in_sight);

    connect(header, &TimelineHeader::toggled, this, [this](bool) { apply_visibility(); });
    connect(header, &TimelineHeader::title_changed, this, &TimelineRow::on_deck_renamed);
    connect(view, &QWidget::customContextMenuRequested, this, &TimelineRow::show_context_menu);
    // A click that leaves the selection as it was never reaches on_selection_changed, so it is
    // reported from here. One that does change the selection can emit slide_clicked by both ways,
    // and receivers must bear the repeat.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit slide_clicked(index.data(TimelineListView::SLIDE_ID_ROLE).toString());
    });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TimelineRow::on_selection_changed);
    connect(view, &TimelineListView::drop_finished, this, &TimelineRow::renumber_requested);
    connect(view, &TimelineListView::delete_requested, this, &TimelineRow::delete_requested);
    connect(view, &TimelineListView::slide_moved, this, &TimelineRow::slide_moved);
    connect(placeholder, &AddSlidePlaceholder::clicked, this, &TimelineRow::placeholder_clicked);
    connect(placeholder, &AddSlidePlaceholder::dropped, this,
            qOverload<QDropEvent*>(&TimelineRow::handle_placeholder_drop));

    // Titles written by the numbering arrive as dataChanged, which is not connected here;
    // otherwise each numbering would start the next.
    const auto model_changed = [this] {
        renumber_timer.start();
        apply_visibility();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, model_changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, model_changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, model_changed);
    apply_visibility();
}

QString TimelineRow::title() const { return header->label->text(); }

int TimelineRow::count() const { return model->rowCount(); }

// Builds a fresh list from the items on each call, so a caller in a loop over a long deck should
// keep the result.
QStringList TimelineRow::slide_ids() const
{
    QStringList ids;
    for (int i = 0; i < model->rowCount(); ++i)
        ids.append(view->slide_id_at(i));
    return ids;
}

bool TimelineRow::is_expanded() const { return header->toggle_btn->isChecked(); }

// The strip needs both an open header and at least one slide; the add tile follows the rule in
// timeline_nav. It runs on each row change, so the first slide brings the strip up and the last
// one leaving hides it.
void TimelineRow::apply_visibility()
{
    const bool expanded = is_expanded();
    view->setVisible(expanded && count() > 0);
    placeholder->setVisible(timeline_nav::placeholder_visible(count(), expanded));
}

// Raising the generation turns any numbering still queued from an earlier call into a no-op, so
// two passes never interleave their writes.
void TimelineRow::perform_renumbering(TilePace pace)
{
    const quint64 generation = ++m_numbering_generation;
    // The numbering at the end of a fill covers the one its insertions
    // asked for: a second pass over a hundred thousand items, 50 ms later.
    if (pace == TilePace::NextTurn)
        renumber_timer.stop();
    // The view puts off its layout after row changes. Doing it now gives new items their places
    // before the tile pass asks for their rectangles.
    view->doItemsLayout();
    if (pace == TilePace::NextTurn && model->rowCount() > NUMBERED_PER_TURN) {
        // A long deck: its layout in this turn, the numbering from the next
        // (a timer, not a posted call: those of one turn run as one).
        QTimer::singleShot(1, this, [this, pace, generation] {
            // Example: with 5000 items this turn only lays out, and the next ones number rows 0 to
            // 1999, 2000 to 3999 and 4000 to 4999. Exactly 2000 items skip this detour.
            if (generation == m_numbering_generation)
                start_numbering(pace, generation);
        });
        return;
    }
    start_numbering(pace, generation);
}

void TimelineRow::start_numbering(TilePace pace, quint64 generation)
{
    m_numbering_slides.clear();
    if (slides_manager) {
        const QList<SlidePtr>& slides = slides_manager->slides();
        m_numbering_slides.reserve(slides.size());
        // Inserting an existing key replaces its value, so walking from the last slide to the
        // first leaves the first one in the table when an id occurs twice.
        for (auto it = slides.crbegin(); it != slides.crend(); ++it)
            m_numbering_slides.insert((*it)->id, *it);
    }
    number_from(0, pace, generation);
}

// Numbers the rows from `from` up to `end`, then queues itself for the rest. If rows went away
// between turns and `from` is now past the end, the loop does nothing and the pass finishes
// normally.
void TimelineRow::number_from(int from, TilePace pace, quint64 generation)
{
    int first_changed = -1;
    int last_changed = -1;
    // Translated once for the whole pass: a look-up per slide held the
    // window at a hundred thousand slides.
    const QString mark(QChar(0x1));
    // The control character holds the number's place in the translated text, so each row needs
    // only a string replacement: row 0 becomes 1, row 41 becomes 42.
    const QString unnamed = qh::tr("Slide {n}", {{QStringLiteral("n"), mark}});
    const int end = std::min(model->rowCount(), from + NUMBERED_PER_TURN);
    {
        // One notice for the whole pass instead of one per item.
        const QSignalBlocker quiet(model);
        for (int i = from; i < end; ++i) {
            QStandardItem* item = model->item(i);
            const QString id = item->data(TimelineListView::SLIDE_ID_ROLE).toString();
            const SlidePtr slide = m_numbering_slides.value(id);
            // Without a manager the table is empty: each item is logged and skipped, and one that
            // has no title yet stays without a tile.
            if (!slide) {
                logger().error(QStringLiteral("slide %1 at row %2 is not in the manager").arg(id).arg(i));
                continue;
            }
            // Only an untitled slide depends on its position, so moving a slide changes the text
            // of untitled ones and leaves real titles alone.
            const QString shown = slide->title.isEmpty() ? QString(unnamed).replace(mark, QString::number(i + 1))
                                                         : slide->title;
            if (item->data(Qt::DisplayRole).toString() != shown) {
                item->setData(shown, Qt::DisplayRole);
                if (first_changed < 0)
                    first_changed = i;
                last_changed = i;
            }
            PresentationSlideWidget* tile = tile_at(i);
            if (!tile)
                continue;
            if (tile->slide_id != id) {
                // Never expected: the view drops a tile with its item.
                view->setIndexWidget(model->index(i, 0), nullptr);
                continue;
            }
            // Most tiles keep their title through a renumbering; leaving those
            // alone keeps a burst of additions from relaying every tile.
            if (tile->title != shown || tile->title_label->text() != shown)
                tile->set_title(shown);
            if (tile->isHidden())
                tile->show();
        }
    }
    // One notice spans the first to the last changed row, including unchanged ones between:
    // changes at rows 3 and 7 announce 3 to 7. When nothing changed there is no notice and no
    // repaint.
    if (first_changed >= 0)
        emit model->dataChanged(model->index(first_changed, 0), model->index(last_changed, 0), {Qt::DisplayRole});
    if (end < model->rowCount()) {
        // A long deck is numbered over several turns, the window answering
        // in between; a later renumbering takes over from this one.
        QTimer::singleShot(0, this, [this, end, pace, generation] {
            if (generation == m_numbering_generation)
                number_from(end, pace, generation);
        });
        return;
    }
    // The table serves one pass. A pass that was overtaken leaves it filled, and start_numbering
    // empties it before the next.
    m_numbering_slides.clear();
    if (pace == TilePace::Now)
        make_tiles_in_sight();
    else
        m_tile_timer.start();
}

QString TimelineRow::shown_title(int row) const { return model->index(row, 0).data(Qt::DisplayRole).toString(); }

// Null when the row is out of range, when no tile was made yet, or when it was taken away out of
// sight, so callers must test the result.
PresentationSlideWidget* TimelineRow::tile_at(int row) const
{
    return qobject_cast<PresentationSlideWidget*>(view->indexWidget(model->index(row, 0)));
}

int TimelineRow::tile_count() const
{
    int n = 0;
    for (int i = 0; i < model->rowCount(); ++i)
        if (tile_at(i))
            ++n;
    return n;
}

// Can be called at any time and repeatedly: items that have a tile are passed over. A pending
// timer is stopped because this pass does its work, and it is started again if some tiles remain.
void TimelineRow::make_tiles_in_sight()
{
    m_tile_timer.stop();
    const QRect sight = strip_in_sight();
    // A hidden strip makes no tiles and schedules nothing; a later sight change, move or numbering
    // brings the pass back.
    if (sight.isEmpty() || model->rowCount() == 0)
        return;
    // The margin counts grid cells, not pixels: a grid 100 pixels wide would give a reach of 400
    // pixels on the left and on the right.
    const int reach = TILE_MARGIN * view->gridSize().width();
    const QRect ahead = sight.adjusted(-reach, 0, reach, 0);
    take_tiles_beyond(ahead);
    QList<int> wanted;
    QList<int> margin;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, 0);
        // An item not numbered yet gets its tile with its number.
        if (index.data(Qt::DisplayRole).toString().isEmpty() || view->indexWidget(index))
            continue;
        const QRect place = view->visualRect(index);
        if (place.intersects(sight))
            wanted.append(i);
        else if (place.intersects(ahead))
            margin.append(i);
    }
    // Putting the margin after the visible rows spends the turn's limit on what can be seen. With
    // 10 visible and 8 margin tiles missing, this turn makes the 10 and 2 more, the next turn the
    // other 6.
    wanted.append(margin);
    int made = 0;
    for (const int i : std::as_const(wanted)) {
        if (made == TILES_PER_TURN) {
            m_tile_timer.start();
            return;
        }
        const QModelIndex index = model->index(i, 0);
        const SlidePtr slide = slides_manager
            ? slides_manager->get_slide(index.data(TimelineListView::SLIDE_ID_ROLE).toString())
            : nullptr;
        // A slide the manager does not know uses up none of the turn's tiles and does not restart
        // the timer, so it cannot keep the pass running.
        if (!slide)
            continue;
        make_tile(index, slide);
        ++made;
    }
}

void TimelineRow::take_tiles_beyond(const QRect& ahead)
{
    // Not while a button is held: a drag from a tile runs inside that
    // tile's own mouse handler.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, 0);
        QWidget* tile = view->indexWidget(index);
        if (!tile || view->visualRect(index).intersects(ahead))
            continue;
        // The slide picked and a title being typed stay with their tile.
        if (view->selectionModel()->isSelected(index) || (focus && tile->isAncestorOf(focus)))
            continue;
        // A null widget makes the view drop and delete the tile. The item stays, and make_tile
        // builds the tile again from the slide once it is back within reach.
        view->setIndexWidget(index, nullptr);
    }
}

// Clips the viewport's rectangle by each ancestor up to the window. `offset` is the ancestor's
// origin seen from the viewport: a viewport at y = -50 in its parent gives an offset of 50, which
// cuts off the strip's top 50 pixels.
QRect TimelineRow::strip_in_sight() const
{
    const QWidget* port = view->viewport();
    if (!port->isVisible())
        return {};
    QRect sight = port->rect();
    QPoint offset;
    for (const QWidget* w = port; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset -= w->pos();
        sight &= QRect(offset, w->parentWidget()->size());
    }
    return sight;
}

void TimelineRow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Waiting for the timer lets the surrounding layout settle before the sight is measured, and
    // joins several moves into one pass.
    m_tile_timer.start();
}

PresentationSlideWidget* TimelineRow::make_tile(const QModelIndex& index, const SlidePtr& slide)
{
    auto* tile = new PresentationSlideWidget(slide->id, index.data(Qt::DisplayRole).toString());
    tile->set_ground(view->ground());
    // The connection keeps the id and not the row number, which may be another by the time the
    // title is edited.
    const QString tile_id = slide->id;
    connect(tile, &PresentationSlideWidget::title_changed, this,
            [this, tile_id](const QString& text) { on_slide_renamed(tile_id, text); });
    // The view takes ownership of the tile here, which is why it was made without a parent.
    view->setIndexWidget(index, tile);
    tile->set_thumbnail_data(slide->image_data);
    // Selection changes reach only tiles that exist, so a new tile has to read its state from the
    // selection model.
    tile->set_selected(view->selectionModel()->isSelected(index));
    return tile;
}

// The item starts without a title and so without a tile until the numbering runs. Leaving out the
// drop flag keeps it from being a drop target itself. Positions out of range are clamped: -1 goes
// first, one too large goes last.
void TimelineRow::insert_slide_item(int position, const QString& slide_id)
{
    auto* item = new QStandardItem();
    item->setData(slide_id, TimelineListView::SLIDE_ID_ROLE);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    model->insertRow(std::clamp(position, 0, model->rowCount()), item);
}

void TimelineRow::insert_slide_items(int position, const QStringList& slide_ids)
{
    if (slide_ids.isEmpty())
        return;
    QList<QStandardItem*> items;
    items.reserve(slide_ids.size());
    for (const QString& id : slide_ids) {
        auto* item = new QStandardItem();
        item->setData(id, TimelineListView::SLIDE_ID_ROLE);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        items.append(item);
    }
    // One insertRows call means one rowsInserted signal, so the timer and the visibility rule run
    // once for the whole batch. The model owns the items from here on.
    model->invisibleRootItem()->insertRows(std::clamp(position, 0, model->rowCount()), items);
}

// A row out of range is ignored. The selection change is reported before this returns, so a caller
// that does not want the slide picked has to silence that first.
void TimelineRow::land_on(int row)
{
    if (row < 0 || row >= count())
        return;
    const QModelIndex index = model->index(row, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// This is the first index the selection model lists, which with several selected need not be the
// topmost row; -1 means none.
int TimelineRow::first_selected_row() const
{
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QList<int> TimelineRow::selected_rows() const
{
    QList<int> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
        rows.append(i.row());
    return rows;
}

void TimelineRow::clear_selection() { view->selectionModel()->clearSelection(); }

void TimelineRow::on_selection_changed(const QItemSelection& selected, const QItemSelection& deselected)
{
    // While an item is being moved between lists, the selection changes this causes are no choice
    // of the user, so neither tiles nor listeners follow them.
    if (view->is_reordering())
        return;
    for (const QModelIndex& i : deselected.indexes())
        if (auto* tile = qobject_cast<PresentationSlideWidget*>(view->indexWidget(i)))
            tile->set_selected(false);
    for (const QModelIndex& i : selected.indexes())
        if (auto* tile = qobject_cast<PresentationSlideWidget*>(view->indexWidget(i)))
            tile->set_selected(true);
    // A pure deselection is not reported. The panel answers selection_changed by clearing the
    // other rows; if those reported back, the row just chosen would be cleared in turn.
    if (selected.isEmpty())
        return;
    emit selection_changed();
    const QModelIndexList now = view->selectionModel()->selectedIndexes();
    if (now.size() == 1)
        emit slide_clicked(now.first().data(TimelineListView::SLIDE_ID_ROLE).toString());
}

void TimelineRow::on_slide_renamed(const QString& slide_id, const QString& title)
{
    // The row changes nothing itself, and without a list the rename is dropped.
    if (slide_list)
        slide_list->rename_slide(slide_id, title);
}

void TimelineRow::on_deck_renamed(const QString& title)
{
    if (slide_list)
        slide_list->rename_deck(deck_id, title);
}

// A selection wins even when the menu was opened over another slide. The fallback row counts only
// when nothing is selected, it is in range and it has an id.
QStringList TimelineRow::print_candidates(int fallback_row) const
{
    QStringList chosen = timeline_nav::selected_slide_ids(selected_rows(), slide_ids());
    if (chosen.isEmpty() && fallback_row >= 0 && fallback_row < count() && !view->slide_id_at(fallback_row).isEmpty())
        chosen.append(view->slide_id_at(fallback_row));
    return chosen;
}

void TimelineRow::show_context_menu(const QPoint& pos)
{
    const QModelIndex under = view->indexAt(pos);
    const QStringList chosen = print_candidates(under.isValid() ? under.row() : -1);
    if (chosen.isEmpty())
        return;
    QMenu menu(this);
    QAction* print = menu.addAction(qh::trn("Print %n slide(s)", nullptr, int(chosen.size())));
    // The ids were gathered before the menu opened, so changes while it is up do not alter the
    // request. Dismissing it returns null, which matches no action.
    if (menu.exec(view->viewport()->mapToGlobal(pos)) == print)
        emit print_slides_requested(chosen);
}

void TimelineRow::handle_placeholder_drop(QDropEvent* event)
{
    handle_placeholder_drop(event->source());
    // The slide has already been moved by hand. Reporting a move action would let the source view
    // remove its selected item once more when the drag ends.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

// Does nothing for a source that is not a deck list, for this row's own list, or for a source
// without a selection. Only its first selected slide moves.
void TimelineRow::handle_placeholder_drop(QObject* source)
{
    auto* source_list = qobject_cast<TimelineListView*>(source);
    if (!source_list || source_list == view || !source_list->selectionModel()->hasSelection())
        return;
    const int s = source_list->selectionModel()->selectedIndexes().first().row();
    QString id = source_list->slide_id_at(s);
    if (id.isEmpty())
        id = QStringLiteral("unknown");
    // Sent while the item is still in the source, where its name can be read. The panel keeps both
    // values until the renumbering requested below.
    emit slide_moved(id, source_list->display_name_at(s));
    logger().debug(QStringLiteral("moving slide %1 to an empty deck").arg(id));
    source_list->set_reordering(true);
    view->set_reordering(true);
    // takeRow hands the items over without deleting them, and insertRow gives them to this model.
    // The id and title travel along, while the tile has to be made anew.
    const QList<QStandardItem*> items = source_list->item_model()->takeRow(s);
    model->insertRow(0, items);
    view->set_reordering(false);
    source_list->set_reordering(false);
    // Landing waits a turn, when both reordering flags are down again; during the move
    // on_selection_changed would have ignored it.
    QTimer::singleShot(0, view, [this] { land_on(0); });
    QTimer::singleShot(100, this, [this] { emit renumber_requested(); });
}
