#pragma once

// What the layer stack asks of a lane and a rail it adopts. A lane is a
// QWidget that implements AdoptableLane and a rail one that implements
// AdoptableRail; each connects its own signals to the stack's relay.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class LaneRelay;
class QWidget;

// The shared time axis of the timeline's lanes (the viewport adapts to it).
class LaneTimeAxis
{
public:
    virtual ~LaneTimeAxis() = default;
    virtual qint64 total_ms() const = 0;
    virtual double ms_to_x(qint64 ms, int width) const = 0;
    virtual qint64 x_to_ms(double x, int width) const = 0;
};

class AdoptableLane
{
public:
    virtual ~AdoptableLane() = default;
    virtual QWidget* lane_widget() = 0;
    virtual void set_blade(bool armed) = 0;
    // None clears the painted selection.
    virtual void set_selection(std::optional<std::pair<qint64, qint64>> span) = 0;
    virtual bool is_marqueeing() const = 0;
    // Ids of this lane's bands overlapping [in, out), in lane order.
    virtual QStringList clip_ids_within(qint64 in_ms, qint64 out_ms) const = 0;
    // The blade's cuts, and with `marquee` the marquee's span, reach the relay.
    virtual void connect_relay(LaneRelay& relay, bool marquee) = 0;
};

class AdoptableRail
{
public:
    virtual ~AdoptableRail() = default;
    virtual QWidget* rail_widget() = 0;
    virtual void set_name(const QString& name) = 0;
    virtual void set_selected(bool on) = 0;
    // Presses and renames reach the relay.
    virtual void connect_relay(LaneRelay& relay) = 0;
};
