#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class HamburgerMenuButton;
class PrintToolButton;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QPushButton;
class SnapshotToolButton;
class ThemeManager;
class UndoManager;

// The row under the window's title bar: the hamburger, the Print and
// Snapshot buttons, the application menus and undo/redo at the right. It
// owns the actions whose keys are global shortcuts and binds them to the
// user's key bindings, rebinding them when the bindings change. Each entry
// calls a service through the context or emits a signal the window connects.
class MenuDockTabs : public QWidget
{
    Q_OBJECT
public:
    // Built after the key-binding registry is loaded, with the main window as
    // parent, so the actions take the user's bindings and act window-wide.
    explicit MenuDockTabs(QWidget* parent = nullptr);

    QMenuBar* menu_bar() const { return m_menu_bar; }
    QMenu* window_tools_menu() const { return m_window_tools; }
    QMenu* settings_menu() const { return m_settings; }
    HamburgerMenuButton* hamburger() const { return m_hamburger; }
    PrintToolButton* print_button() const { return m_print; }
    SnapshotToolButton* snapshot_button() const { return m_snapshot; }
    QPushButton* undo_button() const { return m_undo_button; }
    // The action bound to a shortcut id, or null.
    QAction* action(const QString& shortcut_id) const { return m_bound.value(shortcut_id); }
    // The popup the hamburger opens: every menu of the bar, in bar order.
    QMenu* hamburger_menu() const { return m_hamburger_menu; }

    // An action with the icon at `icon_path`; with a shortcut id its keys are
    // the registry's sequences for that id and follow later rebinding.
    QAction* create_action(const QString& text, const QString& icon_path, const QString& shortcut_id = {},
                           Qt::ShortcutContext context = Qt::WindowShortcut);

    // Undo and Redo follow the stack's can-undo and can-redo from now on.
    void set_undo_manager(UndoManager* manager);
    void undo();
    void redo();
    // Theme check marks, the menu bar or hamburger, and the buttons' tints.
    void set_theme_manager(ThemeManager* manager);
    void apply_theme(const QString& theme);
    // Points the Snapshot button's face at `mode` without storing it.
    void set_snapshot_mode(const QString& mode);
    // Places an action that already exists on the window (Delete) in Edit.
    void adopt_delete_action(QAction* action);
    // Puts the window's action in place of the Edit entry `id` ("edit.copy",
    // "edit.cut", "edit.paste", "edit.send_to_back", "edit.send_to_front"),
    // shown disabled until then. False when there is no such entry left.
    bool adopt_edit_action(const QString& id, QAction* action);
    // Adds a toggle of a panel to Window Tools in its sorted place.
    void toggle_dock(const QString& panel_id);
    void rebuild_recent();
    void show_hamburger_menu();
    // F10: the menus from the keyboard, the first one open and its first
    // entry current (the bar's when it shows, else the hamburger's).
    void open_menus_from_keyboard();
    // Keeps `entry` in Window Tools' closing group (layouts, palettes,
    // themes), below what other areas add later.
    void keep_at_end(QAction* entry);
    static QString about_text();

signals:
    void switch_case_requested(const QString& project_path);
    void start_screen_requested();
    void surface_requested(const QString& surface_id);
    // File > Print: what is selected (files in the Resource Manager) or on the canvas.
    void printRequested();
    // The top bar's Print button, "Print what is on the canvas": the canvas only.
    void print_canvas_requested();
    void snapshotRequested(const QString& mode);
    void snapshotSettingsRequested();
    void snapshotFolderRequested();
    // File, Save As with the file the user chose (not yet checked).
    void save_as_requested(const QString& chosen_path);
    // Settings, Preferences: the window opens its preferences.
    void preferences_requested();

private:
    QStringList sequences_for(const QString& shortcut_id) const;
    void apply_sequences(const QString& shortcut_id);
    UndoManager* undo_target() const;
    void build_file_menu();
    void build_edit_menu();
    void build_settings_menu();
    void new_case();
    void open_case();

    QMenuBar* m_menu_bar = nullptr;
    QMenu* m_file = nullptr;
    QMenu* m_recent = nullptr;
    QMenu* m_edit = nullptr;
    QMenu* m_window_tools = nullptr;
    QMenu* m_settings = nullptr;
    QMenu* m_hamburger_menu = nullptr;
    QAction* m_delete_slot = nullptr;
    HamburgerMenuButton* m_hamburger = nullptr;
    PrintToolButton* m_print = nullptr;
    SnapshotToolButton* m_snapshot = nullptr;
    QPushButton* m_undo_button = nullptr;
    QPushButton* m_redo_button = nullptr;
    QWidget* m_strip = nullptr;
    bool m_light_strip = false;
    QActionGroup* m_themes = nullptr;
    QList<QPointer<QAction>> m_tail;
    QList<QPointer<QAction>> m_theme_tail;
    QHash<QString, QPointer<QAction>> m_bound;
    QPointer<UndoManager> m_undo_manager;
    QPointer<ThemeManager> m_theme_manager;
    QString m_applied_theme;
};
