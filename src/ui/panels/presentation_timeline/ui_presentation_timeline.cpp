/*
 * Stacks the deck rows in a scrolling panel and keeps them in step with a slide list model, in
 * both directions. Changes in the list arrive as model signals that add, fill, empty or reorder
 * rows; after a drag the rows' order is written back to the list and the presentation manager,
 * with an undo step for the moved slide. One row at a time keeps a selection, and m_sync_selecting
 * is raised while code selects a slide without picking it. A picked slide leaves through a signal
 * and the document. The manager, database, undo manager and document come in through setters and
 * may be absent.
 */
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/presentation/timeline_nav.h"
#include "core/presentation/delete_slide_command.h"
#include "core/presentation/move_slides_command.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/slide_store.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/presentation_timeline/add_slide_button.h"
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"
#include "ui/panels/presentation_timeline/add_timeline_button.h"
#include "ui/panels/presentation_timeline/delete_slide_button.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/deck_names.h"
#include "ui/panels/presentation_timeline/timeline_drop_notice.h"
#include "ui/panels/presentation_timeline/timeline_header.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/widgets/theme/centre_look.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QUndoCommand>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("ui.panels.presentation_timeline.ui_presentation_timeline"));
    return l;
}

} // namespace

UIPresentationTimeline::UIPresentationTimeline(SlideListModel* slide_list, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresentationTimelinePanel"));
    setWindowTitle(qh::tr("Form"));
    resize(874, 190);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The rows' scroll area takes its face from the panel's sheet, set before
    // the scroll area is made: one set on it would polish its scroll bars
    // again.
    centre_look::follow(this, [this](bool light) {
        setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }")
                          .arg(light ? QStringLiteral("#eceef1") : QStringLiteral("#2b2b2b")));
    });

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setFixedHeight(32);
    // The header's face before anything is made in it: a sheet set on the
    // header afterwards polishes its title and buttons again.
    centre_look::follow(header, [header](bool light) {
        header->setStyleSheet(QStringLiteral("QFrame#PanelHeader { background: %1; border-bottom: 1px solid %2; }")
                                  .arg(light ? QStringLiteral("#eceef1") : QStringLiteral("#2b2b2b"),
                                       light ? QStringLiteral("#c9cdd3") : QStringLiteral("#444")));
    });

    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(10, 0, 0, 0);
    header_layout->setSpacing(5);
    panel_title = new LabeledInputTitleRename(qh::tr("PRESENTATION TIMELINE"), header);

    header_layout->addWidget(panel_title);
    header_layout->addStretch(1);

    mini_menu = new QWidget(header);
    mini_menu->setObjectName(QStringLiteral("PanelMiniTopBarMenu"));
    // The header's own face, whatever the theme's sheet gives plain widgets.
    mini_menu->setStyleSheet(QStringLiteral("QWidget#PanelMiniTopBarMenu { background: transparent; }"));
    auto* mini_layout = new QHBoxLayout(mini_menu);
    mini_layout->setContentsMargins(0, 0, 0, 0);
    mini_layout->setSpacing(2);
    auto* add_deck = new AddTimelineButton(mini_menu);
    auto* add_slide = new AddSlideButton(mini_menu);
    auto* delete_slide = new DeleteSlideButton(mini_menu);
    mini_layout->addWidget(add_deck);
    mini_layout->addWidget(add_slide);
    mini_layout->addWidget(delete_slide);
    header_layout->addWidget(mini_menu);
    layout->addWidget(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);

    auto* container = new QWidget(m_scroll);
    container->setObjectName(QStringLiteral("RowsContainer"));
    // The panel's faces, dark but under the light theme.
    centre_look::follow(this, [container, this](bool light) {
        const QString ground = light ? QStringLiteral("#eceef1") : QStringLiteral("#2b2b2b");
        panel_title->set_label_style(
            QStringLiteral("color: %1; font-weight: bold; font-size: 10px; letter-spacing: 1px;")
                .arg(light ? QStringLiteral("#5a6068") : QStringLiteral("#aaa")));
        panel_title->set_edit_style(
            light ? QStringLiteral("color: #1d1f22; background: #ffffff; border: 1px solid #b8bdc4;"
                                   " font-size: 10px;")
                  : QStringLiteral("color: white; background: #444; border: 1px solid #666;"
                                   " font-size: 10px;"));
        container->setStyleSheet(QStringLiteral("QWidget#RowsContainer { background: %1; }").arg(ground));
    });
    m_rows_layout = new QVBoxLayout(container);
    m_rows_layout->setContentsMargins(0, 0, 0, 0);
    m_rows_layout->setSpacing(5);
    // The stretch stays behind the rows: each row is inserted at its own index before it, which
    // keeps the decks packed at the top.
    m_rows_layout->addStretch(1);
    m_scroll->setWidget(container);
    layout->addWidget(m_scroll);
    setAcceptDrops(true);
    installEventFilter(new TimelineDropNotice(this));
    // Decks scrolled or grown into the panel's view get their tiles.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Scrolling moves the container and not the rows inside it, so a row gets no move event of
        // its own and has to be told.
        for (TimelineRow* row : std::as_const(rows))
            row->make_tiles_in_sight();
    });
    m_scroll->viewport()->installEventFilter(this);

    // The button's checked flag would arrive as the title: it counts as none.
    connect(add_deck, &QPushButton::clicked, this, [this] { add_timeline_row(); });
    connect(add_slide, &QPushButton::clicked, this, &UIPresentationTimeline::new_slide_requested);
    connect(delete_slide, &QPushButton::clicked, this, &UIPresentationTimeline::delete_slide_requested);

    // A list made here belongs to the panel. follow() builds rows at once, so the scroll area and
    // the rows' layout must exist before this call.
    follow(slide_list ? slide_list : new SlideListModel(this));
    if (list->deck_count() == 0)
        add_timeline_row(deck_names::stored_default(1));
}

