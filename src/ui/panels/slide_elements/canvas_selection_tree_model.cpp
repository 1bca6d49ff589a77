#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/runtime/translation.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/models/node_factory.h"
#include "core/models/object_row_store.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/item_command_steps.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// A listing of this many rows plans, and orders, in steps of their own.
constexpr qsizetype OWN_STEP_ROWS = 2000;

Logger& logger = get_logger(QStringLiteral("ui.panels.slide_elements.tree_model"));

int tier(const CanvasObjectItem* item)
{
    if (item->is_highlight())
        return 0;
    if (item->element_name().contains(QLatin1String("callout"), Qt::CaseInsensitive))
        return 1;
    return 2;
}

bool is_callout(const CanvasObjectItem* item)
{
    return item && item->element_name().contains(QLatin1String("callout"), Qt::CaseInsensitive);
}

// Highlights first, then callouts, then the rest; the highest z-value first
// within each. Keys are taken once per item, not per comparison.
template <class Tier>
QList<CanvasObjectItem*> sorted_items(const QList<CanvasObjectItem*>& items, Tier tier_of)
{
    struct Keyed
    {
        int tier;
        double z;
        CanvasObjectItem* item;
    };
    QList<Keyed> keyed;
    keyed.reserve(items.size());
    for (CanvasObjectItem* i : items)
        if (i)
            keyed.append({tier_of(i), i->zValue(), i});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        return a.z > b.z;
    });
    QList<CanvasObjectItem*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out << k.item;
    return out;
}

bool item_internal(const CanvasObjectItem* item)
{
    if (item->container() && item->container()->is_internal())
        return true;
    if (item->property("is_internal").toBool())
        return true;
    const QString id = item->object_id();
    if (id.isEmpty())
        return false;
    MatrixSlideObjects* matrix = context().matrix;
    const NodePtr node = matrix ? matrix->ids().get_model(id) : nullptr;
    return node && node->is_internal();
}

bool item_visible(const CanvasObjectItem* item)
{
    if (const CanvasObjectContainer* c = item->container())
        return c->is_visible;
    return item->isVisible();
}

QString tooltip_for(const CanvasObjectItem* item, const QString& name)
{
    // Names and notes come from the case: escaped, so they show as text.
    QString tip = QStringLiteral("<b>%1</b><br>").arg(name.toHtmlEscaped());
    if (const CanvasObjectContainer* c = item->container(); c && !c->info().isEmpty())
        tip += QStringLiteral("Info: %1<br>").arg(c->info().toHtmlEscaped());
    const QPointF p = item->scenePos();
    tip += QStringLiteral("Location: (%1, %2)<br>").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1);
    const QRectF r = item->boundingRect();
    const double s = item->scale();
    tip += QStringLiteral("Size: %1 x %2").arg(r.width() * s, 0, 'f', 1).arg(r.height() * s, 0, 'f', 1);
    return tip;
}

qint64 next_unique_id()
{
    static std::atomic<qint64> counter{0};
    return ++counter;
}

bool focus_mode_on()
{
    ModeManager* modes = context().mode_manager;
    return modes && modes->current_mode() == ApplicationMode::Focus;
}

// The object the item hangs under on the canvas; none for the stage
// background, the scene root or an internal helper.
CanvasObjectItem* real_parent(const CanvasObjectItem* item, const QGraphicsItem* stage = nullptr)
{
    QGraphicsItem* raw = item->parentItem();
    if (!raw || raw == stage)
        return nullptr;
    auto* p = dynamic_cast<CanvasObjectItem*>(raw);
    return p && !item_internal(p) && p->object_id() != QLatin1String("stage_canvas") ? p : nullptr;
}

QGraphicsItem* stage_item(QGraphicsView* view)
{
    auto* canvas = qobject_cast<GlobalStageCanvas*>(view);
    return canvas ? canvas->canvas_item() : nullptr;
}

} // namespace

CanvasSelectionTreeModel::CanvasSelectionTreeModel(QObject* parent) : QStandardItemModel(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("V"), qh::tr("Slide Elements")});
    // However a row goes (a sync, a drag moving it, a clear), the maps forget
    // it before its cells are freed and their addresses used again.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (m_moving_rows)
                    return; // taken to be put back at once
                QStandardItem* host = parent.isValid() ? itemFromIndex(parent.siblingAtColumn(0)) : invisibleRootItem();
                if (!host)
                    return;
                for (int r = first; r <= last; ++r)
                    forget_subtree(host->child(r, 0));
            });
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_element_to_tree_item.clear();
        m_row_items.clear();
    });
    // A cell written by anyone but the sync (an edit, the eye, a drag's
    // payload) makes the row read again before it is compared.
    connect(this, &QStandardItemModel::itemChanged, this, [this](QStandardItem* cell) {
        if (m_own_write || !cell)
            return;
        QStandardItem* host = cell->parent() ? cell->parent() : invisibleRootItem();
        QStandardItem* eye = cell->column() == 0 ? cell : host->child(cell->row(), 0);
        if (const auto it = m_row_items.find(eye); it != m_row_items.end())
            it->trusted = false;
    });
}

void CanvasSelectionTreeModel::read_cells(QStandardItem* host, int row, RowState& state) const
{
    const QStandardItem* eye = host->child(row, 0);
    state.display_only = eye->data(DISPLAY_ONLY_ROLE).toBool();
    state.id = eye->data(ID_ROLE).toString();
    const QVariant shown = eye->data(Qt::UserRole + 10);
    state.visible = shown.isValid() ? std::optional<bool>(shown.toBool()) : std::nullopt;
    if (const QStandardItem* label = host->child(row, 1)) {
        state.name = label->text();
        state.editable = label->isEditable();
    }
    state.trusted = true;
}

