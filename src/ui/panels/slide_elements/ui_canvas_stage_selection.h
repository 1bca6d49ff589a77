#pragma once

#include "core/modes/app_mode.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include <QSet>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class CanvasObjectItem;
class CaseDocument;
class MatrixSlideObjects;
class FocusModeSelectionPanelHeader;
class PresentationManager;
#include <QGraphicsView>
class QLabel;
class QPushButton;
class QStandardItem;
#include <QHeaderView>
#include <QTreeView>
#include "core/selection/selection_manager.h"
class SelectionTreeDelegate;
#include "core/presentation/slide_model.h"
class UndoManager;

// The Slide Elements tree: a change of which object a row stands for, with
// its cells as they were, repaints nothing.
class SlideElementsTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit SlideElementsTreeView(QWidget* parent = nullptr);

protected:
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles = QList<int>()) override;
};

// Keeps the tree and the canvas selection in step, keeps the rows the user
// folded folded (and every other row unfolded) however the rows change or
// the slide is switched, asks for a name typed in the tree as one undo step
// and for a click on an eye.
class SelectionTreeManager : public QObject
{
    Q_OBJECT
public:
    SelectionTreeManager(QTreeView* tree, QObject* parent = nullptr);

    CanvasSelectionTreeModel* model() const { return m_model; }
    QTreeView* tree() const { return m_tree; }
    void set_model_collaborators(const CanvasSelectionTreeModel::Collaborators& collaborators);
    void set_selection_manager(SelectionManager* manager);
    void set_view(QGraphicsView* view);
    // Where a rename typed in the tree becomes a step; none: not renamed.
    void set_undo_manager(UndoManager* undo);
    // Whether the user folded the object's row.
    bool is_folded(const QString& object_id) const { return m_folded.contains(object_id); }

private:
    void unfold(const QModelIndex& parent, int first, int last);
    // Every row as the user left its object: folded or open.
    void refold(const QModelIndex& parent);
    void apply_canvas_selection(const QList<CanvasObjectItem*>& items);
    void on_tree_selection_changed();
    void on_clicked(const QModelIndex& index);

    QTreeView* m_tree;
    CanvasSelectionTreeModel* m_model;
    SelectionTreeDelegate* m_delegate;
    QPointer<SelectionManager> m_selection_manager;
    QPointer<UndoManager> m_undo;
    QPointer<MatrixSlideObjects> m_registry;
    // Whom a name typed in a row is asked of.
    QPointer<CaseDocument> m_document;
    QSet<QString> m_folded;
    bool m_lock = false;
    bool m_unfolding = false;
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
    // The slide's name in the title follows this document's active slide.
    void set_document(CaseDocument* document);

private:
    void on_active_slide_changed(const SlidePtr& slide);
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
};

void register_canvas_stage_selection();