// Only watches: a taller or wider viewport uncovers strips that need tiles. The event is passed on
// to the base class and never swallowed.
bool UIPresentationTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_scroll->viewport())
        for (TimelineRow* row : std::as_const(rows))
            row->make_tiles_in_sight();
    return QWidget::eventFilter(watched, event);
}

// Connects first and builds the rows last, from whatever the list already holds. Insertions are
// followed after they happen, when the new entries can be read; removals before they happen, while
// the ids are still there.
void UIPresentationTimeline::follow(SlideListModel* model)
{
    list = model;
    list->set_cursor(this, this);
    list_connections.append(
        connect(list, &QAbstractItemModel::modelReset, this, &UIPresentationTimeline::rebuild_rows));
    list_connections.append(
        connect(list, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { on_rows_inserted(first, last); }));
    list_connections.append(
        connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { on_rows_about_to_be_removed(first, last); }));
    // The rows' own order going back to the list moves its entries one at a
    // time: following those halfway orders rebuilt the rows and lost the
    // moved slide's selection.
    list_connections.append(connect(list, &QAbstractItemModel::rowsMoved, this, [this] {
        if (!m_ordering_list)
            reconcile_order();
    }));
    list_connections.append(
        connect(list, &QAbstractItemModel::dataChanged, this, &UIPresentationTimeline::on_data_changed));
    // A case's slides at the end of the fill: laid out and put in order in
    // the turn that opens the case, numbered from the next turn on (a long
    // deck over several), their tiles after.
    list_connections.append(connect(list, &SlideListModel::filling_changed, this, [this](bool on) {
        if (!on)
            number_all_slides(TimelineRow::TilePace::NextTurn);
    }));
    list_connections.append(
        connect(list, &SlideListModel::slide_placed, this, &UIPresentationTimeline::on_slide_placed));
    rebuild_rows();
}

// Throws all rows away and reads the list from the top. A slide goes to the row of its deck, so
// the deck's entry has to come before its slides; a slide without a row is passed over.
void UIPresentationTimeline::rebuild_rows()
{
    for (TimelineRow* row : std::as_const(rows)) {
        m_rows_layout->removeWidget(row);
        row->hide();
        // Deleting later matters because a rebuild can be set off from within a signal of one of
        // these rows. Hiding takes the row out of sight until then.
        row->deleteLater();
    }
    rows.clear();
    m_last_active_row = nullptr;
    for (int i = 0; i < list->rowCount(); ++i) {
        if (list->kind_at(i) == SlideListModel::EntryKind::Deck)
            create_row(list->data(list->index(i)).toString(), list->id_at(i), int(rows.size()));
        else if (TimelineRow* row = row_of_deck(list->deck_id_at(i)))
            row->insert_slide_item(row->count(), list->id_at(i));
    }
}

// Returns the first row with this id, or null for an unknown deck, which callers take as a reason
// to skip the entry.
TimelineRow* UIPresentationTimeline::row_of_deck(const QString& deck_id) const
{
    for (TimelineRow* row : rows)
        if (row->deck_id == deck_id)
            return row;
    return nullptr;
}