void CanvasSelectionTreeModel::forget_subtree(QStandardItem* cell)
{
    if (!cell)
        return;
    for (int r = 0; r < cell->rowCount(); ++r)
        forget_subtree(cell->child(r, 0));
    const auto it = m_row_items.constFind(cell);
    if (it == m_row_items.cend())
        return;
    for (auto e = m_element_to_tree_item.find(it.value().item.data());
         e != m_element_to_tree_item.end() && e.value() == cell;)
        e = m_element_to_tree_item.erase(e);
    m_row_items.erase(it);
}

void CanvasSelectionTreeModel::sync_with_items(const QList<CanvasObjectItem*>& items)
{
    if (m_sync_lock)
        return;
    begin_sync(items);
    while (m_plan_pending && !m_sync_lock && !sync_step(std::numeric_limits<int>::max())) {
    }
}

void CanvasSelectionTreeModel::begin_sync(const QList<CanvasObjectItem*>& items)
{
    if (m_sync_lock)
        return;
    // Nothing changes yet: the objects are read in the steps, then planned.
    m_incoming.clear();
    m_incoming.reserve(items.size());
    for (CanvasObjectItem* item : items)
        if (item)
            m_incoming << item;
    m_described = 0;
    m_name_rows_read = false;
    m_planning_next = false;
    m_ordering_next = false;
    m_planned = false;
    ++m_sync_serial;
    // A first listing of thousands grows its maps once, not step by step.
    if (m_known.capacity() < m_incoming.size()) {
        m_known.reserve(m_incoming.size());
        m_known_ids.reserve(m_incoming.size());
        m_row_items.reserve(m_incoming.size());
        m_element_to_tree_item.reserve(m_incoming.size());
    }
    // Entries of objects long gone are swept now and then, not per sync.
    if (m_known.size() > 4096 && m_known.size() > 2 * m_incoming.size()) {
        for (auto it = m_known.begin(); it != m_known.end();) {
            if (it->alive)
                ++it;
            else {
                m_known_ids.remove(it->id, it.key());
                it = m_known.erase(it);
            }
        }
    }
    m_plan.clear();
    m_plan_next = 0;
    m_plan_pending = true;
}

void CanvasSelectionTreeModel::plan(const QList<CanvasObjectItem*>& items)
{
    ModeManager* modes = context().mode_manager;
    const bool focus = focus_mode_on();
    QObject* focused = modes ? modes->focused_item() : nullptr;

    const QString title = focus ? qh::tr("Focus Annotations") : qh::tr("Slide Elements");
    if (columnCount() != 2)
        setColumnCount(2);
    if (!horizontalHeaderItem(1) || horizontalHeaderItem(1)->text() != title)
        setHorizontalHeaderLabels({QStringLiteral("V"), title});
    // Entering or leaving focus mode changes which rows show an eye: listed anew.
    if (focus != m_listed_focus && rowCount() > 0)
        removeRows(0, rowCount());
    m_listed_focus = focus;

    m_plan.clear();
    m_plan_next = 0;
    m_new_parents.clear();
    QList<CanvasObjectItem*> listed;
    for (CanvasObjectItem* item : items)
        if (item && !known_internal(item))
            listed << item;
    QSet<const QGraphicsItem*> valid_items;
    valid_items.reserve(listed.size());
    for (CanvasObjectItem* item : listed)
        valid_items.insert(item);
    const auto tier_of = [this](const CanvasObjectItem* i) { return known_tier(i); };
    const QGraphicsItem* stage = stage_item(m_view);
    m_plan.reserve(listed.size());
    if (focus && focused) {
        auto* f = qobject_cast<CanvasObjectItem*>(focused);
        if (f && valid_items.contains(f)) {
            // Shown at the top level while it keeps its own parent.
            plan_subtree(f, nullptr, valid_items, real_parent(f, stage) != nullptr);
        }
    } else {
        for (CanvasObjectItem* item : sorted_items(listed, tier_of)) {
            if (valid_items.contains(item->parentItem()))
                continue;
            plan_subtree(item, nullptr, valid_items, real_parent(item, stage) != nullptr);
        }
    }

    // A row stays when its object is alive and planned under the same parent
    // row; it then takes the object's current name, eye and editability.
    QHash<const CanvasObjectItem*, qsizetype> wanted;
    wanted.reserve(m_plan.size());
    for (qsizetype i = 0; i < m_plan.size(); ++i)
        wanted.insert(m_plan[i].item.data(), i);
    std::function<void(QStandardItem*, const CanvasObjectItem*)> keep_or_drop = [&](QStandardItem* host,
                                                                                    const CanvasObjectItem* host_item) {
        QList<int> gone;
        const bool eyes = !(host_item && host_item->is_pdf_page() && !focus);
        for (int r = 0; r < host->rowCount(); ++r) {
            QStandardItem* eye = host->child(r, 0);
            auto row = m_row_items.find(eye);
            if (row == m_row_items.end()) {
                // A row a drag made: its object is found by id.
                CanvasObjectItem* found = get_element_from_item(eye);
                if (found && !m_element_to_tree_item.contains(found)) {
                    m_element_to_tree_item.insert(found, eye);
                    row = m_row_items.insert(eye, RowState{found});
                }
            }
            CanvasObjectItem* item = row == m_row_items.end() ? nullptr : row->item.data();
            const auto at = item ? wanted.constFind(item) : wanted.cend();
            bool keep = at != wanted.cend() && m_element_to_tree_item.value(item) == eye;
            if (keep) {
                if (!row->trusted)
                    read_cells(host, r, *row);
                const Planned& planned = m_plan[*at];
                const QString& id = known(item).id;
                keep = planned.parent == host_item && planned.display_only == row->display_only &&
                    (id.isEmpty() || row->id == id);
            }
            if (!keep) {
                gone << r;
                continue;
            }
            // `row` stays valid here: only the object caches grew since.
            m_own_write = true;
            if (QStandardItem* label = host->child(r, 1)) {
                const QString name = known_name(item);
                if (row->name != name) {
                    label->setText(name);
                    row->name = name;
                }
                const bool editable = known_renamable(item);
                if (row->editable != editable) {
                    label->setEditable(editable);
                    row->editable = editable;
                }
            }
            if (eyes) {
                const bool visible = item_visible(item);
                if (row->visible != visible) {
                    update_visibility_icon(eye, visible);
                    row->visible = visible;
                }
            }
            m_own_write = false;
            keep_or_drop(eye, item);
        }
        drop_rows(host, gone);
    };
    keep_or_drop(invisibleRootItem(), nullptr);
}

