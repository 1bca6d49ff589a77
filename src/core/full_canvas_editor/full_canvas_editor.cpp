/*
 * Isolates one canvas object for editing and afterwards rebuilds the slide's view from saved
 * state. begin_editing() hides the other objects, place_backdrop() and keep_slide_view() prepare
 * the surroundings, and show_fitted() zooms in; end_editing() undoes all of it. keep_slide_view()
 * has to run before show_fitted(), or the fitted transform would be saved as the slide's own. The
 * saved values are optionals, so leaving restores only what was really kept. A scroll position
 * that cannot be applied yet is handed to a small event filter that waits for the right viewport
 * size.
 */
#include "core/full_canvas_editor/full_canvas_editor.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/ghost_paint.h"
#include "core/diagnostics/logger.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QResizeEvent>
#include <QScrollBar>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.canvas.full_canvas_editor"));

// Walks up the parent chain, starting above the item, so an item does not count as its own
// descendant.
bool descends_from(const QGraphicsItem* item, const QGraphicsItem* ancestor)
{
    for (const QGraphicsItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

// The stage background and the program's own helpers are never hidden.
bool is_internal(const CanvasObjectItem* object)
{
    return object->is_background() || object->property("is_background").toBool() ||
        object->property("is_internal").toBool() ||
        (object->container_as_is() && object->container_as_is()->is_internal());
}

// Sets a view's scroll position back once its viewport is again the size it
// was taken at (the editor's bars leave it another size for a moment), after
// the view has handled that resize; a click or wheel first, or a new visit,
// drops it.
class ScrollReturn : public QObject
{
public:
    // The viewport is the parent, so this object dies with it at the latest; otherwise it deletes
    // itself once used or dropped.
    ScrollReturn(QGraphicsView* view, int x, int y, QSize size)
        : QObject(view->viewport()), m_view(view), m_x(x), m_y(y), m_size(size)
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // What the user aims at stays put from here on.
            m_dropped = true;
            parent()->removeEventFilter(this);
            deleteLater();
            break;
        case QEvent::Resize:
            // The filter sees the resize before the view does, and scroll values set now could be
            // changed by the view's own handling. The queued call runs after that handling.
            if (!m_dropped && static_cast<QResizeEvent*>(event)->size() == m_size)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Checked again because a click, a wheel turn or another resize may have
                        // come between the event and this call.
                        if (!m_dropped && m_view && m_view->viewport()->size() == m_size) {
                            m_view->horizontalScrollBar()->setValue(m_x);
                            m_view->verticalScrollBar()->setValue(m_y);
                        }
                        // The first resize to the right size uses this object up, whether or not
                        // the scroll position was applied.
                        m_dropped = true;
                        deleteLater();
                    },
                    Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QGraphicsView> m_view;
    int m_x;
    int m_y;
    QSize m_size;
    bool m_dropped = false;
};

// The plain item setter: a canvas object's own one stores the change in its
// interaction section.
void set_shown(QGraphicsItem* item, bool shown) { item->QGraphicsItem::setVisible(shown); }

} // namespace

FullCanvasEditor::FullCanvasEditor(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view, CentreOnLeave centre,
                                   QObject* parent)
    : QObject(parent), m_scene(scene), m_modes(modes), m_centre(centre)
{
    set_view(view);
}

FullCanvasEditor::~FullCanvasEditor()
{
    // The link is cut before the backdrop goes, and deleting a graphics item also takes it out of
    // its scene.
    disconnect(m_z_link);
    delete m_backdrop;
}

CanvasObjectItem* FullCanvasEditor::edited() const { return m_edited.data(); }
QGraphicsView* FullCanvasEditor::view() const { return m_view.data(); }
ModeManager* FullCanvasEditor::modes() const { return m_modes.data(); }
QGraphicsScene* FullCanvasEditor::scene() const { return m_scene.data(); }