// Makes the row and its connections and puts it at the same index in the layout and in `rows`.
// Those two orders must agree, since one index serves both.
TimelineRow* UIPresentationTimeline::create_row(const QString& title, const QString& deck_id, int at)
{
    auto* row = new TimelineRow(title, slides_manager, m_rows_layout->parentWidget());
    row->deck_id = deck_id;
    row->slide_list = list;
    // A row copies the pointers the panel holds at this moment; the setters below pass later
    // changes on to rows that already exist.
    row->view->batch_flag_target = m_batch_flag_target;

    connect(row, &TimelineRow::slide_clicked, this, &UIPresentationTimeline::on_slide_clicked);
    connect(row, &TimelineRow::selection_changed, this, [this, row] { clear_other_selections(row); });
    connect(row, &TimelineRow::renumber_requested, this, &UIPresentationTimeline::re_number_all_slides);
    connect(row, &TimelineRow::delete_requested, this, &UIPresentationTimeline::delete_slide_requested);
    // Only remembered here. The undo step is made in follow_rows_order, once the rows stand in
    // their new order.
    connect(row, &TimelineRow::slide_moved, this, [this](const QString& id, const QString& name) {
        m_pending_move_id = id;
        m_pending_move_name = name;
    });
    connect(row, &TimelineRow::print_slides_requested, this, &UIPresentationTimeline::print_slides_requested);
    connect(row, &TimelineRow::placeholder_clicked, this, [this, row] { on_placeholder_clicked(row); });

    // An index out of range is clamped, so a row asked for beyond the end goes last, still before
    // the stretch.
    at = std::clamp(at, 0, int(rows.size()));
    m_rows_layout->insertWidget(at, row);
    row->show();
    rows.insert(at, row);
    return row;
}

void UIPresentationTimeline::on_rows_inserted(int first, int last)
{
    bool slides = false;
    for (int i = first; i <= last;) {
        if (list->kind_at(i) == SlideListModel::EntryKind::Deck) {
            // The row's index is the number of decks above it: in a list of deck, slide, deck, a
            // deck inserted at entry 3 becomes row 2.
            int before = 0;
            for (int j = 0; j < i; ++j)
                if (list->kind_at(j) == SlideListModel::EntryKind::Deck)
                    ++before;
            create_row(deck_names::shown(list->data(list->index(i)).toString()), list->id_at(i), before);
            ++i;
            continue;
        }
        // A run of slides of one deck goes into its row at once: placed
        // one by one, each looked its place up in the whole list.
        const QString deck = list->deck_id_at(i);
        // The run ends at the last inserted entry even if more slides of the deck follow; those
        // are in the row already.
        int end = i;
        while (end < last && list->kind_at(end + 1) == SlideListModel::EntryKind::Slide &&
               list->deck_id_at(end + 1) == deck)
            ++end;
        if (TimelineRow* row = row_of_deck(deck)) {
            // Walks back to the deck's own entry to turn a list row into a position in the deck:
            // with the deck at 4 and the run starting at 7, the slides go in at 7 - 4 - 1 = 2.
            int deck_row = i - 1;
            while (deck_row >= 0 && list->kind_at(deck_row) != SlideListModel::EntryKind::Deck)
                --deck_row;
            QStringList ids;
            ids.reserve(end - i + 1);
            for (int k = i; k <= end; ++k)
                ids.append(list->id_at(k));
            row->insert_slide_items(i - deck_row - 1, ids);
            slides = true;
        }
        i = end + 1;
    }
    // During a fill the numbering waits for filling_changed, or a large case would number its
    // decks again with each batch.
    if (slides && !list->is_filling())
        re_number_all_slides();
}

void UIPresentationTimeline::on_rows_about_to_be_removed(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const QString id = list->id_at(i);
        if (list->kind_at(i) == SlideListModel::EntryKind::Deck) {
            if (TimelineRow* row = row_of_deck(id)) {
                // The row leaves `rows` at once although it is deleted later, so look-ups no
                // longer find it in between.
                rows.removeAll(row);
                m_rows_layout->removeWidget(row);
                row->hide();
                row->deleteLater();
            }
            continue;
        }
        // Each row is searched, not only the one the list names, since a slide can stand in
        // another row while a drag is being settled.
        for (TimelineRow* row : std::as_const(rows)) {
            const QStringList ids = row->slide_ids();
            // Going backwards keeps the smaller row numbers in `ids` valid after a removal.
            for (int k = int(ids.size()) - 1; k >= 0; --k)
                if (ids.at(k) == id)
                    row->model->removeRow(k);
        }
    }
}

