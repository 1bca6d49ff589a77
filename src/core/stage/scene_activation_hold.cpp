#include "core/stage/scene_activation_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>

void SceneActivationHold::swap(QGraphicsView* view, QGraphicsScene* scene)
{
    QGraphicsScene* old = view->scene();
    m_leaving = old;
    m_arriving = scene;
    m_arrival_kept = false;
    for (QGraphicsScene* watched : {old, scene})
        if (watched)
            watched->installEventFilter(this);
    view->setScene(scene);
    for (QGraphicsScene* watched : {old, scene})
        if (watched)
            watched->removeEventFilter(this);
    m_leaving = nullptr;
    m_arriving = nullptr;
    // Taken back while the window is inactive: the count kept for the view
    // must go. (Taken back into a hidden view of an active window it stays:
    // Qt would leave that scene inactive once the view shows.)
    if (scene && !m_arrival_kept && m_held.contains(scene)) {
        if (view->isActiveWindow())
            disconnect(m_held.take(scene));
        else
            release(scene);
    }
}

bool SceneActivationHold::is_held(const QGraphicsScene* scene) const { return m_held.contains(scene); }

void SceneActivationHold::forget(const QGraphicsScene* scene)
{
    if (m_held.contains(scene))
        disconnect(m_held.take(scene));
}

void SceneActivationHold::release(QGraphicsScene* scene)
{
    disconnect(m_held.take(scene));
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(scene, &deactivate);
}

bool SceneActivationHold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate)
        return false;
    if (type == QEvent::WindowDeactivate && watched == m_leaving && m_leaving) {
        // A scene that was not active has no activation to keep (Qt would
        // count it below zero); it is activated for real when it is back.
        if (m_leaving->isActive() && !m_held.contains(m_leaving.data())) {
            // Forgotten with the scene, so a new scene at its address
            // starts unheld.
            m_held.insert(m_leaving.data(),
                          connect(m_leaving.data(), &QObject::destroyed, this,
                                  [this, scene = m_leaving.data()] { m_held.remove(scene); }));
        }
        return true;
    }
    if (type == QEvent::WindowActivate && watched == m_arriving && m_arriving && m_held.contains(m_arriving.data())) {
        disconnect(m_held.take(m_arriving.data()));
        m_arrival_kept = true;
        return true;
    }
    return false;
}
