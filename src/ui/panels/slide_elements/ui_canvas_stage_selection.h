#pragma once

#include "core/modes/app_mode.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class CanvasObjectItem;
class CaseDocument;
class CanvasSelectionTreeModel;
class FocusModeSelectionPanelHeader;
class PresentationManager;
#include <QGraphicsView>
class QLabel;
class QPushButton;
class QStandardItem;
class QTreeView;
#include "core/selection/selection_manager.h"
class SelectionTreeDelegate;
class SlideModel;
class UndoManager;

// Keeps the tree, the canvas selection and the registry in step: updates
// the rows in place on item and hierarchy changes (in steps for a large
// slide), turns a typed name into one undo step, and makes the canvas follow
// rows moved by a drag.
class SelectionTreeManager : public QObject
{
    Q_OBJECT
public:
    SelectionTreeManager(QTreeView* tree, QObject* parent = nullptr);

    CanvasSelectionTreeModel* model() const { return m_model; }
    QTreeView* tree() const { return m_tree; }
    void set_selection_manager(SelectionManager* manager);
    void set_view(QGraphicsView* view);
    // Where a rename typed in the tree becomes a step; none: not renamed.
    void set_undo_manager(UndoManager* undo);
    void rebuild();
    void set_focus_filter(QObject* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_items_changed();
    void queue_sync(int delay_ms);
    void list_step();
    void apply_canvas_selection(const QList<CanvasObjectItem*>& items);
    void on_tree_selection_changed();
    void on_metadata_changed(const QString& object_id, const QVariantMap& sections);
    void on_item_changed(QStandardItem* cell);
    void on_rows_moved(const QModelIndex& parent);
    void on_clicked(const QModelIndex& index);

    QTreeView* m_tree;
    CanvasSelectionTreeModel* m_model;
    SelectionTreeDelegate* m_delegate;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<QGraphicsView> m_view;
    QPointer<UndoManager> m_undo;
    bool m_lock = false;
    int m_moves_pending = 0;
    bool m_sync_queued = false;
    bool m_stale = false;
    // The next listing step. A timer, not a queued call: queued calls run
    // back to back in one pass over the posted events, so a listing of
    // thousands held the event loop as one stall however it was sliced.
    QTimer m_step_timer;
};

// The "Canvas Stage Selection" panel, shown as Slide Elements: the tree of
// the active slide's objects under a focus-mode header.
class UICanvasStageSelection : public QWidget
{
    Q_OBJECT
public:
    explicit UICanvasStageSelection(QWidget* parent = nullptr);

    SelectionTreeManager* tree_manager() const { return m_manager; }
    QTreeView* tree_view() const { return m_tree; }
    void set_presentation_manager(PresentationManager* manager);
    // The list follows this document's active slide.
    void set_document(CaseDocument* document);

private:
    void on_active_slide_changed(const std::shared_ptr<SlideModel>& slide);
    void on_mode_changed(ApplicationMode mode);
    // The focus mode and its item are set in either order: each handler
    // shows what is known once both are.
    void on_focus_item_changed(QObject* item);
    void show_focused(QObject* focused);
    void on_exit_requested();

    QTreeView* m_tree;
    SelectionTreeManager* m_manager;
    FocusModeSelectionPanelHeader* m_focus_header;
    QPointer<PresentationManager> m_presentation_manager;
    QPointer<CaseDocument> m_document;
    // The slide to follow once the event loop has turned (painted the switch).
    std::shared_ptr<SlideModel> m_next_slide;
    QTimer m_follow_timer;
};

void register_canvas_stage_selection();
