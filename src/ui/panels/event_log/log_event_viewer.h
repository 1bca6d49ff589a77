#pragma once

#include <QPointer>
#include <QWidget>

class QUndoStack;
class QUndoView;
class QVBoxLayout;

// The "Log Event Viewer" panel: the history of the one undo stack, one row
// per step, shown only while a case is open. Choosing a row steps the stack
// there.
class LogEventViewer : public QWidget
{
    Q_OBJECT
public:
    explicit LogEventViewer(QWidget* parent = nullptr);

    void set_undo_stack(QUndoStack* stack);
    QUndoView* undo_view() const { return m_undo_view; }
    // The view is visible exactly while the database manager has a case open.
    void update_visibility();

private:
    QVBoxLayout* m_layout;
    QUndoView* m_undo_view;
};

// Registers the panel class with the catalogue.
void register_log_event_viewer();
