/*
 * Ties the Slide Elements tree to its model, the canvas selection and focus mode.
 * SelectionTreeManager carries selection both ways between tree and canvas, with m_lock keeping
 * one direction from setting off the other, and remembers folded rows by object id so they outlive
 * the rows themselves. UICanvasStageSelection builds the widgets and the manager, then follows the
 * mode manager for the focus header and the document for the window title. Document, registry and
 * selection manager are handed in after construction, so the handlers that use them check for null
 * first.
 */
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

#include <algorithm>
#include <exception>
#include <utility>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.slide_elements"));

// Face and words come from the theme; a picked row is white on blue in each.
const char TREE_STYLE[] = "QTreeView { border: none; }"
                          "QTreeView::item:selected { background: #3d5a80; color: #ffffff; }";

} // namespace

// The model is set before anything is connected: setModel gives the tree its selection model, and
// it connects the view's own slots first, so on a reset the view has dropped its old state before
// unfold and apply_canvas_selection rebuild it.
SelectionTreeManager::SelectionTreeManager(QTreeView* tree, QObject* parent)
    : QObject(parent), m_tree(tree), m_model(new CanvasSelectionTreeModel(this))
{
    m_tree->setModel(m_model);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The eye column holds one icon a row: the rows in view size it (every
    // row of a slide was measured at each switch).
    m_tree->header()->setResizeContentsPrecision(0);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole rows have to be selected, since on_tree_selection_changed asks for selectedRows, which
    // leaves out partly selected ones.
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    // The delegate opens a gap and draws the drop line itself, so Qt's indicator would be a second
    // mark.
    m_tree->setDropIndicatorShown(false);
    m_tree->setSortingEnabled(false);
    m_delegate = new SelectionTreeDelegate(m_tree);
    m_tree->setItemDelegate(m_delegate);
    // Drag events arrive at the viewport, not at the tree, so the filter sits there. Filter and
    // delegate are both children of the tree and go with it.
    m_tree->viewport()->installEventFilter(new DragEventFilter(m_tree, m_delegate));

    // This binds to the present selection model; setting another model on the tree would replace
    // it and leave this connection behind.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SelectionTreeManager::on_tree_selection_changed);
    connect(m_tree, &QTreeView::clicked, this, &SelectionTreeManager::on_clicked);
    // A row the user folds stays folded until unfolded, also through a
    // switch to another slide and back; every other row stands open.
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        // m_unfolding is set while unfold or refold drives the tree, so a collapse they cause is
        // not recorded as the user's.
        if (!m_unfolding)
            m_folded.insert(m_model->object_id(index));
    });
    connect(m_tree, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_folded.remove(m_model->object_id(index)); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SelectionTreeManager::unfold);
    // A reset leaves all rows closed. An empty model gives the range 0 to -1, for which unfold
    // does nothing.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { unfold({}, 0, m_model->rowCount() - 1); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_selection_manager)
            apply_canvas_selection(m_selection_manager->get_selected_items());
    });
    // A slide shown again in the rows already made: a row's object is
    // another, so an open editor goes unsaved (as a reset would), and the
    // folds, the selection and the current row follow the objects.
    connect(m_model, &CanvasSelectionTreeModel::rows_about_to_swap, this, [this] {
        // An open editor is a visible child widget of the viewport. The view is reset only when
        // one is found, so an ordinary switch keeps the rows as laid out.
        const QObjectList inside = m_tree->viewport()->children();
        if (std::any_of(inside.cbegin(), inside.cend(), [](const QObject* o) {
                return o->isWidgetType() && static_cast<const QWidget*>(o)->isVisible();
            }))
            m_tree->reset();
    });
    connect(m_model, &CanvasSelectionTreeModel::rows_swapped, this, [this] {
        refold({});
        // The current index still points at the same place, where another object's row now stands.
        if (m_tree->currentIndex().isValid())
            m_tree->selectionModel()->clearCurrentIndex();
        // Without a selection manager the empty list clears the tree's selection, which would
        // otherwise stay on the swapped rows.
        apply_canvas_selection(m_selection_manager ? m_selection_manager->get_selected_items()
                                                   : QList<CanvasObjectItem*>());
    });
    connect(m_model, &CanvasSelectionTreeModel::rename_requested, this,
            [this](const QString& id, const QString& typed) {
                if (m_document)
                    m_document->rename_object(id, typed);
            });
}

// The registry is kept here to pass on tree selections and the document to carry out renames; the
// model receives the whole set.
void SelectionTreeManager::set_model_collaborators(const CanvasSelectionTreeModel::Collaborators& collaborators)
{
    m_registry = collaborators.registry;
    m_document = collaborators.document;
    m_model->set_collaborators(collaborators);
}

