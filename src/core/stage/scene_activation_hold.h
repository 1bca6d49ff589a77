#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QGraphicsScene;
class QGraphicsView;

// Swaps the scene of a view without the activation round trip Qt makes on
// every setScene: a scene losing an active view is told the window was
// deactivated and one gaining it that it was activated, and on each the
// scene sends the event to every top-level item it holds (tens of
// milliseconds at 10k objects). The scene left stays active while parked
// (its activation count is kept, nothing walks it), and coming back it is
// active already, so neither walk is needed. A scene taken back while the
// window is inactive is deactivated for real, so the count stays true.
class SceneActivationHold : public QObject
{
public:
    explicit SceneActivationHold(QObject* parent = nullptr) : QObject(parent) {}

    void swap(QGraphicsView* view, QGraphicsScene* scene);
    bool is_held(const QGraphicsScene* scene) const;
    // A parked scene that will not be shown again (its case closed): the
    // activation kept for it goes with no event, since nothing in it may
    // answer any more.
    void forget(const QGraphicsScene* scene);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release(QGraphicsScene* scene);

    // Each held scene with the watch that forgets it when it is destroyed.
    QHash<const QGraphicsScene*, QMetaObject::Connection> m_held;
    QPointer<QGraphicsScene> m_leaving;
    QPointer<QGraphicsScene> m_arriving;
    bool m_arrival_kept = false;
};