void CanvasSelectionTreeModel::drop_rows(QStandardItem* host, QList<int> rows)
{
    // Runs of neighbours go in one removal, the last run first.
    std::sort(rows.begin(), rows.end());
    while (!rows.isEmpty()) {
        int first = rows.takeLast();
        int count = 1;
        while (!rows.isEmpty() && rows.last() == first - 1) {
            first = rows.takeLast();
            ++count;
        }
        host->removeRows(first, count);
    }
}

bool CanvasSelectionTreeModel::sync_step(int budget_ms)
{
    if (!m_plan_pending)
        return true;
    if (m_sync_lock)
        return false;
    m_sync_lock = true;
    struct Release
    {
        bool& lock;
        ~Release() { lock = false; }
    } release{m_sync_lock};
    QElapsedTimer clock;
    clock.start();
    if (!m_planned) {
        // Each object's stored name and internal flag are read once: at the
        // first object not known yet, for it and all after it in one query,
        // then decoded one per object (still the slow part of a first
        // listing, so it is stepped too). A sync of known objects reads none.
        const auto undescribed = [this](const CanvasObjectItem* item) {
            const Known& k = known(item);
            return !k.id.isEmpty() && !k.internal && !m_internal.contains(k.id);
        };
        for (;;) {
            while (m_described < m_incoming.size()) {
                const CanvasObjectItem* item = m_incoming[m_described++].data();
                if (!item)
                    continue;
                if (undescribed(item)) {
                    if (!m_name_rows_read || m_described > m_name_rows_end) {
                        m_name_rows_read = true;
                        read_name_rows(m_described - 1);
                    }
                    describe(item);
                }
                if (clock.elapsed() >= budget_ms && m_described < m_incoming.size())
                    return false;
            }
            // An object written between steps was forgotten: described again
            // here, in steps, or the plan would read each such row on its own
            // (a case opened while the last one's objects of the same ids were
            // still being deleted held the loop for a second).
            const auto again = std::find_if(m_incoming.cbegin(), m_incoming.cend(),
                                            [&](const QPointer<CanvasObjectItem>& p) { return p && undescribed(p); });
            if (again == m_incoming.cend())
                break;
            m_described = again - m_incoming.cbegin();
            m_name_rows_read = false;
            if (clock.elapsed() >= budget_ms)
                return false;
        }
        // The plan of thousands is one piece of work: a step of its own.
        if (m_incoming.size() >= OWN_STEP_ROWS && !m_planning_next) {
            m_planning_next = true;
            return false;
        }
        m_planning_next = false;
        QList<CanvasObjectItem*> items;
        items.reserve(m_incoming.size());
        for (const QPointer<CanvasObjectItem>& item : std::as_const(m_incoming))
            if (item)
                items << item.data();
        m_incoming.clear();
        m_name_rows.clear();
        plan(items);
        m_planned = true;
        if (clock.elapsed() >= budget_ms && !m_plan.isEmpty())
            return false;
    }
    auto row_of = [this](const CanvasObjectItem* item) -> QStandardItem* {
        QStandardItem* eye = m_element_to_tree_item.value(item);
        if (!eye)
            return nullptr;
        const auto row = m_row_items.constFind(eye);
        return row != m_row_items.cend() && row->item.data() == item ? eye : nullptr;
    };
    while (m_plan_next < m_plan.size()) {
        const Planned planned = m_plan[m_plan_next++];
        CanvasObjectItem* item = planned.item.data();
        if (!item || row_of(item))
            continue;
        QStandardItem* host = planned.parent ? row_of(planned.parent) : nullptr;
        if (planned.parent && !host)
            continue; // its parent went away since the plan was made
        const QString name = known_name(item);
        QStandardItem* eye = add_element(name, item, host, planned.display_only);
        m_element_to_tree_item.insert(item, eye);
        // What add_element wrote, so the next sync reads no cells.
        RowState state(item);
        state.id = known(item).id;
        state.name = name;
        const QVariant shown = eye->data(Qt::UserRole + 10);
        if (shown.isValid())
            state.visible = shown.toBool();
        state.display_only = planned.display_only;
        state.editable = known_renamable(item);
        state.trusted = true;
        m_row_items.insert(eye, std::move(state));
        if (host && host->rowCount() == 1)
            m_new_parents << QPersistentModelIndex(host->index());
        if (clock.elapsed() >= budget_ms && m_plan_next < m_plan.size())
            return false;
    }
    // So is the ordering of thousands of rows.
    if (m_plan.size() >= OWN_STEP_ROWS && !m_ordering_next) {
        m_ordering_next = true;
        return false;
    }
    m_ordering_next = false;
    order_children();
    m_plan.clear();
    m_plan_next = 0;
    m_plan_pending = false;
    return true;
}