// Opens the rows first to last under parent, and everything below them, except rows whose ids are
// in m_folded.
void SelectionTreeManager::unfold(const QModelIndex& parent, int first, int last)
{
    m_unfolding = true;
    const std::function<void(const QModelIndex&)> open = [&](const QModelIndex& index) {
        const int rows = m_model->rowCount(index);
        if (rows == 0)
            return;
        // A folded row stays shut, but the walk goes on below it, so its descendants are already
        // in their right state when the user opens it.
        if (!m_folded.contains(m_model->object_id(index)))
            m_tree->expand(index);
        for (int r = 0; r < rows; ++r)
            open(m_model->index(r, 0, index));
    };
    // A parent that had no children when it was inserted was passed over by the walk, so it is
    // opened now that it has some.
    if (parent.isValid() && !m_folded.contains(m_model->object_id(parent)))
        m_tree->expand(parent);
    for (int r = first; r <= last; ++r)
        open(m_model->index(r, 0, parent));
    m_unfolding = false;
}

// Unlike unfold, this sets each row with children both ways: after a swap a row still has the fold
// state of the object it stood for before. Rows without children are skipped.
void SelectionTreeManager::refold(const QModelIndex& parent)
{
    const int rows = m_model->rowCount(parent);
    if (parent.isValid() && rows > 0) {
        m_unfolding = true;
        m_tree->setExpanded(parent, !m_folded.contains(m_model->object_id(parent)));
        m_unfolding = false;
    }
    for (int r = 0; r < rows; ++r)
        if (const QModelIndex child = m_model->index(r, 0, parent); m_model->rowCount(child) > 0)
            refold(child);
}

namespace {

bool identity_only(const QList<int>& roles)
{
    // An empty role list means in Qt that anything may have changed, and all_of is true for an
    // empty list, so that case is ruled out first. ID_ROLE with ITEM_ROLE gives true; ID_ROLE with
    // Qt::DisplayRole gives false.
    return !roles.isEmpty() && std::all_of(roles.cbegin(), roles.cend(), CanvasSelectionTreeModel::is_identity_role);
}

// The header fits the eye column to its cells: a change of a row's object
// alone leaves them as they were, and the header is not measured and
// painted again.
class SlideElementsHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right, const QList<int>& roles) override
    {
        if (!identity_only(roles))
            QHeaderView::dataChanged(top_left, bottom_right, roles);
    }
};

} // namespace

SlideElementsTreeView::SlideElementsTreeView(QWidget* parent) : QTreeView(parent)
{
    // Put in place while the view is made, so the resize settings SelectionTreeManager later
    // applies through header() land on this one.
    setHeader(new SlideElementsHeader(Qt::Horizontal, this));
}

void SlideElementsTreeView::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                                        const QList<int>& roles)
{
    // Only this view's reaction is dropped; other listeners still get the model's signal.
    if (!identity_only(roles))
        QTreeView::dataChanged(top_left, bottom_right, roles);
}

void SelectionTreeManager::set_selection_manager(SelectionManager* manager)
{
    // Cuts every connection from the old manager to this object, so a replaced manager can no
    // longer move the tree's selection.
    if (m_selection_manager)
        disconnect(m_selection_manager, nullptr, this, nullptr);
    m_selection_manager = manager;
    if (!manager)
        return;
    connect(manager, &SelectionManager::selection_changed, this, &SelectionTreeManager::apply_canvas_selection);
    // The signal reports later changes only, so the selection that already exists is fetched once
    // here.
    apply_canvas_selection(manager->get_selected_items());
}

void SelectionTreeManager::set_undo_manager(UndoManager* undo) { m_undo = undo; }

void SelectionTreeManager::set_view(QGraphicsView* view) { m_model->set_view(view); }

// Makes the tree's selection match the canvas. While on_tree_selection_changed holds m_lock, the
// canvas is only echoing what the tree asked for, and the call returns.
void SelectionTreeManager::apply_canvas_selection(const QList<CanvasObjectItem*>& items)
{
    if (m_lock)
        return;
    m_lock = true;
    QItemSelectionModel* selection = m_tree->selectionModel();
    QItemSelection rows;
    for (CanvasObjectItem* item : items)
        if (const QModelIndex at = m_model->get_item_by_data(item); at.isValid())
            rows.select(at.siblingAtColumn(0), at.siblingAtColumn(1));
    // Items without a row are left out; if none has one, the empty selection still clears what was
    // selected.
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lock = false;
}

