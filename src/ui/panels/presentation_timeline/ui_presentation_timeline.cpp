#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/presentation/timeline_nav.h"
#include "core/presentation/delete_slide_command.h"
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
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("ui.panels.presentation_timeline.ui_presentation_timeline"));
    return l;
}

QString deck_title(int n) { return qh::tr("Deck {n}", {{QStringLiteral("n"), n}}); }

} // namespace

UIPresentationTimeline::UIPresentationTimeline(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresentationTimelinePanel"));
    setWindowTitle(qh::tr("Form"));
    resize(874, 190);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setFixedHeight(32);
    header->setStyleSheet(QStringLiteral("QFrame#PanelHeader { background: #2b2b2b; border-bottom: 1px solid #444; }"));
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(10, 0, 0, 0);
    header_layout->setSpacing(5);
    panel_title = new LabeledInputTitleRename(qh::tr("PRESENTATION TIMELINE"), header);
    panel_title->set_label_style(
        QStringLiteral("color: #aaa; font-weight: bold; font-size: 10px; letter-spacing: 1px;"));
    panel_title->set_edit_style(
        QStringLiteral("color: white; background: #444; border: 1px solid #666; font-size: 10px;"));
    header_layout->addWidget(panel_title);
    header_layout->addStretch(1);

    mini_menu = new QWidget(header);
    mini_menu->setObjectName(QStringLiteral("PanelMiniTopBarMenu"));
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
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #2b2b2b; border: none; }"));
    auto* container = new QWidget(m_scroll);
    container->setObjectName(QStringLiteral("RowsContainer"));
    container->setStyleSheet(QStringLiteral("QWidget#RowsContainer { background: #2b2b2b; }"));
    m_rows_layout = new QVBoxLayout(container);
    m_rows_layout->setContentsMargins(0, 0, 0, 0);
    m_rows_layout->setSpacing(5);
    m_rows_layout->addStretch(1);
    m_scroll->setWidget(container);
    layout->addWidget(m_scroll);

    // The button's checked flag would arrive as the title: it counts as none.
    connect(add_deck, &QPushButton::clicked, this, [this] { add_timeline_row(); });
    connect(add_slide, &QPushButton::clicked, this, &UIPresentationTimeline::new_slide_requested);
    connect(delete_slide, &QPushButton::clicked, this, &UIPresentationTimeline::delete_slide_requested);

    add_timeline_row(deck_title(1));
}

void UIPresentationTimeline::set_presentation_manager(PresentationManager* manager)
{
    for (const auto& c : std::as_const(m_manager_connections))
        disconnect(c);
    m_manager_connections.clear();
    slides_manager = manager;
    for (TimelineRow* row : std::as_const(rows))
        row->slides_manager = manager;
    if (!manager)
        return;
    m_manager_connections.append(
        connect(manager, &PresentationManager::slide_removed, this, &UIPresentationTimeline::on_slide_removed));
    m_manager_connections.append(
        connect(manager, &PresentationManager::slide_restored, this, &UIPresentationTimeline::on_slide_restored));
}

void UIPresentationTimeline::set_database(DatabaseManager* database) { m_database = database; }

DatabaseManager* UIPresentationTimeline::database() const
{
    if (m_database)
        return m_database;
    if (slides_manager)
        return slides_manager->database();
    return context().database_manager;
}

void UIPresentationTimeline::set_batch_flag_target(QObject* target)
{
    m_batch_flag_target = target;
    for (TimelineRow* row : std::as_const(rows))
        row->view->batch_flag_target = target;
}

