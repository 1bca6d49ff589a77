#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class ResourceFileExplorer;

// Keeps the Resource Manager's case rows in step with the disk: the case
// folder and every folder of it listed in the tree are watched, and when
// one of them settles with other entries than its rows show (a file copied
// in or removed outside the program) the tree is refreshed with the user's
// unfolded rows, selection and scroll position kept.
class ResourceFolderWatch : public QObject
{
    Q_OBJECT

public:
    // Changes closer together than this are taken as one.
    static constexpr int SETTLE_MS = 300;

    explicit ResourceFolderWatch(ResourceFileExplorer* tree);

    // The folders watched now, cleaned absolute paths.
    QStringList watched() const;
    // Watches the case folders the tree lists now; called after each build
    // and unfold.
    void follow_tree();
    // Listings compared with the rows after a change, and refreshes they led to.
    int checks() const { return m_checks; }
    int refreshes() const { return m_refreshes; }

signals:
    // The tree was refreshed after a change on disk.
    void refreshed();

private:
    void on_changed(const QString& folder);
    void check_dirty();
    void on_listed(const QString& folder, const QSet<QString>& on_disk, quint64 generation);

    ResourceFileExplorer* m_tree;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_follow;
    QSet<QString> m_dirty;
    QSet<QString> m_listing; // folders being listed off the GUI thread
    quint64 m_generation = 0; // bumped by each refresh; older listings are dropped
    int m_checks = 0;
    int m_refreshes = 0;
};

// Refreshes the tree and unfolds, selects and scrolls it back to where the
// user had it, as far as the rows are still there.
void refresh_keeping_view(ResourceFileExplorer* tree);
