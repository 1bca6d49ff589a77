/*
 * Turns bursts of scrolls, expansions, model changes and show or resize events on a tree into one
 * signal with the keys of the rows on screen. Each trigger restarts a single-shot timer through
 * schedule(); when it runs out, fire() walks the viewport and emits only if the list differs from
 * the last one reported. flush() takes the same path without the wait, and detach() cuts the
 * triggers, also on destruction.
 */
#include "ui/widgets/visible_rows/visible_rows_watcher.h"

#include "core/diagnostics/logger.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

namespace {
Logger& logger = get_logger(QStringLiteral("ui.widgets.visible_rows"));
}

VisibleRowsWatcher::VisibleRowsWatcher(QTreeWidget* tree, int settle_ms, QObject* parent)
    : QObject(parent ? parent : tree), m_tree(tree), m_settle_ms(std::max(0, settle_ms))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &VisibleRowsWatcher::fire);
    if (!tree)
        return;
    auto again = [this] { schedule(); };
    m_connections << connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, again)
                  << connect(tree, &QTreeWidget::itemExpanded, this, again)
                  << connect(tree, &QTreeWidget::itemCollapsed, this, again);
    if (QAbstractItemModel* model = tree->model())
        m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, again)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, again)
                      << connect(model, &QAbstractItemModel::modelReset, this, again)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, again);
    m_viewport = tree->viewport();
    tree->installEventFilter(this);
    m_viewport->installEventFilter(this);
    schedule();
}

VisibleRowsWatcher::~VisibleRowsWatcher() { detach(); }

// Starting a running timer begins its wait anew: with triggers at 0, 60 and 120 ms and a settle
// time of 100, the report comes at about 220 ms.
void VisibleRowsWatcher::schedule() { m_timer.start(m_settle_ms); }

void VisibleRowsWatcher::flush()
{
    m_timer.stop();
    fire();
}

QStringList VisibleRowsWatcher::visible_keys() const
{
    QStringList keys;
    QTreeWidget* tree = m_tree;
    if (!tree || !tree->isVisible() || tree->viewport()->height() <= 0)
        return keys;
    const QRect viewport = tree->viewport()->rect();
    // An empty tree has no item at the origin, so the loop ends at once with an empty list.
    for (QTreeWidgetItem* row = tree->itemAt(0, 0); row; row = tree->itemBelow(row)) {
        const QRect r = tree->visualItemRect(row);
        if (r.top() >= viewport.height())
            break;
        if (r.intersects(viewport)) {
            const QString key = row->data(0, Qt::UserRole).toString();
            if (!key.isEmpty() && (!m_key_filter || m_key_filter(key)))
                keys << key;
        }
    }
    return keys;
}

void VisibleRowsWatcher::fire()
{
    const QStringList keys = visible_keys();
    // m_last holds nothing before the first report, so the first computation emits even an empty
    // list. A tree that is hidden later reports an empty list once.
    if (m_last && *m_last == keys)
        return;
    m_last = keys;
    logger.debug(QStringLiteral("visible rows: %1").arg(keys.size()));
    emit visibleRowsChanged(keys);
}

void VisibleRowsWatcher::detach()
{
    m_timer.stop();
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (m_tree)
        m_tree->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_tree = nullptr;
    m_viewport = nullptr;
}

bool VisibleRowsWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
