#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

class FlagGroupSet;
class FlagItem;
class QGraphicsItem;
class QObject;

// What a flag and a legend ask of the timeline they belong to. The timeline
// implements it; the flag and the legend need no more of its class.
class FlagHost
{
public:
    // The case-wide group set the timeline binds; none without one.
    virtual const FlagGroupSet* flag_groups() const = 0;
    // Whether the timeline's group filter shows the group.
    virtual bool is_group_visible(const QString& group_id) const = 0;
    // The date and time of the flag's content x; none when it cannot tell.
    virtual std::optional<QDateTime> flag_datetime(const FlagItem& flag) const = 0;
    // Lays the flags out again (a card grew or shrank by a row).
    virtual void relayout_flags() = 0;
    // Calls `slot` on every change of the group filter or the case's group
    // set, for as long as `receiver` lives.
    virtual QMetaObject::Connection on_groups_changed(QObject* receiver, std::function<void()> slot) = 0;

protected:
    ~FlagHost() = default;
};

// The item as a flag host, or null.
FlagHost* as_flag_host(QGraphicsItem* item);
const FlagHost* as_flag_host(const QGraphicsItem* item);
