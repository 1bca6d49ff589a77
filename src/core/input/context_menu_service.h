#pragma once

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

class GlobalStageCanvas;

// Where a right click landed: the view, the object under it (empty over
// empty canvas) and the registry's selection at that moment.
struct ClickContext
{
    QPointer<GlobalStageCanvas> view;
    QString hit_object_id;
    QStringList selection_ids;
    QPointF scene_pos;
};

// One entry a menu provider offers for a click.
struct MenuEntry
{
    QString label; // translated when the menu is built
    bool enabled = true;
    // Why a disabled entry cannot be chosen; the menu shows it on hover.
    QString reason;
    QString section;
    // Entries naming the same submenu (translated) are shown inside it.
    QString submenu;
    std::function<void()> action;
    // A menu command id (usage_actions::MENU_COMMANDS) when the choice is counted.
    QString command;
};

// Adds entries for a click; never throws.
using MenuProvider = std::function<QList<MenuEntry>(const ClickContext& click)>;

// The canvas context menu as the mouse router sees it.
class ContextMenuService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Runs the menu for the click (modally).
    virtual void show(const ClickContext& click) = 0;
};