void UIPresentationTimeline::on_data_changed(const QModelIndex& top_left, const QModelIndex& bottom_right,
                                             const QList<int>& roles)
{
    // By Qt's convention an empty role list means that anything may have changed, so it counts as
    // both picture and title.
    const bool thumbnail = roles.isEmpty() || roles.contains(SlideListModel::THUMBNAIL_ROLE);
    const bool title = roles.isEmpty() || roles.contains(Qt::DisplayRole);
    if (!thumbnail && !title)
        return;
    QList<TimelineRow*> to_number;
    for (int i = top_left.row(); i <= bottom_right.row(); ++i) {
        const QString id = list->id_at(i);
        if (list->kind_at(i) == SlideListModel::EntryKind::Deck) {
            TimelineRow* row = row_of_deck(id);
            const QString text = deck_names::shown(list->data(list->index(i)).toString());
            // Setting only a text that differs leaves the label alone when the change came from
            // this very header.
            if (row && title && row->title() != text)
                row->header->label->set_text(text);
            continue;
        }
        const auto [row, position] = place_of(id);
        if (!row)
            continue;
        // A slide without a tile takes its picture when its tile is made.
        if (thumbnail)
            if (const SlidePtr slide = list->slide_at(i))
                if (PresentationSlideWidget* tile = row->tile_at(position))
                    tile->set_thumbnail_data(slide->image_data);
        // Rows are collected first, so fifty renamed slides in one deck cost one renumbering and
        // not fifty.
        if (title && !to_number.contains(row))
            to_number.append(row);
    }
    for (TimelineRow* row : std::as_const(to_number))
        row->perform_renumbering();
}

// Finds a slide's row and position in three steps: the remembered place, a few scans of the list,
// then a table of all places. A slide found in none of them gives null and -1.
QPair<TimelineRow*, int> UIPresentationTimeline::place_of(const QString& slide_id)
{
    // A remembered place counts only if its row is still shown and the item at that position still
    // has this id. Insertions and moves therefore need not update the table; an outdated entry
    // simply fails here.
    const auto held = [&]() -> QPair<TimelineRow*, int> {
        const auto found = m_places.constFind(slide_id);
        if (found == m_places.constEnd() || !found->first)
            return {nullptr, -1};
        TimelineRow* row = found->first;
        const int at = found->second;
        if (!rows.contains(row) || at >= row->count() || row->view->slide_id_at(at) != slide_id)
            return {nullptr, -1};
        return {row, at};
    };
    if (const auto place = held(); place.first)
        return place;
    // A few slides asked for (a case's stored pictures, a rename) are found
    // where the list has them, as the rows do but mid-drag: a scan of the
    // list, where the table of every place costs a hundred thousand
    // insertions in a large case. Many asked for make the table.
    const int list_row = ++m_place_scans <= PLACE_SCANS ? list->row_of_slide(slide_id) : -1;
    // The list's answer is checked against the row before it is kept, because the two can differ
    // until a drag has been written back.
    if (list_row >= 0)
        if (TimelineRow* row = row_of_deck(list->deck_id_at(list_row))) {
            const int at = list->position_in_deck(slide_id);
            if (at >= 0 && at < row->count() && row->view->slide_id_at(at) == slide_id) {
                m_places.insert(slide_id, {row, at});
                return {row, at};
            }
        }
    // The table comes from the rows themselves, so it holds what is shown now. Setting the counter
    // back gives later misses their cheap scans again.
    m_places.clear();
    m_place_scans = 0;
    for (TimelineRow* row : std::as_const(rows))
        for (int k = 0; k < row->count(); ++k)
            m_places.insert(row->view->slide_id_at(k), {row, k});
    return held();
}

