#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// One slide's stacking order, back to front, with a set of its entries so
// that a membership test does not scan the order.
struct ZStack
{
    QStringList order;
    QSet<QString> members;

    bool contains(const QString& id) const { return members.contains(id); }
    qsizetype removeAll(const QString& id) { return members.remove(id) ? order.removeAll(id) : 0; }
    void clear()
    {
        order.clear();
        members.clear();
    }
};
