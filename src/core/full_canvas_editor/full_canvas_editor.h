#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <optional>
#include <utility>

class CanvasObjectItem;
class ModeManager;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;

// The half the canvas's full-canvas editors share. While one object is
// edited, every other canvas object of its slide is hidden for display only
// (stored visibility is never written, so a crash or a save meanwhile keeps
// the slide as the user left it), a backdrop lies directly behind the
// object, the scroll bars go and the view is fitted to the object with its
// zoom told to the canvas (the zoom readout follows). Leaving shows the
// slide again and puts its view, zoom and scroll bars back. Each editor
// decides what it opens for, what it draws behind the object and how it
// fits; it enters with begin_editing() and the steps below and leaves
// through end_editing().
class FullCanvasEditor : public QObject
{
    Q_OBJECT

public:
    static constexpr double BACKDROP_GROW = 5000.0;

    // Whether leaving also scrolls back to where the slide was.
    enum class CentreOnLeave { Kept, Restored };

    FullCanvasEditor(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view, CentreOnLeave centre,
                     QObject* parent = nullptr);
    ~FullCanvasEditor() override;

    bool is_active() const { return !m_edited.isNull(); }
    // The view it fits and selects through, watched for the editor's keys.
    void set_view(QGraphicsView* view);
    // A scene switch leaves an open editor first.
    void set_scene(QGraphicsScene* scene);
    // Escape, the back arrow and the close buttons: mode "select", then no
    // focus item; false (and nothing changed) while nothing is edited.
    bool request_exit();

protected:
    // Leaves the editor: the editor's own steps around end_editing().
    virtual void exit() = 0;

    CanvasObjectItem* edited() const;
    QGraphicsView* view() const;
    ModeManager* modes() const;
    QGraphicsScene* scene() const;
    QGraphicsItem* backdrop_item() const { return m_backdrop; }

    // Takes the item as the edited one and hides the rest of its slide; the
    // scene it stands in, which the editor then works on.
    QGraphicsScene* begin_editing(CanvasObjectItem* item);
    // The scene rectangle grown by BACKDROP_GROW on every side.
    static QRectF backdrop_rect(const QGraphicsScene* scene);
    // Takes the backdrop over, directly behind the edited item in its
    // parent's stack (so in front of the stage background) and kept there
    // while the item is restacked.
    void place_backdrop(QGraphicsItem* backdrop, QGraphicsScene* scene);
    // The slide's view, zoom and scroll bars kept for leaving; the scroll
    // bars go, as bars that come and go with the new scale would resize the
    // viewport and so re-fit it. The canvas leaves fitting to the editor.
    void keep_slide_view();
    // The view at a plain uniform scale centred on a scene point (any
    // rotation of the slide's view is dropped), told to the canvas.
    void show_fitted(double scale, const QPointF& centre);
    // Selects the edited item alone and tells the selection's listeners.
    void select_edited();
    // Shows the slide again, forgets the item and puts the view back.
    void end_editing();

private:
    QPointer<QGraphicsScene> m_scene;
    QPointer<ModeManager> m_modes;
    QPointer<QGraphicsView> m_view;
    QPointer<CanvasObjectItem> m_edited;
    QList<QPointer<QGraphicsObject>> m_hidden;
    QGraphicsItem* m_backdrop = nullptr;
    QMetaObject::Connection m_z_link;
    std::optional<QTransform> m_saved_transform;
    std::optional<QPointF> m_saved_centre;
    // The scroll position and the viewport size it was taken at.
    struct ScrollPlace
    {
        int x;
        int y;
        QSize viewport;
    };
    std::optional<ScrollPlace> m_saved_scroll;
    // Gives the scroll position back once the viewport is its old size again.
    QPointer<QObject> m_scroll_return;
    std::optional<double> m_saved_zoom;
    std::optional<std::pair<Qt::ScrollBarPolicy, Qt::ScrollBarPolicy>> m_saved_policies;
    CentreOnLeave m_centre;
};
