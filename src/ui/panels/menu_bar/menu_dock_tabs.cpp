#include "ui/panels/menu_bar/menu_dock_tabs.h"

#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include <algorithm>

MenuDockTabs::MenuDockTabs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("menu_dock_tabs"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_menu_bar = new QMenuBar(this);
    m_menu_bar->setObjectName(QStringLiteral("menu_bar"));
    // Inside the row, not the platform's global menu: the row is the bar.
    m_menu_bar->setNativeMenuBar(false);
    row->addWidget(m_menu_bar);
    row->addStretch(1);
    setMaximumHeight(std::max(m_menu_bar->sizeHint().height(), 34));

    m_window_tools = m_menu_bar->addMenu(qh::tr("Window Tools"));
    m_window_tools->setObjectName(QStringLiteral("menu_window_tools"));
    QAction* start = m_window_tools->addAction(qh::tr("Start Screen"));
    start->setObjectName(QStringLiteral("action_start_screen"));
    connect(start, &QAction::triggered, this, &MenuDockTabs::start_screen_requested);

    QAction* undo_action = create_action(qh::tr("Undo"), QStringLiteral("icons/undo.png"), QStringLiteral("edit.undo"));
    connect(undo_action, &QAction::triggered, this, &MenuDockTabs::undo);
    QAction* redo_action = create_action(qh::tr("Redo"), QStringLiteral("icons/redo.png"), QStringLiteral("edit.redo"));
    connect(redo_action, &QAction::triggered, this, &MenuDockTabs::redo);

    if (KeybindingRegistry* keys = context().keybinding_registry.data()) {
        connect(keys, &KeybindingRegistry::binding_changed, this, &MenuDockTabs::apply_sequences);
        connect(keys, &KeybindingRegistry::bindings_reloaded, this, [this] {
            for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
                apply_sequences(it.key());
        });
    }
}

QStringList MenuDockTabs::sequences_for(const QString& shortcut_id) const
{
    if (auto* keys = context().keybinding_registry.data())
        return keys->sequences_for(shortcut_id);
    QStringList found;
    if (const ShortcutDef* def = shortcuts::by_id(shortcut_id)) {
        found << def->default_seq;
        found << def->fixed_alternates;
    }
    return found;
}

void MenuDockTabs::apply_sequences(const QString& shortcut_id)
{
    QAction* bound = m_bound.value(shortcut_id);
    if (!bound)
        return;
    QList<QKeySequence> keys;
    for (const QString& text : sequences_for(shortcut_id))
        if (!text.isEmpty())
            keys << QKeySequence(text, QKeySequence::PortableText);
    bound->setShortcuts(keys);
}

QAction* MenuDockTabs::create_action(const QString& text, const QString& icon_path, const QString& shortcut_id)
{
    QIcon icon(icon_path);
    if (icon.isNull() && icon_path.contains(QLatin1String("undo"), Qt::CaseInsensitive))
        icon = QIcon::fromTheme(QStringLiteral("edit-undo"));
    else if (icon.isNull() && icon_path.contains(QLatin1String("redo"), Qt::CaseInsensitive))
        icon = QIcon::fromTheme(QStringLiteral("edit-redo"));
    auto* created = new QAction(icon, text, this);
    if (shortcut_id.isEmpty())
        return created;
    created->setObjectName(QStringLiteral("action_") + shortcut_id);
    created->setShortcutContext(Qt::WindowShortcut);
    m_bound.insert(shortcut_id, created);
    apply_sequences(shortcut_id);
    // On the window, so the keys work while no menu shows the action.
    QWidget* top = window();
    (top && top != this ? top : static_cast<QWidget*>(this))->addAction(created);
    return created;
}

void MenuDockTabs::set_undo_manager(UndoManager* manager)
{
    if (m_undo_manager)
        disconnect(m_undo_manager, nullptr, this, nullptr);
    m_undo_manager = manager;
    QAction* undo_action = action(QStringLiteral("edit.undo"));
    QAction* redo_action = action(QStringLiteral("edit.redo"));
    if (!manager)
        return;
    connect(manager, &UndoManager::can_undo_changed, this, [undo_action](bool can) {
        if (undo_action)
            undo_action->setEnabled(can);
    });
    connect(manager, &UndoManager::can_redo_changed, this, [redo_action](bool can) {
        if (redo_action)
            redo_action->setEnabled(can);
    });
    if (undo_action)
        undo_action->setEnabled(manager->stack()->canUndo());
    if (redo_action)
        redo_action->setEnabled(manager->stack()->canRedo());
}

UndoManager* MenuDockTabs::undo_target() const
{
    return context().undo_manager ? context().undo_manager.data() : m_undo_manager.data();
}

void MenuDockTabs::undo()
{
    if (UndoManager* manager = undo_target())
        manager->undo();
}

void MenuDockTabs::redo()
{
    if (UndoManager* manager = undo_target())
        manager->redo();
}