void UIPresentationTimeline::clear_all()
{
    for (TimelineRow* row : std::as_const(rows)) {
        m_rows_layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows.clear();
    m_last_active_row = nullptr;
}

TimelineRow* UIPresentationTimeline::add_timeline_row(const std::optional<QString>& title, const QString& deck_id,
                                                      bool persist)
{
    const QString row_title = title.value_or(deck_title(int(rows.size()) + 1));
    auto* row = new TimelineRow(row_title, slides_manager, m_rows_layout->parentWidget());
    if (!deck_id.isEmpty())
        row->deck_id = deck_id;
    else if (rows.isEmpty())
        row->deck_id = slides_manager ? slides_manager->deck().id : QString();
    else
        row->deck_id = DeckModel(QString(), row_title).id;
    row->view->batch_flag_target = m_batch_flag_target;

    connect(row, &TimelineRow::slide_clicked, this, &UIPresentationTimeline::on_slide_clicked);
    connect(row, &TimelineRow::selection_changed, this, [this, row] { clear_other_selections(row); });
    connect(row, &TimelineRow::renumber_requested, this, &UIPresentationTimeline::re_number_all_slides);
    connect(row, &TimelineRow::delete_requested, this, &UIPresentationTimeline::delete_slide_requested);
    connect(row, &TimelineRow::slide_moved, this, [this](const QString& id, const QString& name) {
        m_pending_move_id = id;
        m_pending_move_name = name;
    });
    connect(row, &TimelineRow::print_slides_requested, this, &UIPresentationTimeline::print_slides_requested);
    connect(row, &TimelineRow::placeholder_clicked, this, [this, row] { on_placeholder_clicked(row); });

    m_rows_layout->insertWidget(m_rows_layout->count() - 1, row);
    row->show();
    rows.append(row);

    if (persist && !row->deck_id.isEmpty()) {
        if (DatabaseManager* db = database()) {
            try {
                db->slides().save_deck(row->deck_id, row_title, rows.size() - 1);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("could not store deck %1: %2")
                                   .arg(row->deck_id, redact_text(QString::fromUtf8(e.what()))));
            }
        }
    }
    if (persist)
        m_last_active_row = row;
    return row;
}

void UIPresentationTimeline::add_slide_to_timeline(const SlidePtr& slide, bool force_new)
{
    if (!slide)
        return;
    if (!force_new) {
        for (TimelineRow* row : std::as_const(rows)) {
            const int at = int(row->slide_ids().indexOf(slide->id));
            if (at < 0)
                continue;
            if (auto* tile = qobject_cast<PresentationSlideWidget*>(row->view->indexWidget(row->model->index(at, 0))))
                tile->set_thumbnail_data(slide->image_data);
            return;
        }
    }
    TimelineRow* target = row_for_slide(slide);
    if (filling) {
        target->insert_slide_item(target->count(), slide->id);
        return;
    }

    const int selected = target->first_selected_row();
    const int position = selected >= 0 ? selected + 1 : target->count();
    target->insert_slide_item(position, slide->id);
    re_number_all_slides();

    const bool was_syncing = std::exchange(m_sync_selecting, true);
    target->land_on(position);
    m_sync_selecting = was_syncing;
    clear_other_selections(target);
    m_last_active_row = target;
    emit slide_selected(slide);
    target->view->setFocus(Qt::OtherFocusReason);
}

void UIPresentationTimeline::set_filling(bool on)
{
    if (std::exchange(filling, on) && !on)
        re_number_all_slides();
}

bool UIPresentationTimeline::update_slide(const SlidePtr& slide)
{
    if (!slide)
        return false;
    bool found = false;
    for (TimelineRow* row : std::as_const(rows)) {
        const QStringList ids = row->slide_ids();
        for (int i = 0; i < ids.size(); ++i) {
            if (ids.at(i) != slide->id)
                continue;
            found = true;
            if (auto* tile = qobject_cast<PresentationSlideWidget*>(row->view->indexWidget(row->model->index(i, 0))))
                tile->set_thumbnail_data(slide->image_data);
        }
    }
    return found;
}

bool UIPresentationTimeline::select_slide_by_id(const QString& slide_id)
{
    const bool was_syncing = std::exchange(m_sync_selecting, true);
    bool found = false;
    for (TimelineRow* row : std::as_const(rows)) {
        const int at = int(row->slide_ids().indexOf(slide_id));
        if (at < 0)
            continue;
        clear_other_selections(row);
        row->land_on(at);
        if (auto* tile = qobject_cast<PresentationSlideWidget*>(row->view->indexWidget(row->model->index(at, 0))))
            tile->set_selected(true);
        m_last_active_row = row;
        found = true;
        break;
    }
    m_sync_selecting = was_syncing;
    return found;
}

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
        UndoManager::get_instance().push(new DeleteSlideCommand(slides_manager, id));
    // The manager's slide_removed took the tile out; an item the manager did
    // not know goes here.
    if (r < row->count() && row->view->slide_id_at(r) == id)
        row->model->removeRow(r);
    const int n = row->count();
    if (n > 0) {
        const int next = std::min(r, n - 1);
        const bool was_syncing = std::exchange(m_sync_selecting, true);
        row->land_on(next);
        m_sync_selecting = was_syncing;
        on_slide_clicked(row->view->slide_id_at(next));
    }
    return true;
}