void CanvasSelectionTreeModel::order_children()
{
    // Children in the planned order under each parent; the top level in the
    // stacking order, which also sets each object's z from its place.
    QHash<const CanvasObjectItem*, QList<QStandardItem*>> wanted;
    for (const Planned& planned : std::as_const(m_plan))
        if (planned.parent && planned.item)
            if (QStandardItem* eye = m_element_to_tree_item.value(planned.item.data());
                eye && m_row_items.value(eye).item == planned.item)
                wanted[planned.parent] << eye;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        QStandardItem* host = m_element_to_tree_item.value(it.key());
        if (!host)
            continue;
        const QList<QStandardItem*>& order = it.value();
        for (int i = 0; i < order.size(); ++i) {
            if (host->child(i, 0) == order[i])
                continue;
            for (int r = i + 1; r < host->rowCount(); ++r)
                if (host->child(r, 0) == order[i]) {
                    move_row(host, r, i);
                    break;
                }
        }
    }
    sync_parent_children(invisibleRootItem(), nullptr);
}

void CanvasSelectionTreeModel::move_row(QStandardItem* host, int from, int to)
{
    m_moving_rows = true;
    const QList<QStandardItem*> taken = host->takeRow(from);
    host->insertRow(to, taken);
    m_moving_rows = false;
}

QList<QPersistentModelIndex> CanvasSelectionTreeModel::take_new_parents()
{
    QList<QPersistentModelIndex> out;
    out.swap(m_new_parents);
    return out;
}

void CanvasSelectionTreeModel::plan_subtree(CanvasObjectItem* item, const CanvasObjectItem* parent,
                                            const QSet<const QGraphicsItem*>& valid, bool display_only)
{
    if (parent && parent->is_pdf_page() && !parent->pdf_page_id().isEmpty() && !item->pdf_page_id().isEmpty() &&
        item->pdf_page_id() != parent->pdf_page_id())
        return;
    m_plan.append({item, parent, display_only});
    QList<CanvasObjectItem*> children;
    for (QGraphicsItem* child : item->childItems())
        if (valid.contains(child))
            children << static_cast<CanvasObjectItem*>(child);
    if (children.isEmpty())
        return;
    for (CanvasObjectItem* child : sorted_items(children, [this](const CanvasObjectItem* i) { return known_tier(i); }))
        plan_subtree(child, item, valid, false);
}

QStandardItem* CanvasSelectionTreeModel::add_element(const QString& name, CanvasObjectItem* item, QStandardItem* parent,
                                                     bool display_only)
{
    QStandardItem* host = parent ? parent : invisibleRootItem();
    // What the sync already asked the object (its id, whether it can be renamed).
    const QString object_id = item ? known(item).id : QString();
    const QVariant id = object_id.isEmpty() ? QVariant(next_unique_id()) : QVariant(object_id);
    const bool pdf = item && item->is_pdf_page();
    const bool visible = item ? item_visible(item) : true;
    CanvasObjectItem* parent_object = parent ? get_element_from_item(parent) : nullptr;
    const bool eye_shown = !(parent_object && parent_object->is_pdf_page() && !focus_mode_on());
    const bool editable = item && known_renamable(item);
    // Each cell starts as a copy of a cell made once, sharing its roles, so
    // a row writes only the roles that differ: a listing of thousands makes
    // as many cells as a bare model would.
    const Prototypes& cells = prototypes();
    QStandardItem* eye = (eye_shown ? visible ? cells.eye_shown : cells.eye_hidden : cells.eye_bare)->clone();
    QStandardItem* label = (editable ? cells.label_editable : cells.label)->clone();
    for (QStandardItem* cell : {eye, label}) {
        cell->setData(id, ID_ROLE);
        // The two flags are stored only when set: absent reads as false.
        if (pdf)
            cell->setData(true, PDF_ROLE);
        if (display_only)
            cell->setData(true, DISPLAY_ONLY_ROLE);
    }
    label->setText(name);
    host->appendRow({eye, label});
    return eye;
}

const CanvasSelectionTreeModel::Prototypes& CanvasSelectionTreeModel::prototypes()
{
    if (m_prototypes.eye_bare)
        return m_prototypes;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Every role a row writes is there already, so the write replaces it.
    auto make = [&](Qt::ItemFlags flags) {
        auto* cell = new QStandardItem;
        cell->setData(QString(), ID_ROLE);
        cell->setFlags(flags);
        return cell;
    };
    m_prototypes.eye_bare = make(base);
    m_prototypes.eye_shown = make(base);
    update_visibility_icon(m_prototypes.eye_shown, true);
    m_prototypes.eye_hidden = make(base);
    update_visibility_icon(m_prototypes.eye_hidden, false);
    m_prototypes.label = make(base);
    m_prototypes.label->setText(QString());
    m_prototypes.label_editable = make(base | Qt::ItemIsEditable);
    m_prototypes.label_editable->setText(QString());
    for (QStandardItem* cell : {m_prototypes.eye_bare, m_prototypes.eye_shown, m_prototypes.eye_hidden,
                                m_prototypes.label, m_prototypes.label_editable})
        m_prototype_cells.emplace_back(cell);
    return m_prototypes;
}

QVariant CanvasSelectionTreeModel::data(const QModelIndex& index, int role) const
{
    // The tooltip is made when asked for, from the live item: position and
    // size change without the tree hearing of it.
    if (role == Qt::ToolTipRole && index.column() == 1) {
        const CanvasObjectItem* item = get_element_from_item(itemFromIndex(index));
        if (!item || !item->has_container())
            return {};
        return tooltip_for(item, QStandardItemModel::data(index, Qt::DisplayRole).toString());
    }
    return QStandardItemModel::data(index, role);
}

