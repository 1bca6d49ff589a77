#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <QAbstractAnimation>

// Register of running property animations, so that closing a case or the
// application can stop every animation still in flight before the objects
// they animate go away. The shell builds one; whoever starts an animation
// is handed it.
class AnimationManager : public QObject
{
    Q_OBJECT
public:
    explicit AnimationManager(QObject* parent = nullptr) : QObject(parent) {}

    // Adds the animation; it leaves the register when it finishes or is
    // destroyed. ("register" is a reserved word in C++.)
    void register_animation(QAbstractAnimation* animation);
    // For code that stops an animation itself before it could finish.
    void unregister(QAbstractAnimation* animation);
    // Stops every registered animation where it is and empties the register.
    // Stopping is not finishing: no completion callback runs.
    void stop_all();

    bool contains(QAbstractAnimation* animation) const;
    int count() const;

private slots:
    void on_finished();
    void on_destroyed(QObject* object);

private:
    // Keyed by address so a destroyed animation can be removed without
    // touching it.
    QHash<QObject*, QPointer<QAbstractAnimation>> m_animations;
    mutable QMutex m_lock;
};