void UIPresentationTimeline::re_number_all_slides()
{
    PresentationManager::Manifest manifest;
    for (TimelineRow* row : std::as_const(rows)) {
        row->perform_renumbering();
        for (const QString& id : row->slide_ids())
            manifest.append({id, row->deck_id});
    }
    bool changed = false;
    if (slides_manager)
        changed = slides_manager->reorder_slides(manifest);
    if (!m_pending_move_id.isEmpty() && changed) {
        for (int p = 0; p < manifest.size(); ++p) {
            if (manifest.at(p).first == m_pending_move_id) {
                emit slide_moved(m_pending_move_name, p + 1);
                break;
            }
        }
    }
    m_pending_move_id.clear();
    m_pending_move_name.clear();
}

void UIPresentationTimeline::on_slide_clicked(const QString& slide_id)
{
    if (m_sync_selecting || !slides_manager)
        return;
    if (SlidePtr slide = slides_manager->get_slide(slide_id))
        emit slide_selected(slide);
}

int UIPresentationTimeline::row_index(TimelineRow* row) const { return int(rows.indexOf(row)); }

void UIPresentationTimeline::clear_other_selections(TimelineRow* keep)
{
    for (TimelineRow* row : std::as_const(rows))
        if (row != keep)
            row->clear_selection();
}

void UIPresentationTimeline::focus_placeholder(TimelineRow* row)
{
    row->placeholder->setFocus(Qt::OtherFocusReason);
    m_last_active_row = row;
    clear_other_selections(row);
}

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
    if (!has_neighbour)
        return;
    QList<int> counts;
    for (TimelineRow* r : std::as_const(rows))
        counts.append(r->count());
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
    row->clear_selection();
    TimelineRow* to = rows.at(next);
    if (to->count() > 0) {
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

void UIPresentationTimeline::on_placeholder_clicked(TimelineRow* row)
{
    DatabaseManager* db = database();
    if (!db || db->project_path().isEmpty()) {
        open_or_create_workbench();
        return;
    }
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
        QString path = QDir(base).filePath(name + QLatin1Char('/') + name + QLatin1String(".qhproj"));
        if (!QFileInfo::exists(path))
            path = db->create_case_project(name, base);
        emit switch_case_requested(path);
    } catch (const std::exception& e) {
        logger().error(
            QStringLiteral("could not create the workbench case: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void UIPresentationTimeline::on_slide_removed(const QString& slide_id)
{
    for (TimelineRow* row : std::as_const(rows)) {
        const QStringList ids = row->slide_ids();
        for (int i = int(ids.size()) - 1; i >= 0; --i)
            if (ids.at(i) == slide_id)
                row->model->removeRow(i);
    }
}

void UIPresentationTimeline::on_slide_restored(const QString& slide_id)
{
    if (!slides_manager)
        return;
    const SlidePtr slide = slides_manager->get_slide(slide_id);
    if (!slide)
        return;
    for (TimelineRow* row : std::as_const(rows))
        if (row->slide_ids().contains(slide_id))
            return;
    TimelineRow* target = row_for_slide(slide);
    const int order = slides_manager->deck().index_of(slide_id);
    int position = 0;
    for (const QString& id : target->slide_ids())
        if (slides_manager->deck().index_of(id) < order)
            ++position;
    target->insert_slide_item(position, slide_id);
    re_number_all_slides();
    clear_other_selections(target);
    target->land_on(position);
}

TimelineRow* UIPresentationTimeline::row_for_slide(const SlidePtr& slide)
{
    // The row of the slide's deck, else the active row, else a new one; the
    // slide then belongs to that row's deck.
    TimelineRow* target = nullptr;
    if (!slide->deck_id.isEmpty())
        for (TimelineRow* row : std::as_const(rows))
            if (row->deck_id == slide->deck_id) {
                target = row;
                break;
            }
    if (!target)
        target = get_active_row();
    if (!target)
        target = add_timeline_row();
    slide->deck_id = target->deck_id;
    return target;
}