QString CanvasSelectionTreeModel::get_item_name(const CanvasObjectItem* item, bool stored)
{
    if (!item)
        return QStringLiteral("Element");
    const QString id = item->object_id();
    if (stored && !id.isEmpty()) {
        QString name;
        try {
            name = (context().matrix ? context().matrix->labels().short_name(id) : QString());
        } catch (const std::exception&) {
            logger.warning(QStringLiteral("could not resolve a display name; falling back"));
            name.clear();
        }
        if (!name.isEmpty()) {
            if (item->is_background() && !name.contains(QLatin1String("Background")))
                return QStringLiteral("Background ") + name;
            return name;
        }
    }
    if (const CanvasObjectContainer* c = item->container())
        return c->element_name();
    if (!item->element_name().isEmpty())
        return item->element_name();
    if (item->is_annotation())
        return {};
    if (item->is_pdf_page())
        return QStringLiteral("PDF");
    if (item->is_shape())
        return QStringLiteral("Shape");
    return QStringLiteral("Element");
}

namespace {

QIcon eye_icon(bool visible)
{
    const QString theme = visible ? QStringLiteral("visibility") : QStringLiteral("visibility-off");
    QIcon icon = QIcon::fromTheme(theme);
    if (icon.isNull()) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (visible) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xe0, 0xe0, 0xe0));
            p.drawEllipse(QRectF(4, 4, 8, 8));
        } else {
            p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            p.drawLine(4, 4, 12, 12);
            p.drawLine(12, 4, 4, 12);
        }
        p.end();
        icon = QIcon(pm);
    }
    return icon;
}

} // namespace

void CanvasSelectionTreeModel::update_visibility_icon(QStandardItem* cell, bool visible)
{
    if (!cell)
        return;
    // Drawn once each: a rebuild sets one per row.
    static const QIcon shown = eye_icon(true);
    static const QIcon hidden = eye_icon(false);
    cell->setIcon(visible ? shown : hidden);
    cell->setData(visible, Qt::UserRole + 10);
}

CanvasObjectItem* CanvasSelectionTreeModel::get_element_from_item(const QStandardItem* cell) const
{
    if (!cell)
        return nullptr;
    // A row the sync made knows its live item (both cells of the row);
    // others (a drag's copies) are found by id.
    const QStandardItem* eye = cell;
    if (cell->column() > 0 && cell->model() == this)
        eye = (cell->parent() ? cell->parent() : invisibleRootItem())->child(cell->row(), 0);
    if (eye)
        if (const auto row = m_row_items.constFind(eye); row != m_row_items.cend() && row->item)
            return row->item.data();
    const QVariant id = cell->data(ID_ROLE);
    if (id.typeId() == QMetaType::QString)
        if (auto* found = qobject_cast<CanvasObjectItem*>(
                context().matrix ? context().matrix->ids().find_by_id(id.toString()) : nullptr))
            return found;
    for (auto it = m_element_to_tree_item.cbegin(); it != m_element_to_tree_item.cend(); ++it)
        if (it.value() == cell)
            return const_cast<CanvasObjectItem*>(it.key());
    return nullptr;
}

QStandardItem* CanvasSelectionTreeModel::find_name_cell(const std::function<bool(const QStandardItem*)>& match) const
{
    std::function<QStandardItem*(QStandardItem*)> walk = [&](QStandardItem* parent) -> QStandardItem* {
        for (int r = 0; r < parent->rowCount(); ++r) {
            QStandardItem* name = parent->child(r, 1);
            if (name && match(name))
                return name;
            if (QStandardItem* first = parent->child(r, 0))
                if (QStandardItem* hit = walk(first))
                    return hit;
        }
        return nullptr;
    };
    return walk(invisibleRootItem());
}

QStandardItem* CanvasSelectionTreeModel::get_item_by_object_id(const QString& object_id) const
{
    if (object_id.isEmpty())
        return nullptr;
    if (auto* item = qobject_cast<CanvasObjectItem*>(context().matrix ? context().matrix->ids().find_by_id(object_id)
                                                                      : nullptr))
        if (QStandardItem* eye = m_element_to_tree_item.value(item); eye && m_row_items.value(eye).item.data() == item)
            if (QStandardItem* name = (eye->parent() ? eye->parent() : invisibleRootItem())->child(eye->row(), 1))
                return name;
    return find_name_cell([&](const QStandardItem* c) { return c->data(ID_ROLE).toString() == object_id; });
}

QStandardItem* CanvasSelectionTreeModel::get_item_by_data(const CanvasObjectItem* item) const
{
    if (!item)
        return nullptr;
    // Only a row that still maps back to the object: an entry can outlive
    // its row (removed without the object being forgotten), and its cell is
    // then gone (a selection notice right after a case switch crashed here).
    if (QStandardItem* mapped = m_element_to_tree_item.value(item);
        mapped && m_row_items.value(mapped).item.data() == item)
        return mapped;
    return find_name_cell([&](const QStandardItem* c) { return get_element_from_item(c) == item; });
}

void CanvasSelectionTreeModel::read_name_rows(qsizetype from)
{
    m_name_rows.clear();
    ObjectRowStore* rows = context().matrix ? context().matrix->ids().store() : nullptr;
    if (!rows)
        return;
    // Read in chunks, each in a step of its own: the names of 10k objects
    // in one query held the event loop for 20-90 ms, and a chunk of 1 000
    // (SQLite parses each whole document for the fields) still 8-18 ms.
    constexpr qsizetype NAME_ROWS_CHUNK = 250;
    QStringList ids;
    qsizetype i = from;
    for (; i < m_incoming.size() && ids.size() + m_name_rows.size() < NAME_ROWS_CHUNK; ++i) {
        const CanvasObjectItem* item = m_incoming[i].data();
        if (!item)
            continue;
        const QString id = item->object_id();
        if (id.isEmpty() || m_internal.contains(id))
            continue;
        // Built from its row just now: the name the open read is the stored one.
        if (std::optional<StoredName> built = context().matrix->ids().take_name(id))
            m_name_rows.insert(id, std::move(*built));
        else
            ids << id;
    }
    m_name_rows_end = i;
    if (ids.size() < 2)
        return;
    const auto found = rows->name_rows(ids);
    if (!found)
        return;
    m_name_rows.reserve(m_name_rows.size() + found->size());
    for (const QVariantMap& row : *found) {
        // Only the identity section and the flag are decoded: all a name needs.
        const QJsonArray fields =
            QJsonDocument::fromJson(row.value(QStringLiteral("name_fields")).toString().toUtf8()).array();
        m_name_rows.insert(row.value(QStringLiteral("object_id")).toString(),
                           StoredName{row.value(QStringLiteral("object_type")).toString(),
                                      fields.at(0).toObject().toVariantMap(), fields.at(1).toVariant().toBool()});
    }
}

