#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CanvasObjectItem;
#include <QGraphicsView>
class QMimeData;
#include "core/canvas/identity/id_registry.h"
#include "core/models/object_node.h"
#include "core/selection/selection_manager.h"

// The rows of the Slide Elements tree: one per canvas object of the active
// slide, children under their parent's row, an eye cell and a name cell. A
// view of the canvas, never a store: every sync starts from the live items
// and changes only the rows that differ (a slide of thousands is listed over
// several steps), and every edit (visibility, parent, stacking) goes to the
// item and the registry at once.
class CanvasSelectionTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int ID_ROLE = Qt::UserRole;
    static constexpr int PDF_ROLE = Qt::UserRole + 2;
    // Rows shown away from their canvas parent (the focused object at the
    // top level, a callout's portal rows): their parent is never written.
    static constexpr int DISPLAY_ONLY_ROLE = Qt::UserRole + 3;
    static constexpr char DRAG_MIME[] = "application/x-quillharbor-drag-token";

    explicit CanvasSelectionTreeModel(QObject* parent = nullptr);

    // The whole sync at once.
    void sync_with_items(const QList<CanvasObjectItem*>& items);
    // A sync in steps: begin_sync takes the objects; each sync_step works for
    // about `budget_ms`: it reads the objects not read before, then drops the
    // rows of objects gone or moved and renames the rest, then adds missing
    // rows and, once none is missing, puts the rows in order and returns
    // true. A new begin_sync replaces a sync under way.
    void begin_sync(const QList<CanvasObjectItem*>& items);
    bool sync_step(int budget_ms);
    bool sync_pending() const { return m_plan_pending; }
    // Parent rows made by the last sync (rows the view should open).
    QList<QPersistentModelIndex> take_new_parents();
    bool refresh_item_name(const QString& object_id);
    bool handle_visibility_click(QStandardItem* cell);
    std::pair<bool, std::optional<QModelIndex>> handle_move_deferred(const QModelIndex& source_parent,
                                                                     const QModelIndex& destination = {});
    // False when a re-parent of this level was refused (the tree then no
    // longer matches the canvas).
    bool sync_parent_children(QStandardItem* parent_cell, CanvasObjectItem* canvas_parent);

    CanvasObjectItem* get_element_from_item(const QStandardItem* cell) const;
    QStandardItem* get_item_by_object_id(const QString& object_id) const;
    QStandardItem* get_item_by_data(const CanvasObjectItem* item) const;
    QStandardItem* add_element(const QString& name, CanvasObjectItem* item, QStandardItem* parent = nullptr,
                               bool display_only = false);
    // `stored`: the stored name first, else only what the item itself knows.
    static QString get_item_name(const CanvasObjectItem* item, bool stored = true);
    static void update_visibility_icon(QStandardItem* cell, bool visible);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void set_view(QGraphicsView* view) { m_view = view; }
    void set_selection_manager(SelectionManager* manager) { m_selection_manager = manager; }
    void set_focus_filter(QObject* item) { m_focus_filter = item; }
    bool sync_lock() const { return m_sync_lock; }
    // Names and internal flags are read from the case once per object and
    // kept; a write to the object (or another case) drops them.
    void forget(const QString& object_id);
    void forget_all();

