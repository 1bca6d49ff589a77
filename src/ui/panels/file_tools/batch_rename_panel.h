#pragma once

#include "core/engines/file_tools/rename_actions.h"
#include "ui/widgets/accordion/accordion_widget.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class TaskRegistry;
class ToggleSliderSwitch;

// One action's editor: a collapsible section whose title bar drags it to
// another place in the stack, with a delete button, over its fields.
class RenameActionAccordion : public AccordionWidget
{
    Q_OBJECT
public:
    RenameActionAccordion(const QString& id, const QString& title, QWidget* parent = nullptr);
    QString id() const { return m_id; }
    // A new action from the current values each time; none for an unknown id.
    std::shared_ptr<file_tools::RenameAction> get_action() const;
    // The editor's control for `label` ("Find:", "Mode:", ...), for tests.
    QWidget* control(const QString& label) const;

signals:
    void changed();
    void remove_requested(RenameActionAccordion* editor);

private:
    QWidget* add_field(QLayout* row, const QString& label, QWidget* control);

    QString m_id;
    QList<QPair<QString, QWidget*>> m_controls;
};

// The list the editors sit in: takes only an editor dragged from this
// process, marks the gap it would drop into, and hands the new place on.
class DraggableAccordionContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SPACING = 10;

    explicit DraggableAccordionContainer(QWidget* parent = nullptr);
    // The editors in list order, for the gap and index rules.
    std::function<QList<QWidget*>()> editors;
    // The index a drop at `y` gives among `candidates` (the list without
    // the dragged editor): the number before the first whose centre is below.
    static int drop_index(const QList<QWidget*>& candidates, int y);
    QFrame* indicator() const { return m_indicator; }

signals:
    void reorder_requested(RenameActionAccordion* editor, int new_index);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QList<QWidget*> candidates_without(const QWidget* dragged) const;
    QFrame* m_indicator = nullptr;
};

// The Batch Rename page: a stack of actions, a live preview, Rename as one
// undo step.
class UIBatchRename : public QWidget
{
    Q_OBJECT
public:
    // Non-empty when renaming `path` must be refused (the case refers to it).
    using ReferenceGuard = std::function<QString(const QString& path)>;

    explicit UIBatchRename(QWidget* parent = nullptr);
    void set_files(const QStringList& files);
    const QStringList& target_files() const { return m_files; }
    void set_reference_guard(ReferenceGuard guard) { m_guard = std::move(guard); }
    // Told of each file renamed, by its path.
    void set_task_registry(TaskRegistry* tasks);

    RenameActionAccordion* add_action(const QString& id);
    void remove_action(RenameActionAccordion* editor);
    void reorder_accordion(RenameActionAccordion* editor, int new_index);
    void update_preview();
    void run_rename();
    void update_files_callback(const QStringList& files);

    QTableWidget* preview_table() const { return m_preview; }
    QPushButton* rename_button() const { return m_run; }
    const QList<RenameActionAccordion*>& accordions() const { return m_accordions; }

signals:
    void renamed(const QStringList& paths);

private:
    file_tools::RenameActions build_stack() const;
    void relayout();

    QStringList m_files;
    QList<RenameActionAccordion*> m_accordions;
    ReferenceGuard m_guard;
    QPointer<TaskRegistry> m_tasks;
    QComboBox* m_types = nullptr;
    ToggleSliderSwitch* m_case = nullptr;
    QPushButton* m_run = nullptr;
    DraggableAccordionContainer* m_container = nullptr;
    QVBoxLayout* m_list = nullptr;
    QTableWidget* m_preview = nullptr;
};