void CanvasSelectionTreeModel::describe_from(const CanvasObjectItem* item, const StoredName& stored)
{
    const QString id = item->object_id();
    const bool internal = (item->container() && item->container()->is_internal()) ||
        item->property("is_internal").toBool() || stored.internal;
    m_internal.insert(id, internal);
    if (internal)
        return;
    NodeFields fields;
    fields.object_id = id;
    fields.object_type = stored.object_type;
    fields.metadata = QVariantMap{{metadata_sections::key(MetadataSection::Identity), stored.identity}};
    remember_name(item, create_node(fields.object_type, fields));
}

void CanvasSelectionTreeModel::describe(const CanvasObjectItem* item)
{
    if (const auto row = m_name_rows.constFind(item->object_id()); row != m_name_rows.cend()) {
        const StoredName taken = *row;
        m_name_rows.erase(row);
        describe_from(item, taken);
        return;
    }
    // One read of the stored object answers both its name and whether it is
    // internal: a slide of thousands is listed at one row read each.
    const QString id = item->object_id();
    NodePtr node;
    bool internal = (item->container() && item->container()->is_internal()) || item->property("is_internal").toBool();
    if (!internal) {
        node = context().matrix ? context().matrix->ids().get_model(id) : nullptr;
        internal = node && node->is_internal();
    }
    m_internal.insert(id, internal);
    if (internal)
        return; // never listed, never named
    remember_name(item, node);
}

void CanvasSelectionTreeModel::remember_name(const CanvasObjectItem* item, const NodePtr& node)
{
    QString name;
    try {
        name = node ? (context().matrix ? context().matrix->labels().short_name_of(*node) : QString()) : QString();
    } catch (const std::exception&) {
        logger.warning(QStringLiteral("could not resolve a display name; falling back"));
        name.clear();
    }
    if (!name.isEmpty() && item->is_background() && !name.contains(QLatin1String("Background")))
        name = QStringLiteral("Background ") + name;
    m_names.insert(item->object_id(), name.isEmpty() ? get_item_name(item, false) : name);
}

QString CanvasSelectionTreeModel::cached_name(const CanvasObjectItem* item)
{
    const QString id = item->object_id();
    if (id.isEmpty())
        return get_item_name(item);
    auto it = m_names.constFind(id);
    if (it == m_names.cend()) {
        describe(item);
        it = m_names.constFind(id);
        if (it == m_names.cend())
            it = m_names.insert(id, get_item_name(item));
    }
    return *it;
}

bool CanvasSelectionTreeModel::cached_internal(const CanvasObjectItem* item)
{
    const QString id = item->object_id();
    if (id.isEmpty())
        return item_internal(item);
    auto it = m_internal.constFind(id);
    if (it == m_internal.cend()) {
        describe(item);
        it = m_internal.constFind(id);
    }
    return *it;
}

int CanvasSelectionTreeModel::cached_tier(const CanvasObjectItem* item)
{
    const QString id = item->object_id();
    if (id.isEmpty())
        return tier(item);
    auto it = m_tiers.constFind(id);
    if (it == m_tiers.cend())
        it = m_tiers.insert(id, tier(item));
    return *it;
}

void CanvasSelectionTreeModel::forget(const QString& object_id)
{
    // A row read for the listing under way, or handed on by the slide's
    // build, is as stale as the cached name.
    m_name_rows.remove(object_id);
    if (context().matrix)
        context().matrix->ids().take_name(object_id);
    m_names.remove(object_id);
    m_internal.remove(object_id);
    m_tiers.remove(object_id);
    // Every object under that id: two may share it for a moment (a copy
    // before it takes its own).
    for (const CanvasObjectItem* item : m_known_ids.values(object_id))
        m_known.remove(item);
    m_known_ids.remove(object_id);
}

void CanvasSelectionTreeModel::forget_all()
{
    // Freed in a later turn: the rows and names held for a slide of ten
    // thousand were 20 ms of the case switch that asked to forget them.
    auto freed = std::make_shared<std::tuple<decltype(m_name_rows), decltype(m_names), decltype(m_internal),
                                             decltype(m_tiers), decltype(m_known), decltype(m_known_ids)>>(
        std::exchange(m_name_rows, {}), std::exchange(m_names, {}), std::exchange(m_internal, {}),
        std::exchange(m_tiers, {}), std::exchange(m_known, {}), std::exchange(m_known_ids, {}));
    QTimer::singleShot(0, this, [freed]() mutable { freed.reset(); });
}

CanvasSelectionTreeModel::Known& CanvasSelectionTreeModel::known(const CanvasObjectItem* item)
{
    auto it = m_known.find(item);
    if (it == m_known.end())
        it = m_known.insert(item, Known{});
    else if (it->checked == m_sync_serial && it->alive.data() == item)
        return *it;
    // Checked once a sync: the address may now be another object's, or the
    // object may have taken another id.
    QString id = item->object_id();
    if (it->alive.data() != item || it->id != id) {
        m_known_ids.remove(it->id, item);
        *it = Known{};
        it->alive = const_cast<CanvasObjectItem*>(item);
        if (!id.isEmpty())
            m_known_ids.insert(id, item);
        it->id = std::move(id);
    }
    it->checked = m_sync_serial;
    return *it;
}

