#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QTreeWidget;

// Reports which rows of a tree are on screen, as the full list of their keys
// (UserRole of the first column) in top-to-bottom order, settle_ms after the
// last scroll, expansion, model change or resize. The walk visits only the
// rows on screen, and nothing is held across the wait.
class VisibleRowsWatcher : public QObject
{
    Q_OBJECT
public:
    // Which keys count; a row whose key it refuses contributes nothing.
    using KeyFilter = std::function<bool(const QString& key)>;

    explicit VisibleRowsWatcher(QTreeWidget* tree, int settle_ms = 100, QObject* parent = nullptr);
    ~VisibleRowsWatcher() override;

    // Asked at each computation, so a key that stops counting drops out.
    void set_key_filter(KeyFilter filter) { m_key_filter = std::move(filter); }

    void schedule();
    void flush();
    QStringList visible_keys() const;
    void detach();
    int settle_ms() const { return m_settle_ms; }

signals:
    void visibleRowsChanged(const QStringList& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();

    QPointer<QTreeWidget> m_tree;
    // Its own guard: as the tree's child the watcher may go after the viewport,
    // while the tree's guard still holds.
    QPointer<QWidget> m_viewport;
    int m_settle_ms;
    std::optional<QStringList> m_last;
    QTimer m_timer;
    QList<QMetaObject::Connection> m_connections;
    KeyFilter m_key_filter;
};
