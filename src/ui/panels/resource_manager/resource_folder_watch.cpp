/*
 * Keeps the case tree in step with the disk: watches the case folders listed in the tree and
 * refreshes the tree when the entries on disk differ from its rows. A change marks its folder
 * dirty and restarts a settle timer; when that fires, the folder is read on a pool thread and the
 * result is queued back to be compared with the rows. Only a differing set of paths leads to a
 * refresh, which puts back unfolded rows, selection, current row and scroll position. Folding or
 * unfolding a row updates the set of watched folders a turn later.
 */
#include "ui/panels/resource_manager/resource_folder_watch.h"

#include "core/services/resources/resource_file_system.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>

#include <algorithm>
#include <functional>

namespace {

// An empty key stands for "no row": a null item gives one too, so callers can pass a missing child
// or current item unchecked.
QString key_of(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ResourceFileExplorer::KEY_ROLE).toString() : QString();
}

// One spelling per folder, since paths are compared as plain strings: "/case/a/../b/" becomes
// "/case/b". Symbolic links are not resolved.
QString clean(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void walk(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit)
{
    if (!item)
        return;
    visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        walk(item->child(i), visit);
}

// A top-level row has depth 0, its children 1.
int depth_of(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// Walks rows and their model indexes together: an item asked whether it is
// unfolded searches its siblings for its own place, 2 000 times a rebuild.
void collect_folders(const ResourceFileExplorer* tree, QTreeWidgetItem* item, const QModelIndex& index,
                     QHash<QString, QTreeWidgetItem*>& folders)
{
    const int children = item->childCount();
    // A folded folder that was read still has its children, and an empty one shows only by being
    // unfolded. A PDF with page rows passes this test too and is turned away by isDir below; page
    // keys are dropped at the "#" before the disk is asked.
    if (children > 0 || tree->isExpanded(index)) {
        const QString key = key_of(item);
        if (!key.isEmpty() && !key.contains(QLatin1Char('#')) && QFileInfo(key).isDir())
            folders.insert(clean(key), item);
    }
    for (int i = 0; i < children; ++i)
        collect_folders(tree, item->child(i), tree->model()->index(i, 0, index), folders);
}

// The case rows whose folder has been read into the tree: the case folder
// and the folders unfolded (or unfolded once) inside it.
QHash<QString, QTreeWidgetItem*> listed_folders(ResourceFileExplorer* tree)
{
    QHash<QString, QTreeWidgetItem*> folders;
    QTreeWidgetItem* root = tree->case_root();
    if (!root || tree->case_folder().isEmpty())
        return folders;
    // The case root goes in whether or not it is unfolded or has rows. Desktop rows are never
    // walked, so they are not watched.
    folders.insert(clean(tree->case_folder()), root);
    const QModelIndex root_index = tree->model()->index(tree->indexOfTopLevelItem(root), 0);
    for (int i = 0; i < root->childCount(); ++i)
        collect_folders(tree, root->child(i), tree->model()->index(i, 0, root_index), folders);
    return folders;
}

// What the tree shows of a folder: its rows and the edited copies nested
// under them, as cleaned paths.
QSet<QString> shown_entries(QTreeWidgetItem* folder_row, const QString& folder)
{
    QSet<QString> shown;
    for (int i = 0; i < folder_row->childCount(); ++i) {
        QTreeWidgetItem* row = folder_row->child(i);
        for (QTreeWidgetItem* each : {row, row->childCount() > 0 ? row->child(0) : nullptr}) {
            const QString key = key_of(each);
            if (key.isEmpty() || key.contains(QLatin1Char('#')))
                continue;
            const QString path = clean(key);
            // Looking one level down also meets the contents of subfolders. For /case, a copy
            // /case/x2.pdf nested under /case/x.pdf counts, while /case/sub/y.pdf under /case/sub
            // has another parent and does not.
            if (QFileInfo(path).path() == folder)
                shown.insert(path);
        }
    }
    return shown;
}

} // namespace

ResourceFolderWatch::ResourceFolderWatch(ResourceFileExplorer* tree) : QObject(tree), m_tree(tree)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SETTLE_MS);
    connect(&m_settle, &QTimer::timeout, this, &ResourceFolderWatch::check_dirty);
    m_follow.setSingleShot(true);
    m_follow.setInterval(0);
    connect(&m_follow, &QTimer::timeout, this, &ResourceFolderWatch::follow_tree);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ResourceFolderWatch::on_changed);
    // An unfold lists a folder, a fold may be followed by a rebuild: both a turn later.
    connect(tree, &QTreeWidget::itemExpanded, &m_follow, qOverload<>(&QTimer::start));
    connect(tree, &QTreeWidget::itemCollapsed, &m_follow, qOverload<>(&QTimer::start));
}

QStringList ResourceFolderWatch::watched() const { return m_watcher.directories(); }