bool CanvasSelectionTreeModel::known_internal(const CanvasObjectItem* item)
{
    if (const Known& k = known(item); k.id.isEmpty())
        return item_internal(item);
    else if (k.internal)
        return *k.internal;
    const bool internal = cached_internal(item);
    known(item).internal = internal;
    return internal;
}

int CanvasSelectionTreeModel::known_tier(const CanvasObjectItem* item)
{
    if (const Known& k = known(item); k.id.isEmpty())
        return tier(item);
    else if (k.tier >= 0)
        return k.tier;
    const int t = cached_tier(item);
    known(item).tier = t;
    return t;
}

QString CanvasSelectionTreeModel::known_name(const CanvasObjectItem* item)
{
    if (const Known& k = known(item); k.id.isEmpty())
        return get_item_name(item);
    else if (k.named)
        return k.name;
    const QString name = cached_name(item);
    Known& k = known(item);
    k.name = name;
    k.named = true;
    return name;
}

bool CanvasSelectionTreeModel::known_renamable(const CanvasObjectItem* item)
{
    Known& k = known(item);
    if (k.id.isEmpty())
        return item_command_steps::is_renamable(item);
    if (!k.renamable)
        k.renamable = item_command_steps::is_renamable(item);
    return *k.renamable;
}

bool CanvasSelectionTreeModel::refresh_item_name(const QString& object_id)
{
    forget(object_id);
    QStandardItem* cell = get_item_by_object_id(object_id);
    CanvasObjectItem* item = cell ? get_element_from_item(cell) : nullptr;
    if (!item)
        return false;
    const QString name = cached_name(item);
    if (name.isEmpty() || name == cell->text())
        return false;
    const bool previous = m_sync_lock;
    m_sync_lock = true;
    cell->setText(name);
    m_sync_lock = previous;
    return true;
}

bool CanvasSelectionTreeModel::handle_visibility_click(QStandardItem* cell)
{
    CanvasObjectItem* item = get_element_from_item(cell);
    if (!item || item->object_id().isEmpty())
        return false;
    QStandardItem* parent = cell->parent();
    CanvasObjectItem* parent_object = parent ? get_element_from_item(parent) : nullptr;
    // Portal rows under a callout wait for callouts that keep hidden children.
    if (is_callout(parent_object))
        return false;
    if (parent_object && parent_object->is_pdf_page() && !focus_mode_on())
        return false;
    const bool visible = !item_visible(item);
    MatrixSlideObjects* matrix = context().matrix;
    if (!matrix)
        return false;
    m_sync_lock = true;
    matrix->set_visible(item->object_id(), visible);
    QStandardItem* eye = cell->column() == 0 ? cell : (parent ? parent : invisibleRootItem())->child(cell->row(), 0);
    update_visibility_icon(eye, visible);
    if (!visible)
        matrix->deselect(item->object_id());
    m_sync_lock = false;
    return true;
}

QStandardItem* CanvasSelectionTreeModel::cell_for(const QModelIndex& index) const
{
    if (!index.isValid())
        return invisibleRootItem();
    return itemFromIndex(index.siblingAtColumn(0));
}

