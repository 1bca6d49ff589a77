#pragma once

// What the layer stack asks of a lane and a rail it adopts. A lane is a
// QWidget that implements AdoptableLane and declares the signals
//   marquee_changed(qint64 lo, qint64 hi)
//   marquee_committed(qint64 lo, qint64 hi, QStringList ids)
//   marquee_cleared()
//   blade_cut(qint64 ms)
// and a rail is a QWidget that implements AdoptableRail and declares
//   pressed(QString kind, Qt::KeyboardModifiers modifiers)
//   renamed(QString name)
// The stack connects them by these signatures.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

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
};

class AdoptableRail
{
public:
    virtual ~AdoptableRail() = default;
    virtual QWidget* rail_widget() = 0;
    virtual void set_name(const QString& name) = 0;
    virtual void set_selected(bool on) = 0;
};
