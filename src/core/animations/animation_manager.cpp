#include "core/animations/animation_manager.h"

#include "core/diagnostics/logger.h"

#include <QMutexLocker>
#include <QPointer>
#include <QSignalBlocker>

namespace {
// One logger per file; a function, since a variable named log would clash with ::log.
Logger& log()
{
    static Logger& logger = get_logger(QStringLiteral("core.animations.animation_manager"));
    return logger;
}
} // namespace

void AnimationManager::register_animation(QAbstractAnimation* animation)
{
    if (!animation)
        return;
    {
        QMutexLocker locker(&m_lock);
        m_animations.insert(animation, animation);
    }
    connect(animation, &QAbstractAnimation::finished, this, &AnimationManager::on_finished, Qt::UniqueConnection);
    connect(animation, &QObject::destroyed, this, &AnimationManager::on_destroyed, Qt::UniqueConnection);
}

void AnimationManager::unregister(QAbstractAnimation* animation)
{
    QMutexLocker locker(&m_lock);
    m_animations.remove(static_cast<QObject*>(animation));
}

void AnimationManager::stop_all()
{
    QList<QPointer<QAbstractAnimation>> running;
    {
        QMutexLocker locker(&m_lock);
        running = m_animations.values();
        m_animations.clear();
    }
    // Outside the lock: a removal triggered while stopping must not wait on it.
    for (const QPointer<QAbstractAnimation>& animation : running) {
        if (!animation)
            continue;
        // Qt reports an animation without an end (looping, no duration) as
        // finished when stopped; blocking keeps completion callbacks from running.
        const QSignalBlocker blocker(animation.data());
        animation->stop();
    }
    if (!running.isEmpty())
        log().debug(QStringLiteral("stopped %1 animation(s)").arg(running.size()));
}

bool AnimationManager::contains(QAbstractAnimation* animation) const
{
    QMutexLocker locker(&m_lock);
    return m_animations.contains(static_cast<QObject*>(animation));
}

int AnimationManager::count() const
{
    QMutexLocker locker(&m_lock);
    return static_cast<int>(m_animations.size());
}

void AnimationManager::on_finished()
{
    QMutexLocker locker(&m_lock);
    m_animations.remove(sender());
}

void AnimationManager::on_destroyed(QObject* object)
{
    // Only the address is used: the animation part is already gone.
    QMutexLocker locker(&m_lock);
    m_animations.remove(object);
}
