#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;
class UndoManager;

// The row under the window's title bar: the application menus. It owns the
// actions whose keys are global shortcuts and binds them to the user's key
// bindings, rebinding them when the bindings change. Each entry calls a
// service through the context or emits a signal the main window connects.
// For now it carries the Window Tools menu's "Start Screen" entry and the
// Undo and Redo actions (bound, in no menu); the other menus come later.
class MenuDockTabs : public QWidget
{
    Q_OBJECT
public:
    // Built after the key-binding registry is loaded, with the main window as
    // parent, so the actions take the user's bindings and act window-wide.
    explicit MenuDockTabs(QWidget* parent = nullptr);

    QMenuBar* menu_bar() const { return m_menu_bar; }
    QMenu* window_tools_menu() const { return m_window_tools; }
    // The action bound to a shortcut id, or null.
    QAction* action(const QString& shortcut_id) const { return m_bound.value(shortcut_id); }

    // An action with the icon at `icon_path`; with a shortcut id its keys are
    // the registry's sequences for that id and follow later rebinding.
    QAction* create_action(const QString& text, const QString& icon_path, const QString& shortcut_id = {});

    // Undo and Redo follow the stack's can-undo and can-redo from now on.
    void set_undo_manager(UndoManager* manager);
    void undo();
    void redo();

signals:
    void start_screen_requested();

private:
    QStringList sequences_for(const QString& shortcut_id) const;
    void apply_sequences(const QString& shortcut_id);
    UndoManager* undo_target() const;

    QMenuBar* m_menu_bar = nullptr;
    QMenu* m_window_tools = nullptr;
    QHash<QString, QPointer<QAction>> m_bound;
    QPointer<UndoManager> m_undo_manager;
};