std::pair<bool, std::optional<QModelIndex>> CanvasSelectionTreeModel::handle_move_deferred(
    const QModelIndex& source_parent, const QModelIndex& destination)
{
    if (m_sync_lock)
        return {false, std::nullopt};
    m_sync_lock = true;
    struct Release
    {
        bool& lock;
        ~Release() { lock = false; }
    } release{m_sync_lock};
    ++m_sync_serial; // the objects are checked again, not taken from the last sync
    try {
        std::optional<QModelIndex> dest;
        if (destination.isValid())
            dest = destination.siblingAtColumn(0);
        QStandardItem* dest_cell = dest ? itemFromIndex(*dest) : invisibleRootItem();
        bool ok = sync_parent_children(dest_cell, dest ? get_element_from_item(dest_cell) : nullptr);
        if (source_parent.isValid()) {
            const QModelIndex src = source_parent.siblingAtColumn(0);
            if (!dest || src != *dest) {
                QStandardItem* src_cell = itemFromIndex(src);
                ok = sync_parent_children(src_cell, get_element_from_item(src_cell)) && ok;
            }
        } else if (dest) {
            ok = sync_parent_children(invisibleRootItem(), nullptr) && ok;
        }
        // A refused re-parent leaves the tree unlike the canvas: not valid,
        // so the controller rebuilds from the canvas.
        if (!ok)
            return {false, std::nullopt};
        return {true, dest};
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("error handling move: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return {false, std::nullopt};
    }
}

bool CanvasSelectionTreeModel::sync_parent_children(QStandardItem* parent_cell, CanvasObjectItem* canvas_parent)
{
    if (!parent_cell)
        return true;
    MatrixSlideObjects* matrix = context().matrix;
    // The stack is a shared list: the same list again means the same places.
    const QStringList stack = matrix ? matrix->get_z_stack() : QStringList();
    if (!stack.isSharedWith(m_stack)) {
        m_stack = stack;
        m_stack_place.clear();
        m_stack_place.reserve(stack.size());
        for (int i = 0; i < stack.size(); ++i)
            m_stack_place.insert(stack[i], i);
    }
    const QHash<QString, int>& place = m_stack_place;
    struct Row
    {
        QStandardItem* cell;
        CanvasObjectItem* item;
        int highlight; // 0 for a highlight, 1 otherwise
        int place; // in the z-stack; -1 when not stacked
        bool display_only;
    };
    QList<Row> rows;
    rows.reserve(parent_cell->rowCount());
    for (int r = 0; r < parent_cell->rowCount(); ++r)
        if (QStandardItem* c = parent_cell->child(r, 0)) {
            // Rows the sync made know their live item and flags; others ask the cell.
            const auto known_row = m_row_items.constFind(c);
            const bool mapped = known_row != m_row_items.cend();
            CanvasObjectItem* item = mapped ? known_row->item.data() : get_element_from_item(c);
            const bool display_only = mapped && known_row->trusted ? known_row->display_only
                                                                   : c->data(DISPLAY_ONLY_ROLE).toBool();
            rows.append({c, item, item && item->is_highlight() ? 0 : 1, item ? place.value(known(item).id, -1) : -1,
                         display_only});
        }
    QList<Row> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
        if (a.highlight != b.highlight)
            return a.highlight < b.highlight;
        // Front of the stack first; unstacked after every stacked one.
        if ((a.place < 0) != (b.place < 0))
            return b.place < 0;
        return a.place > b.place;
    });
    for (int i = 0; i < sorted.size(); ++i) {
        int at = -1;
        for (int r = i; r < parent_cell->rowCount(); ++r)
            if (parent_cell->child(r, 0) == sorted[i].cell) {
                at = r;
                break;
            }
        if (at > i)
            move_row(parent_cell, at, i);
    }
    QGraphicsItem* target = canvas_parent ? static_cast<QGraphicsItem*>(canvas_parent) : stage_item(m_view);
    bool ok = true;
    const int n = int(sorted.size());
    for (int i = 0; i < n; ++i) {
        CanvasObjectItem* item = sorted[i].item;
        if (!item)
            continue;
        // Already mapped both ways on a sync that changed nothing: no writes.
        if (const auto e = m_element_to_tree_item.constFind(item);
            e == m_element_to_tree_item.cend() || e.value() != sorted[i].cell)
            m_element_to_tree_item.insert(item, sorted[i].cell);
        if (const auto r = m_row_items.constFind(sorted[i].cell); r == m_row_items.cend() || r->item.data() != item)
            m_row_items.insert(sorted[i].cell, RowState{item});
        const bool display_only = sorted[i].display_only;
        const bool moved = canvas_parent ? item->parentItem() != canvas_parent : real_parent(item, target) != nullptr;
        if (!display_only && target && moved) {
            // A child-only object stays under a parent; a cycle is refused
            // by the hierarchy service.
            const bool child_only = !canvas_parent && matrix && matrix->is_child_only_node(item->object_id());
            if (child_only || !hierarchy::reparent_item(item, target, m_view))
                ok = false;
        }
        // A stacked object at its stored place, as every pass of the canvas
        // stacks it; one not stacked yet by its place in the list.
        const NodePtr node = sorted[i].place >= 0 && matrix ? matrix->ids().get_model(known(item).id) : nullptr;
        const double z = node ? item->stacked_z(node->z_index) : double(n - i);
        if (item->zValue() != z)
            item->setZValue(z);
    }
    return ok;
}

bool CanvasSelectionTreeModel::inside_pdf_group(const QStandardItem* cell) const
{
    for (const QStandardItem* c = cell; c; c = c->parent())
        if (c->data(PDF_ROLE).toBool())
            return true;
    return false;
}

QMimeData* CanvasSelectionTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QPointer<CanvasObjectItem>> dragged;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            if (CanvasObjectItem* item = get_element_from_item(itemFromIndex(index)))
                dragged << item;
    // Cells hold no live item (the model maps rows to items), so the rows
    // serialise as they are.
    QMimeData* data = nullptr;
    try {
        data = QStandardItemModel::mimeData(indexes);
    } catch (...) {
        data = nullptr;
    }
    if (!data)
        return nullptr;
    ++m_drag_serial;
    m_drag_token = QByteArray::number(m_drag_serial);
    m_drag_items = dragged;
    m_drag_data = data;
    data->setData(QString::fromLatin1(DRAG_MIME), m_drag_token);
    return data;
}

bool CanvasSelectionTreeModel::is_own_drag(const QMimeData* data) const
{
    return data && m_drag_data && data == m_drag_data.data() &&
        data->data(QString::fromLatin1(DRAG_MIME)) == m_drag_token && !m_drag_token.isEmpty();
}

bool CanvasSelectionTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                               const QModelIndex& parent) const
{
    if (!QStandardItemModel::canDropMimeData(data, action, row, column, parent))
        return false;
    // Only rows this tree dragged: a payload from elsewhere names objects
    // this tree never showed.
    if (!is_own_drag(data))
        return false;
    const QStandardItem* dest = cell_for(parent);
    // Never under one of the dragged rows itself (a cycle).
    for (const QStandardItem* c = parent.isValid() ? dest : nullptr; c; c = c->parent())
        if (CanvasObjectItem* above = get_element_from_item(c))
            for (const auto& dragged : m_drag_items)
                if (dragged == above)
                    return false;
    // A child-only object may not land at the top level.
    MatrixSlideObjects* matrix = context().matrix;
    if (!parent.isValid() && matrix)
        for (const auto& dragged : m_drag_items)
            if (dragged && matrix->is_child_only_node(dragged->object_id()))
                return false;
    if (!parent.isValid() || !inside_pdf_group(dest))
        return true;
    for (const auto& dragged : m_drag_items) {
        if (!dragged)
            continue;
        if (dragged->is_pdf_page() || !hierarchy::is_safe_to_drag_into_pdf(dragged))
            return false;
    }
    return true;
}

bool CanvasSelectionTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                            const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // A drop on the name cell goes under the row's first cell, where children live.
    const QModelIndex host = parent.isValid() ? parent.siblingAtColumn(0) : parent;
    return QStandardItemModel::dropMimeData(data, action, row, column > 0 ? 0 : column, host);
}
