#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_model.h"
#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/storage/database_manager.h"
#include "core/undo/item_command_steps.h"
#include "core/undo/rename_command.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/focus_mode_selection_panel_header.h"
#include "ui/panels/slide_elements/selection_tree_delegate.h"

#include <QGraphicsView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>
#include <QEvent>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.slide_elements"));

// Face and words come from the theme; a picked row is white on blue in each.
const char TREE_STYLE[] = "QTreeView { border: none; }"
                          "QTreeView::item:selected { background: #3d5a80; color: #ffffff; }";

// Above this many objects a hidden tree waits until it is shown.
constexpr qsizetype LIST_WHEN_SHOWN = 2000;
// The longest a listing step holds the event loop: with the repaint and a
// deletion step of a closed case sharing its turn, still inside 50 ms.
constexpr int LIST_STEP_MS = 12;

} // namespace

SelectionTreeManager::SelectionTreeManager(QTreeView* tree, QObject* parent)
    : QObject(parent), m_tree(tree), m_model(new CanvasSelectionTreeModel(this))
{
    m_tree->setModel(m_model);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(false);
    m_tree->setSortingEnabled(false);
    m_delegate = new SelectionTreeDelegate(m_tree);
    m_tree->setItemDelegate(m_delegate);
    m_tree->viewport()->installEventFilter(new DragEventFilter(m_tree, m_delegate));
    m_tree->installEventFilter(this);
    m_step_timer.setSingleShot(true);
    m_step_timer.setInterval(0);
    connect(&m_step_timer, &QTimer::timeout, this, [this] {
        // A listing goes on only while no slide is being built: the steps of
        // the slide just left shared the building steps' turns (two stepped
        // jobs in one turn of the event loop held it past a frame).
        if (MatrixSlideObjects* matrix = context().matrix; matrix && matrix->is_building_slide()) {
            QTimer::singleShot(50, this, [this] {
                if (!m_step_timer.isActive())
                    m_step_timer.start();
            });
            return;
        }
        if (m_model->sync_pending())
            list_step();
    });

    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SelectionTreeManager::on_tree_selection_changed);
    connect(m_tree, &QTreeView::clicked, this, &SelectionTreeManager::on_clicked);
    connect(m_model, &QStandardItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { on_rows_moved(parent); });
    connect(m_model, &QStandardItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent) { on_rows_moved(parent); });
    connect(m_model, &QStandardItemModel::itemChanged, this, &SelectionTreeManager::on_item_changed);
    if (MatrixSlideObjects* matrix = context().matrix) {
        connect(matrix, &MatrixSlideObjects::metadata_changed, this, &SelectionTreeManager::on_metadata_changed);
        // A restack the case document hands back (a menu's, an undo's)
        // reorders the stack without writing metadata: the list follows it.
        connect(matrix, &MatrixSlideObjects::z_stack_changed, this, &SelectionTreeManager::on_items_changed);
    }
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, [this] { m_model->forget_all(); });
}

bool SelectionTreeManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::Show && m_stale && !m_sync_queued) {
        m_sync_queued = true;
        queue_sync(0);
    }
    return QObject::eventFilter(watched, event);
}

void SelectionTreeManager::set_selection_manager(SelectionManager* manager)
{
    if (m_selection_manager)
        disconnect(m_selection_manager, nullptr, this, nullptr);
    m_selection_manager = manager;
    m_model->set_selection_manager(manager);
    if (!manager)
        return;
    connect(manager, &SelectionManager::items_changed, this, &SelectionTreeManager::on_items_changed);
    connect(manager, &SelectionManager::selection_changed, this, &SelectionTreeManager::apply_canvas_selection);
    rebuild();
}

void SelectionTreeManager::set_undo_manager(UndoManager* undo) { m_undo = undo; }

void SelectionTreeManager::set_view(QGraphicsView* view)
{
    m_view = view;
    m_model->set_view(view);
}

void SelectionTreeManager::set_focus_filter(QObject* item) { m_model->set_focus_filter(item); }

void SelectionTreeManager::rebuild()
{
    MatrixSlideObjects* matrix = context().matrix;
    if ((matrix && matrix->is_building_slide()) || m_moves_pending > 0) {
        on_items_changed(); // once the slide is whole, or the moved row applied
        return;
    }
    const QList<CanvasObjectItem*> items = m_selection_manager ? m_selection_manager->get_all_items()
                                                               : QList<CanvasObjectItem*>();
    m_stale = false;
    m_model->begin_sync(items);
    list_step();
}

void SelectionTreeManager::list_step()
{
    // A slide of thousands is listed over several turns, each short enough
    // that the window keeps answering; a small one in this call. A row the
    // user just moved goes to the canvas first: a step before that would put
    // it back where the canvas still has it.
    if (m_moves_pending > 0 || !m_model->sync_step(LIST_STEP_MS)) {
        if (!m_step_timer.isActive())
            m_step_timer.start();
        return;
    }
    const QList<QPersistentModelIndex> parents = m_model->take_new_parents();
    if (parents.size() > 64) {
        m_tree->expandAll();
    } else {
        for (const QPersistentModelIndex& p : parents)
            if (p.isValid())
                m_tree->expand(p);
    }
    if (m_selection_manager) {
        const auto selected = m_selection_manager->get_selected_items();
        if (!selected.isEmpty())
            apply_canvas_selection(selected);
    }
}