private:
    struct Planned
    {
        QPointer<CanvasObjectItem> item;
        const CanvasObjectItem* parent; // none for a top-level row
        bool display_only;
    };
    void plan(const QList<CanvasObjectItem*>& items);
    void plan_subtree(CanvasObjectItem* item, const CanvasObjectItem* parent, const QSet<const QGraphicsItem*>& valid,
                      bool display_only);
    void drop_rows(QStandardItem* host, QList<int> rows);
    void forget_subtree(QStandardItem* cell);
    void order_children();
    void move_row(QStandardItem* host, int from, int to);
    QStandardItem* cell_for(const QModelIndex& index) const;
    bool inside_pdf_group(const QStandardItem* cell) const;
    bool is_own_drag(const QMimeData* data) const;
    QStandardItem* find_name_cell(const std::function<bool(const QStandardItem*)>& match) const;

    void describe(const CanvasObjectItem* item);
    // The names of every object of the sync not described yet, in one read.
    void read_name_rows(qsizetype from);
    void describe_from(const CanvasObjectItem* item, const StoredName& stored);
    // The row's name from the stored object, or the item's own.
    void remember_name(const CanvasObjectItem* item, const NodePtr& node);
    QString cached_name(const CanvasObjectItem* item);
    bool cached_internal(const CanvasObjectItem* item);
    int cached_tier(const CanvasObjectItem* item);

    // What a sync asks of each object, held by the object's address so a
    // sync of known objects hashes no ids. An entry counts only while its
    // object is alive and still has the id it was taken under (checked once
    // a sync); forget() drops it with the id's names.
    struct Known
    {
        QPointer<CanvasObjectItem> alive;
        QString id;
        QString name;
        quint64 checked = 0; // the sync that last checked it
        int tier = -1;
        std::optional<bool> internal;
        std::optional<bool> renamable;
        bool named = false;
    };
    Known& known(const CanvasObjectItem* item);
    bool known_internal(const CanvasObjectItem* item);
    int known_tier(const CanvasObjectItem* item);
    QString known_name(const CanvasObjectItem* item);
    bool known_renamable(const CanvasObjectItem* item);

    // A row as the sync last wrote it, so a sync compares against what it
    // wrote instead of reading cells. Any write to the row's cells from
    // elsewhere (an edit, a click on the eye, a drag) clears `trusted` and
    // the next sync reads the cells once.
    struct RowState
    {
        RowState() = default;
        explicit RowState(CanvasObjectItem* object) : item(object) {}
        QPointer<CanvasObjectItem> item;
        QString id;
        QString name;
        std::optional<bool> visible;
        bool display_only = false;
        bool editable = false;
        bool trusted = false;
    };
    void read_cells(QStandardItem* host, int row, RowState& state) const;

    // The cells a row is copied from (never in the model).
    struct Prototypes
    {
        QStandardItem* eye_shown = nullptr;
        QStandardItem* eye_hidden = nullptr;
        QStandardItem* eye_bare = nullptr; // no eye: a row under a page
        QStandardItem* label = nullptr;
        QStandardItem* label_editable = nullptr;
    };
    const Prototypes& prototypes();
    Prototypes m_prototypes;
    std::vector<std::unique_ptr<QStandardItem>> m_prototype_cells;

    // Both ways between an object and the first cell of its row.
    QHash<const CanvasObjectItem*, QStandardItem*> m_element_to_tree_item;
    QHash<const QStandardItem*, RowState> m_row_items;
    QHash<const CanvasObjectItem*, Known> m_known;
    QMultiHash<QString, const CanvasObjectItem*> m_known_ids;
    quint64 m_sync_serial = 1;
    bool m_own_write = false;
    // The stack order last read and each id's place in it, kept while the
    // stack is the same list.
    QStringList m_stack;
    QHash<QString, int> m_stack_place;
    // The rows the sync under way should end with, parents before children.
    QList<QPointer<CanvasObjectItem>> m_incoming;
    qsizetype m_described = 0;
    bool m_name_rows_read = false;
    // Planned, and the rows ordered, in the next step (a large listing).
    bool m_planning_next = false;
    bool m_ordering_next = false;
    // Where in the incoming list the last read of names stopped.
    qsizetype m_name_rows_end = 0;
    bool m_planned = false;
    QList<Planned> m_plan;
    qsizetype m_plan_next = 0;
    bool m_plan_pending = false;
    bool m_listed_focus = false;
    bool m_moving_rows = false;
    QList<QPersistentModelIndex> m_new_parents;
    QHash<QString, QString> m_names;
    QHash<QString, bool> m_internal;
    QHash<QString, int> m_tiers;
    // Rows of that one read, each taken when its object is described.
    QHash<QString, StoredName> m_name_rows;
    bool m_sync_lock = false;
    QPointer<QGraphicsView> m_view;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<QObject> m_focus_filter;
    mutable quint64 m_drag_serial = 0;
    mutable QByteArray m_drag_token;
    mutable QList<QPointer<CanvasObjectItem>> m_drag_items;
    mutable QPointer<QMimeData> m_drag_data;
};
