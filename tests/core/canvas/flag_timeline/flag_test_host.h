#pragma once

#include "core/canvas/flag_timeline/flag_host.h"
#include "core/canvas/flag_timeline/flag_item.h"
#include "core/canvas/flag_timeline/flag_timeline_object_item.h"
#include "core/engines/flag_timeline/flag_groups.h"

#include <QPainter>

// A stand-in timeline: a family member that hosts flags, with a group set,
// a filter, a fixed date per flag and a count of the layouts it was asked for.
class TestTimeline : public FlagTimeLineObjectItem, public FlagHost
{
    Q_OBJECT
public:
    explicit TestTimeline(CanvasItemOptions options) : FlagTimeLineObjectItem(std::move(options)) {}

    bool is_flag_timeline() const override { return true; }
    QRectF bounding_rect() const override { return QRectF(0, 0, 600, 340); }

    const FlagGroupSet* flag_groups() const override { return &groups; }
    bool is_group_visible(const QString& id) const override { return !hidden.contains(id); }
    std::optional<QDateTime> flag_datetime(const FlagItem&) const override { return moment; }
    void relayout_flags() override { ++layouts; }
    QMetaObject::Connection on_groups_changed(QObject* receiver, std::function<void()> slot) override
    {
        return connect(this, &TestTimeline::groups_changed, receiver, std::move(slot));
    }

    FlagGroupSet groups;
    QStringList hidden;
    std::optional<QDateTime> moment;
    int layouts = 0;

signals:
    void groups_changed();
};