// Passes the user's selection on to the canvas. m_lock is also held while apply_canvas_selection
// writes to the tree, so that change is not sent back.
void SelectionTreeManager::on_tree_selection_changed()
{
    if (m_lock || !m_selection_manager)
        return;
    m_lock = true;
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows(1);
    if (!rows.isEmpty()) {
        QStringList ids;
        CanvasObjectItem* first = nullptr;
        for (const QModelIndex& index : rows) {
            const QString id = m_model->object_id(index);
            // An annotation can be listed under its parent and again under a callout, so two
            // selected rows may give the same id.
            if (id.isEmpty() || ids.contains(id))
                continue;
            ids << id;
            // Keeps trying until a row has a live item, since an object not built on the canvas
            // has none to scroll to.
            if (!first)
                first = m_model->get_element_from_item(index);
        }
        // Ids are passed instead of items, so rows without a live item are part of the request
        // too.
        if (m_registry)
            m_registry->set_selection(ids);
        // Scrolls the scene's first view to that item; an item in no scene, or a scene without
        // views, is passed over.
        if (QGraphicsView* view = first && first->scene() && !first->scene()->views().isEmpty()
                ? first->scene()->views().first()
                : nullptr)
            view->ensureVisible(first);
    } else if (!m_selection_manager->get_selected_items().isEmpty()) {
        m_selection_manager->clear_selection();
    }
    m_lock = false;
}

void SelectionTreeManager::on_clicked(const QModelIndex& index)
{
    // Column 0 is the eye. The index goes on whole, because the model treats a row under a callout
    // differently from the object's own row.
    if (index.column() == 0)
        m_model->handle_visibility_click(index);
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
    // Stays hidden until on_mode_changed reports focus mode.
    m_focus_header->hide();
    m_tree = new SlideElementsTreeView(this);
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
}

// This document serves the window title; the tree's rows get theirs through
// set_model_collaborators. The lambda reads m_document when the signal arrives, and a null slide
// is handled by on_active_slide_changed.
void UICanvasStageSelection::set_document(CaseDocument* document)
{
    if (m_document)
        disconnect(m_document, &CaseDocument::active_slide_changed, this, nullptr);
    m_document = document;
    if (!document)
        return;
    connect(document, &CaseDocument::active_slide_changed, this,
            [this] { on_active_slide_changed(m_document ? m_document->active_slide_record() : nullptr); });
}

// Used only to number slides that have no title.
void UICanvasStageSelection::set_presentation_manager(PresentationManager* manager)
{
    m_presentation_manager = manager;
}

void UICanvasStageSelection::on_exit_requested()
{
    logger.info(QStringLiteral("UI_CanvasStageSelection: Exit focus mode requested via header button."));
    // Only the mode is changed here; the header disappears when mode_changed comes back to
    // on_mode_changed.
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

// Takes the item from the signal but the mode from the manager, while on_mode_changed does the
// reverse, so the name comes out right whichever signal arrives last.
void UICanvasStageSelection::on_focus_item_changed(QObject* item)
{
    ModeManager* modes = context().mode_manager;
    if (modes && modes->current_mode() == ApplicationMode::Focus)
        show_focused(item);
    else
        show_focused(nullptr);
}

// Picks the header's name: the registry's friendly name, else the item's element name, else
// "Element". A focused object that is not a canvas item keeps "Focused Item".
void UICanvasStageSelection::show_focused(QObject* focused)
{
    if (focused) {
        QString name = QStringLiteral("Focused Item");
        auto* item = qobject_cast<CanvasObjectItem*>(focused);
        if (item && !item->object_id().isEmpty() && context().matrix)
            if (const NodePtr node = context().matrix->ids().get_model(item->object_id()))
                name = node->friendly_name();
        // The starting text doubles as the sign that the registry gave no name.
        if (name == QLatin1String("Focused Item") && item)
            name = item->element_name().isEmpty() ? QStringLiteral("Element") : item->element_name();
        // Drops a leading kind and a page suffix: "PDF: Report (Page 3)" becomes "Report (Page 3)"
        // here and "Report" after the next step.
        if (const int colon = name.indexOf(QStringLiteral(": ")); colon >= 0)
            name = name.mid(colon + 2);
        if (const int page = name.indexOf(QStringLiteral(" (Page ")); page >= 0)
            name = name.left(page);
        m_focus_header->set_page_name(name);
    } else {
        m_focus_header->set_page_name(qh::tr("No Page Focused"));
    }
}

void UICanvasStageSelection::on_active_slide_changed(const SlidePtr& slide)
{
    if (!slide) {
        setWindowTitle(qh::tr("Selection - No Slide"));
        return;
    }
    const QString row = slide->row_title.isEmpty() ? qh::tr("Deck") : slide->row_title;
    QString name = slide->title;
    if (name.isEmpty()) {
        // Stays -1 when there is no manager or the slide is not in its list, which gives plain
        // "Slide". The third slide, untitled and in an untitled row, reads "Selection - Deck -
        // Slide 3".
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
}

// Has to run before a panel is asked for by this name. The panel is created with the parent taken
// from deps, which then owns it if there is one.
void register_canvas_stage_selection()
{
    register_panel_class(QStringLiteral("UICanvasStageSelection"),
                         [](const WidgetDeps& deps) { return new UICanvasStageSelection(panel_parent(deps)); });
}