void FullCanvasEditor::set_view(QGraphicsView* view)
{
    // The old view and its viewport lose the filter first, so events of a view no longer used do
    // not reach this editor.
    if (m_view) {
        m_view->removeEventFilter(this);
        if (m_view->viewport())
            m_view->viewport()->removeEventFilter(this);
    }
    m_view = view;
    if (view) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

void FullCanvasEditor::set_scene(QGraphicsScene* scene)
{
    if (scene == m_scene.data())
        return;
    // Leaving comes before the new scene is stored, so exit() still works with the scene the
    // editor was opened in.
    if (is_active())
        exit();
    m_scene = scene;
}

bool FullCanvasEditor::request_exit()
{
    if (!is_active())
        return false;
    if (m_modes) {
        m_modes->set_mode(ApplicationMode::Select);
        m_modes->set_focus_item(nullptr);
    }
    // The mode change may already have closed the editor, in which case m_edited is null and
    // exit() must not run twice.
    if (is_active())
        exit();
    return true;
}

QGraphicsScene* FullCanvasEditor::begin_editing(CanvasObjectItem* item)
{
    m_edited = item;
    // The item's own scene wins over the one set earlier, which serves only for an item that
    // stands in no scene.
    if (QGraphicsScene* own = item->scene())
        m_scene = own;
    QGraphicsScene* scene = m_scene.data();
    if (!scene)
        return nullptr;
    for (QGraphicsItem* raw : scene->items()) {
        auto* object = dynamic_cast<CanvasObjectItem*>(raw);
        // Descendants of the item are part of what is edited, and hiding an ancestor would hide
        // the item with it. Objects that are already invisible are left out of m_hidden, so
        // end_editing() does not reveal something the user had hidden. A child whose parent was
        // hidden earlier in this loop also reads as invisible and comes back with that parent.
        if (!object || object == item || is_internal(object) || descends_from(object, item) ||
            descends_from(item, object) || !object->isVisible())
            continue;
        set_shown(object, false);
        ghost_paint::set_editor_role(object, ghost_paint::EditorRole::Hidden);
        m_hidden.append(object);
    }
    return scene;
}

QRectF FullCanvasEditor::backdrop_rect(const QGraphicsScene* scene)
{
    return scene ? scene->sceneRect().adjusted(-BACKDROP_GROW, -BACKDROP_GROW, BACKDROP_GROW, BACKDROP_GROW) : QRectF();
}

void FullCanvasEditor::place_backdrop(QGraphicsItem* backdrop, QGraphicsScene* scene)
{
    CanvasObjectItem* item = m_edited.data();
    // Ownership passes to this method in every case, so a backdrop that cannot be placed is
    // deleted here.
    if (!backdrop || !item || !scene) {
        delete backdrop;
        return;
    }
    delete m_backdrop;
    m_backdrop = backdrop;
    ghost_paint::set_editor_role(backdrop, ghost_paint::EditorRole::Backdrop);
    // Half a step below the item leaves room above neighbours with whole z values: an item at 3
    // gets its backdrop at 2.5, over a sibling at 2. Z values order siblings only, hence the
    // shared parent below.
    backdrop->setZValue(item->zValue() - 0.5);
    if (QGraphicsItem* parent = item->parentItem())
        backdrop->setParentItem(parent);
    else
        scene->addItem(backdrop);
    // Selection and drags restack the item while it is edited.
    m_z_link = connect(item, &QGraphicsObject::zChanged, this, [this] {
        if (m_backdrop && m_edited)
            m_backdrop->setZValue(m_edited->zValue() - 0.5);
    });
}

void FullCanvasEditor::keep_slide_view()
{
    QGraphicsView* view = m_view.data();
    if (!view)
        return;
    // A scroll return still waiting from the last visit would move the view in the middle of this
    // one.
    delete m_scroll_return;
    m_saved_transform = view->transform();
    // Taken before the scroll bars are switched off, since their going can resize the viewport and
    // shift both centre and scroll range.
    if (m_centre == CentreOnLeave::Restored) {
        m_saved_centre = view->mapToScene(view->viewport()->rect().center());
        m_saved_scroll = ScrollPlace{view->horizontalScrollBar()->value(), view->verticalScrollBar()->value(),
                                     view->viewport()->size()};
    }
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view)) {
        m_saved_zoom = canvas->zoom_factor();
        canvas->set_focus_fit_by_editor(true);
    }
    m_saved_policies = std::pair{view->horizontalScrollBarPolicy(), view->verticalScrollBarPolicy()};
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FullCanvasEditor::show_fitted(double scale, const QPointF& centre)
{
    QGraphicsView* view = m_view.data();
    if (!view)
        return;
    view->setTransform(QTransform::fromScale(scale, scale));
    // Centring follows the transform because the scroll position it works out depends on the scale
    // in force.
    view->centerOn(centre);
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view)) {
        canvas->host_store_zoom_factor(scale);
        canvas->host_announce_zoom(scale);
    }
}