// Applies only the difference, so folders that stay listed keep their watch undisturbed. A pending
// timer run is stopped because this call does its work. The empty checks avoid Qt's warning about
// empty path lists.
void ResourceFolderWatch::follow_tree()
{
    m_follow.stop();
    const QHash<QString, QTreeWidgetItem*> folders = listed_folders(m_tree);
    QStringList gone;
    for (const QString& each : m_watcher.directories())
        if (!folders.contains(each))
            gone.append(each);
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    const QStringList now = m_watcher.directories();
    QStringList added;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        if (!now.contains(it.key()))
            added.append(it.key());
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void ResourceFolderWatch::on_changed(const QString& folder)
{
    m_dirty.insert(clean(folder));
    // Starting a running timer restarts it, so a burst of changes leads to one check, SETTLE_MS
    // after the last of them.
    m_settle.start();
}

void ResourceFolderWatch::check_dirty()
{
    // Empties m_dirty before the loop; folders reported from here on gather for the next check.
    const QSet<QString> dirty = std::exchange(m_dirty, {});
    for (const QString& folder : dirty) {
        if (m_listing.contains(folder))
            continue;
        m_listing.insert(folder);
        // A folder of many files is read off the GUI thread; the rows are
        // compared on it.
        QPointer<ResourceFolderWatch> self(this);
        // Travels with the listing, so on_listed can tell whether the tree was refreshed while the
        // folder was being read.
        const quint64 generation = m_generation;
        QThreadPool::globalInstance()->start([self, folder, generation] {
            QSet<QString> on_disk;
            for (const case_index::FileEntry& e : resource_file_system::entries_for_dir(folder))
                on_disk.insert(QDir::cleanPath(e.path));
            QMetaObject::invokeMethod(
                self, [self, folder, on_disk, generation] { self->on_listed(folder, on_disk, generation); },
                Qt::QueuedConnection);
        });
    }
}

void ResourceFolderWatch::on_listed(const QString& folder, const QSet<QString>& on_disk, quint64 generation)
{
    m_listing.remove(folder);
    ++m_checks;
    // Two folders read under generation 4: if the first causes a refresh, the generation becomes 5
    // and the second, still carrying 4, is only counted.
    if (generation != m_generation)
        return;
    const QHash<QString, QTreeWidgetItem*> folders = listed_folders(m_tree);
    QTreeWidgetItem* row = folders.value(folder);
    // The folder may have left the tree while it was being read.
    if (!row)
        return;
    // The open case's journals are never shown: their coming and going changes nothing.
    QSet<QString> listable = on_disk;
    listable.removeIf([this](const QString& path) { return m_tree->is_internal(path); });
    // Sets of paths are compared, so order does not matter, and a file rewritten under the same
    // name causes no refresh.
    if (shown_entries(row, folder) == listable)
        return;
    // Raised before the refresh, which makes listings still under way outdated.
    ++m_generation;
    ++m_refreshes;
    refresh_keeping_view(m_tree);
    // The refresh may have changed which folders are listed, so the watch is brought up to date
    // before refreshed() is emitted.
    follow_tree();
    emit refreshed();
}

// Remembers rows by key, not by pointer, because a refresh that rebuilds the tree replaces its
// items. Keys no longer found afterwards are passed over.
void refresh_keeping_view(ResourceFileExplorer* tree)
{
    struct Unfolded
    {
        QString key;
        int depth;
    };
    QList<Unfolded> unfolded;
    QStringList selected;
    QString current = key_of(tree->currentItem());
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), [&](QTreeWidgetItem* item) {
            const QString key = key_of(item);
            if (key.isEmpty())
                return;
            if (item->isExpanded())
                unfolded.append({key, depth_of(item)});
            if (item->isSelected())
                selected.append(key);
        });
    const int scrolled = tree->verticalScrollBar()->value();

    tree->refresh();

    // Parents first: unfolding a folder lists the rows its unfolded children are.
    std::stable_sort(unfolded.begin(), unfolded.end(),
                     [](const Unfolded& a, const Unfolded& b) { return a.depth < b.depth; });
    // After a refresh in place the rows are still unfolded and are skipped here; after a rebuild
    // each one is unfolded again, which lists its contents for the deeper keys that follow.
    for (const Unfolded& each : std::as_const(unfolded))
        if (QTreeWidgetItem* item = tree->find_item_by_path(each.key); item && !item->isExpanded())
            item->setExpanded(true);
    // NoUpdate moves the current row without selecting it; the selection is restored separately
    // below.
    if (!current.isEmpty())
        if (QTreeWidgetItem* item = tree->find_item_by_path(current))
            tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    for (const QString& key : std::as_const(selected))
        if (QTreeWidgetItem* item = tree->find_item_by_path(key))
            item->setSelected(true);
    // The rows are laid out a turn later: the position is set again then.
    tree->verticalScrollBar()->setValue(scrolled);
    // The scroll bar limits a value to its present range, which may still be too short before the
    // layout. With the tree as context, the call is dropped if the tree is destroyed first.
    QTimer::singleShot(0, tree, [tree, scrolled] { tree->verticalScrollBar()->setValue(scrolled); });
}