// Selects a slide the list has just placed. With `announce` it is picked directly and may take the
// keyboard focus; without it, the selection's own signals do the picking.
void UIPresentationTimeline::on_slide_placed(const QString& slide_id, bool announce)
{
    TimelineRow* target = row_of_deck(list->deck_id_at(list->row_of_slide(slide_id)));
    const int position = list->position_in_deck(slide_id);
    if (!target || position < 0)
        return;
    if (!announce) {
        // An undone deletion: back in place and picked as a click would.
        clear_other_selections(target);
        // m_sync_selecting is not raised on this path, so the row's slide_clicked reaches
        // on_slide_clicked, which picks the slide.
        target->land_on(position);
        return;
    }
    // Raising the flag keeps the landing from picking the slide, as it is picked once further
    // down. The old value is put back instead of false, so a caller that had raised it keeps it
    // raised.
    const bool was_syncing = std::exchange(m_sync_selecting, true);
    target->land_on(position);
    m_sync_selecting = was_syncing;
    clear_other_selections(target);
    m_last_active_row = target;
    // A slide added from the timeline takes its keys there; one placed while
    // the keys are elsewhere (the canvas of a case just made) leaves them,
    // so a Delete meant for the canvas does not remove the new slide.
    const QWidget* focus = window() ? window()->focusWidget() : nullptr;
    // The focus moves when nothing in the window has it or when it is already within this panel.
    const bool take_focus = !focus || holds_focus(focus);
    // The manager's slide comes first; the list's own is used when there is no manager or it does
    // not know the id.
    if (slides_manager)
        if (SlidePtr slide = slides_manager->get_slide(slide_id)) {
            pick(slide);
            if (take_focus)
                target->view->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (SlidePtr slide = list->slide_at(list->row_of_slide(slide_id)))
        pick(slide);
    if (take_focus)
        target->view->setFocus(Qt::OtherFocusReason);
}

void UIPresentationTimeline::reconcile_order()
{
    for (TimelineRow* row : std::as_const(rows)) {
        const QStringList wanted = list->slide_ids(row->deck_id);
        // A row already in order is left alone, which keeps its tiles and its selection.
        if (row->slide_ids() == wanted)
            continue;
        // Take out what is not the deck's, then put each slide where the list has it.
        const QStringList ids = row->slide_ids();
        for (int k = int(ids.size()) - 1; k >= 0; --k)
            if (!wanted.contains(ids.at(k)))
                row->model->removeRow(k);
        // After step p the first p + 1 slides match the list. Example: a row a, b, c that should
        // read c, a, b has c taken from 2 and put in at 0, and the next two steps find nothing to
        // do.
        for (int p = 0; p < wanted.size(); ++p) {
            const QStringList now = row->slide_ids();
            if (p < now.size() && now.at(p) == wanted.at(p))
                continue;
            const int at = int(now.indexOf(wanted.at(p)));
            if (at >= 0)
                row->model->removeRow(at);
            row->insert_slide_item(p, wanted.at(p));
        }
        // A moved slide came back as a new item without title or tile, and the numbering supplies
        // both.
        row->perform_renumbering();
    }
}

QString UIPresentationTimeline::active_deck_id()
{
    TimelineRow* row = get_active_row();
    return row ? row->deck_id : QString();
}

// Gives -1 both for a deck without a row and for one with nothing selected.
int UIPresentationTimeline::selected_position(const QString& deck_id)
{
    TimelineRow* row = row_of_deck(deck_id);
    return row ? row->first_selected_row() : -1;
}

void UIPresentationTimeline::set_presentation_manager(PresentationManager* manager)
{
    slides_manager = manager;
    for (TimelineRow* row : std::as_const(rows))
        row->slides_manager = manager;
    list->set_presentation_manager(manager);
}

void UIPresentationTimeline::set_database(DatabaseManager* database)
{
    m_database = database;
    list->set_database(database);
}

// The panel's own database wins, then the manager's, then the application's. With a manager
// present its answer is final even when null, so callers must test the result.
DatabaseManager* UIPresentationTimeline::database() const
{
    if (m_database)
        return m_database;
    if (slides_manager)
        return slides_manager->database();
    return context().database_manager;
}

void UIPresentationTimeline::set_undo_manager(UndoManager* undo) { m_undo = undo; }

// Takes ownership of the command. Without an undo manager it is carried out once and deleted, so
// the change still happens but cannot be undone.
void UIPresentationTimeline::push_step(QUndoCommand* command)
{
    if (m_undo) {
        m_undo->push(command);
        return;
    }
    command->redo();
    delete command;
}

void UIPresentationTimeline::set_batch_flag_target(QObject* target)
{
    m_batch_flag_target = target;
    // The rows' views hold the pointer themselves, so those already made have to be told one by
    // one.
    for (TimelineRow* row : std::as_const(rows))
        row->view->batch_flag_target = target;
}

void UIPresentationTimeline::clear_all() { list->clear(); }

TimelineRow* UIPresentationTimeline::add_timeline_row(const std::optional<QString>& title, const QString& deck_id,
                                                      bool persist)
{
    // A row without a title keeps its default name, which follows the language.
    list->add_deck(title ? *title : deck_names::stored_default(list->deck_count() + 1), deck_id, persist);
    // The row is not made here: the list reports the new deck, on_rows_inserted creates the row,
    // and only then can it be read from `rows`. It is taken as the last one, so this relies on the
    // list adding decks at the end.
    TimelineRow* row = rows.isEmpty() ? nullptr : rows.last();
    // A deck that is not stored, such as one being loaded, does not become the active one.
    if (persist && row)
        m_last_active_row = row;
    return row;
}

void UIPresentationTimeline::add_slide_to_timeline(const SlidePtr& slide, bool force_new)
{
    list->add_slide(slide, force_new);
}

void UIPresentationTimeline::set_filling(bool on) { list->set_filling(on); }

bool UIPresentationTimeline::is_filling() const { return list->is_filling(); }

bool UIPresentationTimeline::update_slide(const SlidePtr& slide) { return list->update_slide(slide); }

// Shows a slide as selected without picking it again, for callers that already have it open.
// Returns false for an unknown id and then leaves the selection alone.
bool UIPresentationTimeline::select_slide_by_id(const QString& slide_id)
{
    const bool was_syncing = std::exchange(m_sync_selecting, true);
    // Found through the list: the ids of a row are a hundred thousand
    // strings in a large case.
    const auto [row, at] = place_of(slide_id);
    const bool found = row != nullptr;
    if (row) {
        clear_other_selections(row);
        row->land_on(at);
        // Landing on a slide that is already selected changes nothing and sends no signal, so its
        // tile is marked directly.
        if (PresentationSlideWidget* tile = row->tile_at(at))
            tile->set_selected(true);
        m_last_active_row = row;
    }
    m_sync_selecting = was_syncing;
    return found;
}

// The topmost row with a selection, the focus or a focused add tile wins. Failing that, the last
// active row is used, then the first; null only when there are no rows. A row that qualifies is
// also remembered, so asking can change what later calls return.
TimelineRow* UIPresentationTimeline::get_active_row()
{
    QWidget* focus = QApplication::focusWidget();
    for (TimelineRow* row : std::as_const(rows)) {
        const bool qualifies = row->view->selectionModel()->hasSelection() || row->view->hasFocus() ||
            (focus && (focus == row->placeholder || row->placeholder->isAncestorOf(focus)));
        if (qualifies) {
            m_last_active_row = row;
            return row;
        }
    }
    // A removed deck's row lives on until its delayed deletion, so a pointer that is not null is
    // not enough: it must still be among the rows.
    if (m_last_active_row && rows.contains(m_last_active_row.data()))
        return m_last_active_row;
    return rows.isEmpty() ? nullptr : rows.first();
}

QString UIPresentationTimeline::get_active_slide_id()
{
    TimelineRow* row = get_active_row();
    if (!row)
        return {};
    const int selected = row->first_selected_row();
    return selected < 0 ? QString() : row->view->slide_id_at(selected);
}

// Deletes the first selected slide of the active row through an undo step, then selects a
// neighbour. Returns false when nothing was selected, and true even when the deck is empty
// afterwards.
bool UIPresentationTimeline::delete_selected_slide()
{
    TimelineRow* row = get_active_row();
    if (!row)
        return false;
    const int r = row->first_selected_row();
    if (r < 0)
        return false;
    const QString id = row->view->slide_id_at(r);
    if (slides_manager && slides_manager->get_slide(id))
        push_step(new DeleteSlideCommand(slides_manager, id));
    // The manager's slide_removed took the tile out; an item the manager did
    // not know goes here.
    if (r < row->count() && row->view->slide_id_at(r) == id) {
        list->remove_slide(id);
        if (r < row->count() && row->view->slide_id_at(r) == id)
            row->model->removeRow(r);
    }
    const int n = row->count();
    if (n > 0) {
        // The slide that followed moves up to the same row number, and the last one is the limit:
        // deleting row 4 of five lands on 3, deleting row 1 lands on 1.
        const int next = std::min(r, n - 1);
        const bool was_syncing = std::exchange(m_sync_selecting, true);
        row->land_on(next);
        // The flag has to be back down before the next line, since on_slide_clicked returns at
        // once while it is raised. This way the neighbour is picked exactly once.
        m_sync_selecting = was_syncing;
        on_slide_clicked(row->view->slide_id_at(next));
    }
    return true;
}

// Numbers the rows and then passes their order on. With NextTurn the titles may still be missing
// when the order is written, which does no harm as the order uses ids only.
void UIPresentationTimeline::number_all_slides(TimelineRow::TilePace pace)
{
    for (TimelineRow* row : std::as_const(rows))
        row->perform_renumbering(pace);
    follow_rows_order();
}

// Here the rows lead and the list and manager follow. This is the way back for a drag, which so
// far has changed only the rows' own models.
void UIPresentationTimeline::follow_rows_order()
{
    // One pair of slide id and deck id for each item, from top to bottom: deck A with a1 and a2
    // above deck B with b1 gives (a1, A), (a2, A), (b1, B).
    PresentationManager::Manifest manifest;
    for (TimelineRow* row : std::as_const(rows))
        for (const QString& id : row->slide_ids())
            manifest.append({id, row->deck_id});
    {
        const bool was_ordering = std::exchange(m_ordering_list, true);
        list->set_order(manifest);
        m_ordering_list = was_ordering;
    }
    // The order before is needed only for a drag's undo step.
    const bool moving = !m_pending_move_id.isEmpty();
    bool changed = false;
    PresentationManager::Manifest before;
    if (slides_manager) {
        // Must be read ahead of reorder_slides, after which the manager no longer has the old
        // order.
        if (moving)
            for (const SlidePtr& slide : slides_manager->slides())
                before.append({slide->id, slide->deck_id});
        changed = slides_manager->reorder_slides(manifest);
    }
    // A slide the user dragged: one undo step back to the order before.
    if (moving && changed) {
        // The manager already has the new order at this point; the step carries both orders so
        // that it can go either way.
        push_step(new MoveSlidesCommand(slides_manager, list, before, manifest));
        for (int p = 0; p < manifest.size(); ++p) {
            if (manifest.at(p).first == m_pending_move_id) {
                // The position counts from 1 through the whole presentation, not within the deck:
                // the first slide of a second deck after three slides is reported as 4.
                emit slide_moved(m_pending_move_name, p + 1);
                break;
            }
        }
    }
    // Cleared even when the order stayed the same, so a drag back to the old place does not attach
    // itself to a later renumbering.
    m_pending_move_id.clear();
    m_pending_move_name.clear();
}

void UIPresentationTimeline::set_document(CaseDocument* document) { m_document = document; }

// The one way a slide becomes the chosen one: listeners hear of it first, then the document
// switches to it if there is one.
void UIPresentationTimeline::pick(const SlidePtr& slide)
{
    emit slide_selected(slide);
    if (m_document && slide)
        m_document->switch_slide(SlideId(slide->id));
}

void UIPresentationTimeline::on_slide_clicked(const QString& slide_id)
{
    // While code is selecting, the rows' signals arrive here too and must not pick anything.
    if (m_sync_selecting || !slides_manager)
        return;
    if (SlidePtr slide = slides_manager->get_slide(slide_id))
        pick(slide);
}

int UIPresentationTimeline::row_index(TimelineRow* row) const { return int(rows.indexOf(row)); }

// Cheap to call from a selection signal: a row that only loses its selection does not report it,
// so this cannot come back around. A null `keep` clears every row.
void UIPresentationTimeline::clear_other_selections(TimelineRow* keep)
{
    for (TimelineRow* row : std::as_const(rows))
        if (row != keep)
            row->clear_selection();
}

// Stands in for landing on a slide when a deck has none. Clearing the other rows matters, because
// get_active_row would otherwise find a row above by its selection.
void UIPresentationTimeline::focus_placeholder(TimelineRow* row)
{
    row->placeholder->setFocus(Qt::OtherFocusReason);
    m_last_active_row = row;
    clear_other_selections(row);
}

// Steps within the deck first and crosses into another only at its end. It works from the current
// item, which survives a cleared selection.
void UIPresentationTimeline::select_slide_step(bool forward)
{
    if (rows.isEmpty())
        return;
    TimelineRow* row = get_active_row();
    int k = row_index(row);
    if (k < 0) {
        row = rows.first();
        k = 0;
    }
    const QModelIndex current = row->view->currentIndex();
    // Without a current item there is nothing to step from, so the step goes straight on to a
    // neighbouring deck.
    if (current.isValid()) {
        const auto step = timeline_nav::next_index(
            current.row(), forward ? QStringLiteral("next") : QStringLiteral("prev"), row->count());
        if (step) {
            row->land_on(*step);
            row->view->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const bool has_neighbour = forward ? k + 1 < rows.size() : k > 0;
    // At the first or last deck the selection stays where it is; there is no wrapping round.
    if (!has_neighbour)
        return;
    QList<int> counts;
    for (TimelineRow* r : std::as_const(rows))
        counts.append(r->count());
    // The choice is made from the slide counts alone. When no deck with slides lies ahead, the
    // focus goes to the outermost add tile in that direction.
    const auto target = timeline_nav::next_nonempty_row(counts, k, forward);
    if (target) {
        TimelineRow* to = rows.at(*target);
        to->land_on(timeline_nav::entry_index(to->count(), forward));
        to->view->setFocus(Qt::OtherFocusReason);
        clear_other_selections(to);
        m_last_active_row = to;
    } else {
        focus_placeholder(forward ? rows.last() : rows.first());
    }
}

void UIPresentationTimeline::select_deck_step(bool forward)
{
    if (rows.isEmpty())
        return;
    TimelineRow* row = get_active_row();
    int k = row_index(row);
    if (k < 0) {
        row = rows.first();
        k = 0;
    }
    // The position to carry over: the current item's, else the selected one's, else 0 for an empty
    // deck or one without either.
    int p = 0;
    if (row->count() > 0) {
        const QModelIndex current = row->view->currentIndex();
        if (current.isValid())
            p = current.row();
        else if (row->first_selected_row() >= 0)
            p = row->first_selected_row();
    }
    const int next = forward ? k + 1 : k - 1;
    if (next < 0 || next >= rows.size())
        return;
    // Cleared here as well, so the old deck has given up its selection before the new one reports
    // its own.
    row->clear_selection();
    TimelineRow* to = rows.at(next);
    if (to->count() > 0) {
        // The target deck may be shorter, so its count goes along with the old position.
        to->land_on(timeline_nav::landing_index(p, to->count()));
        to->view->setFocus(Qt::OtherFocusReason);
        clear_other_selections(to);
        m_last_active_row = to;
    } else {
        focus_placeholder(to);
    }
}

void UIPresentationTimeline::select_in_deck(const QString& key)
{
    TimelineRow* row = get_active_row();
    if (!row)
        return;
    const QModelIndex current = row->view->currentIndex();
    // -1 stands for no current item. When timeline_nav gives no answer, as it may at the end of a
    // deck, nothing changes.
    const auto step = timeline_nav::next_index(current.isValid() ? current.row() : -1, key, row->count());
    if (step)
        row->land_on(*step);
}

void UIPresentationTimeline::select_next_slide() { select_slide_step(true); }

void UIPresentationTimeline::select_prev_slide() { select_slide_step(false); }

void UIPresentationTimeline::select_next_deck() { select_deck_step(true); }

void UIPresentationTimeline::select_prev_deck() { select_deck_step(false); }

void UIPresentationTimeline::select_next_slide_in_deck() { select_in_deck(QStringLiteral("next")); }

void UIPresentationTimeline::select_prev_slide_in_deck() { select_in_deck(QStringLiteral("prev")); }

void UIPresentationTimeline::select_first_slide_in_deck() { select_in_deck(QStringLiteral("first")); }

// Without an open case there is nowhere to store a slide, so the click opens the workbench case
// and captures nothing.
void UIPresentationTimeline::on_placeholder_clicked(TimelineRow* row)
{
    DatabaseManager* db = database();
    if (!db || db->project_path().isEmpty()) {
        open_or_create_workbench();
        return;
    }
    // The other selections go and this row is remembered before the request is sent, so that
    // whoever handles it finds this deck as the active one.
    clear_other_selections(row);
    m_last_active_row = row;
    emit capture_new_slide_requested();
}

void UIPresentationTimeline::open_or_create_workbench()
{
    DatabaseManager* db = database();
    if (!db) {
        logger().warning(QStringLiteral("no database: the workbench case cannot be opened"));
        return;
    }
    try {
        const QString base = db->get_base_cases_dir();
        const QString name = QStringLiteral("Workbench");
        // The case sits in a folder of its own name, as in Workbench/Workbench.qhproj under the
        // cases directory. An existing one is reused; otherwise the path returned by the creation
        // replaces this one.
        QString path = QDir(base).filePath(name + QLatin1Char('/') + name + QLatin1String(".qhproj"));
        if (!QFileInfo::exists(path))
            path = db->create_case_project(name, base);
        emit switch_case_requested(path);
    } catch (const std::exception& e) {
        // The exception's text may contain a file path, so it is redacted before it reaches the
        // log. No switch is requested after a failed creation.
        logger().error(
            QStringLiteral("could not create the workbench case: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}
