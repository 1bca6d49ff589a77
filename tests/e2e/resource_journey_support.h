#pragma once
// Steps of the Resource Manager journeys: showing the panel, reading its
// page total, and finding, reaching and clicking a row of the case files
// tree as a user does.
#include "user_driver.h"

#include "core/registries/dock_facade.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace user {

// The Resource Manager in front, from Window Tools unless it already shows.
inline UIResourceManager* resource_manager(QWidget* window)
{
    return qobject_cast<UIResourceManager*>(show_panel(window, QStringLiteral("Resource Manager")));
}

// The same, hidden first so that the Window Tools entry is what shows it and
// the panel lists its tree on showing again (rows stored behind its back).
inline UIResourceManager* reopen_resource_manager(QWidget* window)
{
    if (DockFacade* docks = dock_facade())
        docks->hide_dock(QStringLiteral("Resource Manager"));
    return resource_manager(window);
}

// The Exhibits folder of the case `project`, where a test files a document
// by hand as a user copying it in would.
inline QString exhibits_folder(const QString& project)
{
    return QFileInfo(project).absoluteDir().filePath(QStringLiteral("Exhibits"));
}

// The Case Files tree of the Resource Manager in front, once it lists the
// open case; null if it never does.
inline ResourceFileExplorer* case_files_tree(QWidget* window)
{
    UIResourceManager* panel = resource_manager(window);
    if (!panel)
        return nullptr;
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    return wait_for([&] { return tree->isVisible() && tree->case_root(); }) ? tree : nullptr;
}

// What the Case Files page's status bar says of the pages, as shown.
inline QString total_pages_text(UIResourceManager* panel)
{
    for (QLabel* label : panel->case_files()->findChildren<QLabel*>(QStringLiteral("RMStatusLabel")))
        if (label->text().startsWith(QStringLiteral("Total Pages")))
            return label->text();
    return {};
}

// The first shown row whose name, or a label of its row widget, is `text`.
inline QTreeWidgetItem* row_named(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if ((*it)->isHidden())
            continue;
        bool shown = (*it)->text(0) == text;
        if (QWidget* row = tree->itemWidget(*it, 0))
            for (QLabel* label : row->findChildren<QLabel*>())
                shown = shown || label->text() == text;
        if (shown)
            return *it;
    }
    return nullptr;
}

// The child of `item` whose name is `text`; null if there is none.
inline QTreeWidgetItem* child_named(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

// The middle of the row on screen; rows are laid out late, so it scrolls
// until the row shows.
inline QPoint point_of(QTreeWidget* tree, QTreeWidgetItem* item)
{
    wait_for([&] {
        tree->scrollToItem(item);
        return tree->viewport()->rect().contains(tree->visualItemRect(item).center());
    });
    return tree->visualItemRect(item).center();
}

inline bool click_tree_row(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* item = row_named(tree, text);
    if (!item)
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point_of(tree, item));
    return true;
}

inline bool double_click_tree_row(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* item = row_named(tree, text);
    if (!item)
        return false;
    const QPoint at = point_of(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    return true;
}

} // namespace user