void FullCanvasEditor::select_edited()
{
    CanvasObjectItem* item = m_edited.data();
    if (!item)
        return;
    auto* canvas = qobject_cast<GlobalStageCanvas*>(m_view.data());
    // The canvas's own selection manager comes first, the application-wide one is the fallback,
    // and with neither nothing is selected.
    SelectionManager* selection = canvas && canvas->selection_manager() ? canvas->selection_manager()
                                                                        : context().selection_manager.data();
    if (!selection)
        return;
    // Selecting is a side step: an exception here is logged and the editor stays open.
    try {
        selection->select_item(item, true);
        selection->notify_selection();
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("The edited object was not selected: %1").arg(QString::fromUtf8(e.what())));
    }
}

void FullCanvasEditor::end_editing()
{
    // Objects deleted during the edit have become null pointers and are skipped.
    for (const QPointer<QGraphicsObject>& hidden : std::as_const(m_hidden))
        if (QGraphicsObject* item = hidden.data()) {
            ghost_paint::set_editor_role(item, ghost_paint::EditorRole::None);
            set_shown(item, true);
        }
    m_hidden.clear();
    m_edited = nullptr;
    // The z link refers to the backdrop, so it is cut before the backdrop is deleted and the
    // pointer cleared.
    disconnect(m_z_link);
    delete m_backdrop;
    m_backdrop = nullptr;

    QGraphicsView* view = m_view.data();
    // The bars return before transform and scroll, as they affect the viewport size that the
    // scroll position is compared with.
    if (view && m_saved_policies) {
        view->setHorizontalScrollBarPolicy(m_saved_policies->first);
        view->setVerticalScrollBarPolicy(m_saved_policies->second);
    }
    if (view && m_saved_transform) {
        view->setTransform(*m_saved_transform);
        if (m_saved_centre)
            view->centerOn(*m_saved_centre);
        // The old viewport takes back its exact scroll position: a centre
        // mapped back to pixels rounds, and each visit would shift the slide
        // by a pixel.
        if (m_saved_scroll) {
            // Scroll values fit only the viewport size they were read at. Saved at 800x600 and now
            // 800x560, they wait in a ScrollReturn until the viewport measures 800x600 again;
            // until then the centre set above holds.
            if (m_saved_scroll->viewport == view->viewport()->size()) {
                view->horizontalScrollBar()->setValue(m_saved_scroll->x);
                view->verticalScrollBar()->setValue(m_saved_scroll->y);
            } else {
                m_scroll_return = new ScrollReturn(view, m_saved_scroll->x, m_saved_scroll->y,
                                                   m_saved_scroll->viewport);
            }
        }
    }
    // A resize from here on fits through the canvas's own zoom again, which
    // its zoom readout follows: it reads the slide's zoom once more.
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view)) {
        // The canvas takes fitting back before it is told the slide's zoom.
        canvas->set_focus_fit_by_editor(false);
        if (m_saved_zoom) {
            canvas->host_store_zoom_factor(*m_saved_zoom);
            canvas->host_announce_zoom(*m_saved_zoom);
        }
    }
    // Emptied so that a later visit, or a second call, cannot restore values from this one.
    m_saved_policies.reset();
    m_saved_transform.reset();
    m_saved_centre.reset();
    m_saved_scroll.reset();
    m_saved_zoom.reset();
}
