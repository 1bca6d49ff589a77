/*
 * Each slot passes its arguments to the std::function member of the matching name and does nothing
 * while that member is empty, so an owner can fill in just the callbacks it needs. Arguments the
 * callbacks do not take, such as the committed clip ids and the rail's own kind, are dropped here.
 */
#pragma once

// Forwards an adopted lane's or rail's signals, connected by signature, to
// the layer stack with the kind it was adopted for.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class LaneRelay : public QObject
{
    Q_OBJECT

public:
    // Looked up at each signal, so the callbacks may be assigned or replaced after the connections
    // are made.
    std::function<void(qint64, qint64)> marquee_changed;
    std::function<void(qint64, qint64)> marquee_committed;
    std::function<void()> marquee_cleared;
    std::function<void(qint64)> blade_cut;
    std::function<void(Qt::KeyboardModifiers)> rail_pressed;
    std::function<void(const QString&)> rail_renamed;

    using QObject::QObject;

public slots:
    void on_marquee_changed(qint64 lo, qint64 hi)
    {
        if (marquee_changed)
            marquee_changed(lo, hi);
    }
    void on_marquee_committed(qint64 lo, qint64 hi, const QStringList&)
    {
        if (marquee_committed)
            marquee_committed(lo, hi);
    }
    void on_marquee_cleared()
    {
        if (marquee_cleared)
            marquee_cleared();
    }
    void on_blade_cut(qint64 ms)
    {
        if (blade_cut)
            blade_cut(ms);
    }
    void on_rail_pressed(const QString&, Qt::KeyboardModifiers modifiers)
    {
        if (rail_pressed)
            rail_pressed(modifiers);
    }
    void on_rail_renamed(const QString& name)
    {
        if (rail_renamed)
            rail_renamed(name);
    }
};
