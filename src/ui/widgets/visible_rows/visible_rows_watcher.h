#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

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
    explicit VisibleRowsWatcher(QTreeWidget* tree, int settle_ms = 100, QObject* parent = nullptr);
    ~VisibleRowsWatcher() override;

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
    int m_settle_ms;
    std::optional<QStringList> m_last;
    QTimer m_timer;
    QList<QMetaObject::Connection> m_connections;
};
