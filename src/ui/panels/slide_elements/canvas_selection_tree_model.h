#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>

#include <functional>
#include <optional>
#include <utility>

class CanvasObjectItem;
#include <QGraphicsView>
class QMimeData;
#include "core/selection/selection_manager.h"

// The rows of the Slide Elements tree: one per canvas object of the active
// slide, children under their parent's row, an eye cell and a name cell. A
// view of the canvas, never a store: every rebuild starts from the live
// items, and every edit (visibility, parent, stacking) goes to the item and
// the registry at once.
class CanvasSelectionTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int ID_ROLE = Qt::UserRole;
    static constexpr int ITEM_ROLE = Qt::UserRole + 1;
    static constexpr int PDF_ROLE = Qt::UserRole + 2;
    // Rows shown away from their canvas parent (the focused object at the
    // top level, a callout's portal rows): their parent is never written.
    static constexpr int DISPLAY_ONLY_ROLE = Qt::UserRole + 3;
    static constexpr char DRAG_MIME[] = "application/x-quillharbor-drag-token";

    explicit CanvasSelectionTreeModel(QObject* parent = nullptr);

    void sync_with_items(const QList<CanvasObjectItem*>& items);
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
    static QString get_item_name(const CanvasObjectItem* item);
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
    QByteArray last_drag_token() const { return m_drag_token; }

private:
    void add_with_subtree(CanvasObjectItem* item, QStandardItem* parent, const QSet<const QGraphicsItem*>& valid,
                          bool display_only);
    QStandardItem* cell_for(const QModelIndex& index) const;
    bool inside_pdf_group(const QStandardItem* cell) const;
    bool is_own_drag(const QMimeData* data) const;
    QStandardItem* find_name_cell(const std::function<bool(const QStandardItem*)>& match) const;

    QString cached_name(const CanvasObjectItem* item);
    bool cached_internal(const CanvasObjectItem* item);
    int cached_tier(const CanvasObjectItem* item);

    QHash<const CanvasObjectItem*, QStandardItem*> m_element_to_tree_item;
    // The live item of each row while a rebuild runs (items cannot go away
    // inside it); empty otherwise.
    QHash<const QStandardItem*, CanvasObjectItem*> m_built_rows;
    bool m_building = false;
    QHash<QString, QString> m_names;
    QHash<QString, bool> m_internal;
    QHash<QString, int> m_tiers;
    bool m_sync_lock = false;
    QPointer<QGraphicsView> m_view;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<QObject> m_focus_filter;
    mutable quint64 m_drag_serial = 0;
    mutable QByteArray m_drag_token;
    mutable QList<QPointer<CanvasObjectItem>> m_drag_items;
    mutable QPointer<QMimeData> m_drag_data;
};