void SelectionTreeManager::on_items_changed()
{
    // Objects are registered one at a time (a slide of thousands on open):
    // the tree follows once per turn of the event loop, not once per object.
    if (m_sync_queued)
        return;
    m_sync_queued = true;
    queue_sync(0);
}

void SelectionTreeManager::queue_sync(int delay_ms)
{
    QTimer::singleShot(delay_ms, this, [this] {
        // A slide arriving in steps is listed once it is whole.
        if (MatrixSlideObjects* matrix = context().matrix; matrix && matrix->is_building_slide()) {
            queue_sync(50);
            return;
        }
        if (m_moves_pending > 0) {
            queue_sync(0);
            return;
        }
        m_sync_queued = false;
        const QList<CanvasObjectItem*> items = m_selection_manager ? m_selection_manager->get_all_items()
                                                                   : QList<CanvasObjectItem*>();
        // A hidden tree of thousands of rows is listed when it is shown.
        if (items.size() > LIST_WHEN_SHOWN && !m_tree->isVisible()) {
            m_stale = true;
            return;
        }
        m_stale = false;
        m_model->begin_sync(items);
        list_step();
    });
}

void SelectionTreeManager::apply_canvas_selection(const QList<CanvasObjectItem*>& items)
{
    if (m_lock)
        return;
    m_lock = true;
    try {
        QItemSelectionModel* selection = m_tree->selectionModel();
        selection->clearSelection();
        for (CanvasObjectItem* item : items)
            if (QStandardItem* cell = m_model->get_item_by_data(item))
                selection->select(cell->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("SelectionTree: Error syncing tree selection: %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    }
    m_lock = false;
}

void SelectionTreeManager::on_tree_selection_changed()
{
    if (m_lock || m_model->sync_lock() || !m_selection_manager)
        return;
    m_lock = true;
    try {
        const QModelIndexList rows = m_tree->selectionModel()->selectedIndexes();
        if (!rows.isEmpty()) {
            QStringList ids;
            QList<CanvasObjectItem*> seen;
            for (const QModelIndex& index : rows) {
                if (index.column() != 1)
                    continue;
                CanvasObjectItem* item = m_model->get_element_from_item(m_model->itemFromIndex(index));
                if (!item || seen.contains(item))
                    continue;
                seen << item;
                if (!item->object_id().isEmpty())
                    ids << item->object_id();
            }
            if (MatrixSlideObjects* matrix = context().matrix)
                matrix->set_selection(ids);
            if (m_view && !seen.isEmpty())
                m_view->ensureVisible(seen.first());
        } else if (!m_selection_manager->get_selected_items().isEmpty()) {
            m_selection_manager->clear_selection();
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("SelectionTree: Error in selection change: %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    }
    m_lock = false;
}

void SelectionTreeManager::on_metadata_changed(const QString& object_id, const QVariantMap& sections)
{
    // Whatever was written, the object's name or kind may have changed.
    m_model->forget(object_id);
    if (!m_selection_manager)
        return;
    // One sync per turn: a paste or a drag writes many objects in a row.
    if (sections.contains(QStringLiteral("hierarchy")) || sections.contains(QStringLiteral("interaction")))
        on_items_changed();
    else if (sections.contains(QStringLiteral("identity")))
        m_model->refresh_item_name(object_id);
}

void SelectionTreeManager::on_item_changed(QStandardItem* cell)
{
    if (m_lock || m_model->sync_lock() || !cell || cell->column() != 1)
        return;
    const QString id = cell->data(CanvasSelectionTreeModel::ID_ROLE).toString();
    if (id.isEmpty() || cell->data(CanvasSelectionTreeModel::ID_ROLE).typeId() != QMetaType::QString)
        return;
    const QString typed = cell->text().trimmed();
    if (typed == item_command_steps::current_name(id) ||
        (context().matrix && typed == context().matrix->labels().short_name(id)))
        return;
    if (m_undo)
        m_undo->push(new RenameCommand(id, typed, qh::tr("Rename object")));
}

void SelectionTreeManager::on_rows_moved(const QModelIndex& parent)
{
    if (m_lock || m_model->sync_lock())
        return;
    const QPersistentModelIndex kept(parent);
    QPointer<SelectionTreeManager> guard(this);
    ++m_moves_pending;
    QTimer::singleShot(0, this, [guard, kept] {
        if (!guard)
            return;
        --guard->m_moves_pending;
        const auto [ok, destination] = guard->m_model->handle_move_deferred(kept);
        if (!ok)
            guard->rebuild();
        else if (destination && destination->isValid())
            guard->m_tree->expand(*destination);
    });
}

void SelectionTreeManager::on_clicked(const QModelIndex& index)
{
    if (index.column() == 0)
        m_model->handle_visibility_click(m_model->itemFromIndex(index));
}

UICanvasStageSelection::UICanvasStageSelection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CanvasSelectionPanel"));
    // The tree's rules sit on the panel, set before the tree is made: a tree
    // polishes its scroll bars as it is made, and a sheet set on it afterwards
    // polishes them and its header again.
    setStyleSheet(QString::fromLatin1(TREE_STYLE));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    m_focus_header = new FocusModeSelectionPanelHeader(this);
    m_focus_header->hide();
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("treeView_CanvasStageSelection"));
    column->insertWidget(0, m_focus_header);
    column->addWidget(m_tree, 1);
    m_manager = new SelectionTreeManager(m_tree, this);

    ModeManager* modes = context().mode_manager;
    if (modes) {
        connect(modes, &ModeManager::mode_changed, this, &UICanvasStageSelection::on_mode_changed);
        connect(modes, &ModeManager::focus_item_changed, this, &UICanvasStageSelection::on_focus_item_changed);
    }
    connect(m_focus_header, &FocusModeSelectionPanelHeader::exit_focus_requested, this,
            &UICanvasStageSelection::on_exit_requested);
    // The list follows the slide once the switch has painted it, on a timer:
    // a queued call ran in the same pass as the switch's own queued work and
    // its paint, one stall of all three on a slide of thousands.
    m_follow_timer.setSingleShot(true);
    m_follow_timer.setInterval(0);
    connect(&m_follow_timer, &QTimer::timeout, this,
            [this] { on_active_slide_changed(std::exchange(m_next_slide, {})); });
}

void UICanvasStageSelection::set_document(CaseDocument* document)
{
    if (m_document)
        disconnect(m_document, &CaseDocument::active_slide_changed, this, nullptr);
    m_document = document;
    if (!document)
        return;
    connect(document, &CaseDocument::active_slide_changed, this, [this] {
        m_next_slide = m_document ? m_document->active_slide_record() : nullptr;
        m_follow_timer.start();
    });
}

void UICanvasStageSelection::set_presentation_manager(PresentationManager* manager)
{
    m_presentation_manager = manager;
}

void UICanvasStageSelection::on_exit_requested()
{
    logger.info(QStringLiteral("UI_CanvasStageSelection: Exit focus mode requested via header button."));
    if (ModeManager* m = context().mode_manager)
        m->set_mode(ApplicationMode::Select);
}

void UICanvasStageSelection::on_mode_changed(ApplicationMode mode)
{
    const bool focus = mode == ApplicationMode::Focus;
    m_focus_header->setVisible(focus);
    ModeManager* modes = context().mode_manager;
    show_focused(focus && modes ? modes->focused_item() : nullptr);
}

void UICanvasStageSelection::on_focus_item_changed(QObject* item)
{
    ModeManager* modes = context().mode_manager;
    if (modes && modes->current_mode() == ApplicationMode::Focus)
        show_focused(item);
    else
        show_focused(nullptr);
}

void UICanvasStageSelection::show_focused(QObject* focused)
{
    m_manager->set_focus_filter(focused);
    if (focused) {
        QString name = QStringLiteral("Focused Item");
        auto* item = qobject_cast<CanvasObjectItem*>(focused);
        if (item && !item->object_id().isEmpty() && context().matrix)
            if (const NodePtr node = context().matrix->ids().get_model(item->object_id()))
                name = node->friendly_name();
        if (name == QLatin1String("Focused Item") && item)
            name = CanvasSelectionTreeModel::get_item_name(item);
        if (const int colon = name.indexOf(QStringLiteral(": ")); colon >= 0)
            name = name.mid(colon + 2);
        if (const int page = name.indexOf(QStringLiteral(" (Page ")); page >= 0)
            name = name.left(page);
        m_focus_header->set_page_name(name);
    } else {
        m_focus_header->set_page_name(qh::tr("No Page Focused"));
    }
    m_manager->rebuild();
}

void UICanvasStageSelection::on_active_slide_changed(const std::shared_ptr<SlideModel>& slide)
{
    if (!slide) {
        setWindowTitle(qh::tr("Selection - No Slide"));
        m_manager->model()->sync_with_items({});
        return;
    }
    const QString row = slide->row_title.isEmpty() ? qh::tr("Deck") : slide->row_title;
    QString name = slide->title;
    if (name.isEmpty()) {
        int n = -1;
        if (m_presentation_manager) {
            const auto& slides = m_presentation_manager->slides();
            for (int i = 0; i < slides.size(); ++i)
                if (slides[i] && slides[i]->id == slide->id)
                    n = i + 1;
        }
        name = n > 0 ? qh::tr("Slide {n}", {{QStringLiteral("n"), QString::number(n)}}) : qh::tr("Slide");
    }
    setWindowTitle(
        qh::tr("Selection - {row} - {slide}", {{QStringLiteral("row"), row}, {QStringLiteral("slide"), name}}));
    m_manager->rebuild();
}

void register_canvas_stage_selection()
{
    register_panel_class(QStringLiteral("UICanvasStageSelection"),
                         [](const WidgetDeps& deps) { return new UICanvasStageSelection(panel_parent(deps)); });
}
