/*
 * Runs the editing of one flag timeline on the canvas view. A change of the ModeManager's focus
 * item drives it: entering hides the other visible objects, lays a backdrop behind the timeline,
 * saves the view's state and fits the timeline to the viewport's width; leaving puts all this back
 * from the saved members. In between, an event filter on the view and its viewport routes keys,
 * resizes and double clicks here. The function at the end opens a timeline from elsewhere by
 * setting the focus item and mode through the application context.
 */
#include "core/canvas/flag_timeline/flag_timeline_focus_controller.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/flag_timeline/flag_item.h"
#include "core/canvas/flag_timeline/flag_part_editor.h"
#include "core/canvas/flag_timeline/flag_timeline_item.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.canvas.flag_timeline.flag_timeline_focus_controller"));

const QColor GRID_PEN(0, 0, 0, 26);

// The walk starts at the item's parent, so an item does not descend from itself, and a null item
// gives false.
bool descends_from(const QGraphicsItem* item, const QGraphicsItem* ancestor)
{
    for (const QGraphicsItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

// Objects that stay shown during an edit. The mark may come from the object itself, from a dynamic
// property (an unset one reads as false) or from its container.
bool is_internal(const CanvasObjectItem* object)
{
    return object->is_background() || object->property("is_background").toBool() ||
        object->property("is_internal").toBool() ||
        (object->container_as_is() && object->container_as_is()->is_internal());
}

// Shows or hides without storing the change: the plain item setter, not the
// canvas object's own one, which writes the interaction section.
void set_shown(QGraphicsItem* item, bool shown) { item->QGraphicsItem::setVisible(shown); }

QString what_of(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// ---- the backdrop -----------------------------------------------------------------

FlagTimelineBackdrop::FlagTimelineBackdrop(const QRectF& rect, FlagTimelineItem* timeline)
    : m_rect(rect), m_timeline(timeline)
{
    // The grid is drawn over the exposed part only.
    setFlag(ItemUsesExtendedStyleOption, true);
    // Clicks on the empty area go past the backdrop to the view's own handling.
    setAcceptedMouseButtons(Qt::NoButton);
}

void FlagTimelineBackdrop::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    // The timeline can be gone while the backdrop still paints; it is then plain white without a
    // grid.
    const FlagTimelineItem* timeline = m_timeline.data();
    QColor fill(timeline ? timeline->background_color() : QStringLiteral("#FFFFFF"));
    if (!fill.isValid())
        fill = Qt::white;
    painter->fillRect(m_rect, fill);
    if (!timeline || !timeline->show_grid())
        return;
    // Without a usable exposed area the whole rectangle gets its grid.
    QRectF area = option ? option->exposedRect.intersected(m_rect) : QRectF();
    if (area.isEmpty())
        area = m_rect;
    QPen pen(GRID_PEN);
    // A cosmetic pen keeps its width on screen whatever scale the fit has set.
    pen.setCosmetic(true);
    painter->setPen(pen);
    // Starting at a multiple of the step keeps the lines of separate partial repaints aligned.
    // With a step of 50, for example, an area that begins at 130 starts its lines at 100.
    for (double x = std::floor(area.left() / GRID_STEP) * GRID_STEP; x <= area.right(); x += GRID_STEP)
        painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (double y = std::floor(area.top() / GRID_STEP) * GRID_STEP; y <= area.bottom(); y += GRID_STEP)
        painter->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

// ---- the controller -----------------------------------------------------------------

FlagTimelineFocusController::FlagTimelineFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view,
                                                         QObject* parent)
    : QObject(parent), m_scene(scene), m_modes(modes)
{
    if (modes)
        connect(modes, &ModeManager::focus_item_changed, this, &FlagTimelineFocusController::on_focus_item_changed);
    set_view(view);
}

FlagTimelineFocusController::~FlagTimelineFocusController()
{
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    delete m_backdrop;
}

void FlagTimelineFocusController::set_view(QGraphicsView* view)
{
    // The old view has to lose both filters, or its events would still arrive here. Two are needed
    // because keys are watched on the view, resizes and double clicks on its viewport.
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

void FlagTimelineFocusController::set_scene(QGraphicsScene* scene)
{
    if (scene == m_scene.data())
        return;
    if (is_active())
        exit();
    m_scene = scene;
}

void FlagTimelineFocusController::on_focus_item_changed(QObject* item)
{
    try {
        // Leaving comes before entering. When the focus moves straight from one timeline to
        // another, enter then saves the slide's own transform and not the first timeline's fit.
        if (is_active())
            exit();
        if (auto* timeline = qobject_cast<FlagTimelineItem*>(item))
            enter(timeline);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("The timeline editor could not follow the focus: %1").arg(what_of(e)));
    }
}

void FlagTimelineFocusController::enter(FlagTimelineItem* timeline)
{
    m_timeline = timeline;
    timeline->set_focus_mode(true);

    QGraphicsScene* scene = timeline->scene();
    // The scene the timeline really stands in wins over the one set earlier.
    if (scene && scene != m_scene.data())
        m_scene = scene;
    if (scene) {
        // Ancestors of the timeline must stay shown, since hiding a parent hides its children too;
        // its descendants are part of what is edited. Objects already invisible are left out of
        // the list, so that exit does not show something that was hidden before the edit.
        for (QGraphicsItem* raw : scene->items()) {
            auto* object = dynamic_cast<CanvasObjectItem*>(raw);
            if (!object || object == timeline || is_internal(object) || descends_from(object, timeline) ||
                descends_from(timeline, object) || !object->isVisible())
                continue;
            set_shown(object, false);
            m_hidden.append(object);
        }
        m_backdrop = new FlagTimelineBackdrop(
            scene->sceneRect().adjusted(-BACKDROP_GROW, -BACKDROP_GROW, BACKDROP_GROW, BACKDROP_GROW), timeline);
        // Directly behind the timeline in its parent's stack, so in front of
        // the stage background a drawn timeline stands on.
        m_backdrop->setZValue(timeline->zValue() - 0.5);
        if (QGraphicsItem* parent = timeline->parentItem())
            m_backdrop->setParentItem(parent);
        else
            scene->addItem(m_backdrop);
    }

    // Scroll bars that come and go with the new scale would resize the
    // canvas and so re-fit it to the timeline's whole box.
    if (QGraphicsView* view = m_view.data()) {
        // The slide's view is kept before the policy change's resize fits.
        m_saved_transform = view->transform();
        if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view))
            m_saved_zoom = canvas->zoom_factor();
        m_saved_policies = std::pair{view->horizontalScrollBarPolicy(), view->verticalScrollBarPolicy()};
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The fit follows the scroll bar change because it reads the viewport's width, which grows by
    // the space the vertical bar gives up.
    apply_fit();

    auto* canvas = qobject_cast<GlobalStageCanvas*>(m_view.data());
    if (canvas)
        canvas->set_focus_fit_by_editor(true);
    // The canvas's own selection manager comes first, the application's is the fallback. A failed
    // selection is only logged and the edit goes on.
    SelectionManager* selection = canvas && canvas->selection_manager() ? canvas->selection_manager()
                                                                        : context().selection_manager.data();
    if (selection) {
        try {
            selection->select_item(timeline, true);
            selection->notify_selection();
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("The edited timeline was not selected: %1").arg(what_of(e)));
        }
    }

    const auto repaint = [this] {
        if (m_backdrop)
            m_backdrop->update();
    };
    // The receiver is this controller, which can outlive the edit, so the connections are kept for
    // exit to cut. Otherwise a timeline edited earlier would still reach the next one's backdrop.
    m_links = {connect(timeline, &FlagTimelineItem::background_changed, this, repaint),
               connect(timeline, &FlagTimelineItem::grid_changed, this, repaint),
               // Selection and drags restack the timeline while it is edited.
               connect(timeline, &QGraphicsObject::zChanged, this, [this] {
                   if (m_backdrop && m_timeline)
                       m_backdrop->setZValue(m_timeline->zValue() - 0.5);
               })};
    emit editor_changed(timeline);
}

// Fits the width only; a tall timeline may reach beyond the viewport. The transform is replaced,
// not multiplied, so repeated calls on resize do not add up. With 1000 pixels available and a box
// 2000 wide the scale is 0.5, unless MIN_FIT_SCALE is larger.
void FlagTimelineFocusController::apply_fit()
{
    QGraphicsView* view = m_view.data();
    FlagTimelineItem* timeline = m_timeline.data();
    if (!view || !timeline)
        return;
    const QRectF box = timeline->mapRectToScene(timeline->frame());
    // Guards the division below; written this way it also turns away a width that is not a number.
    if (!(box.width() > 0))
        return;
    const double available = view->viewport()->width() - FIT_PADDING_PX;
    const double scale = std::max(MIN_FIT_SCALE, available / box.width());
    view->setTransform(QTransform::fromScale(scale, scale));
    view->centerOn(box.center());
}

// Undoes enter step by step. The saved view values are reset once used, so a later call cannot
// bring back the view of an earlier edit.
void FlagTimelineFocusController::exit()
{
    // The guarded pointers skip objects deleted during the edit.
    for (const QPointer<QGraphicsObject>& hidden : std::as_const(m_hidden))
        if (QGraphicsObject* item = hidden.data())
            set_shown(item, true);
    m_hidden.clear();

    FlagTimelineItem* timeline = m_timeline.data();
    // Cleared before the calls below, so that a resize they cause finds no timeline and apply_fit
    // does nothing.
    m_timeline = nullptr;
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    // A timeline in the middle of its deletion is not called back.
    if (timeline && !timeline->is_being_deleted())
        timeline->set_focus_mode(false);

    delete m_backdrop;
    m_backdrop = nullptr;

    // The policies come back before the transform: their change can resize the viewport and make
    // the canvas fit again, and the transform set afterwards has the last word.
    if (m_view && m_saved_policies) {
        m_view->setHorizontalScrollBarPolicy(m_saved_policies->first);
        m_view->setVerticalScrollBarPolicy(m_saved_policies->second);
    }
    m_saved_policies.reset();
    if (m_view && m_saved_transform)
        m_view->setTransform(*m_saved_transform);
    // A resize while editing re-fits through the canvas's own zoom, which
    // its zoom readout follows: it reads the slide's zoom again.
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(m_view.data()))
        canvas->set_focus_fit_by_editor(false);
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(m_view.data()); canvas && m_saved_zoom) {
        canvas->host_store_zoom_factor(*m_saved_zoom);
        canvas->host_announce_zoom(*m_saved_zoom);
    }
    m_saved_transform.reset();
    m_saved_zoom.reset();
    emit editor_changed(nullptr);
}

// Returns whether there was an edit to leave. Clearing the focus item can already end it through
// on_focus_item_changed; the second check ends it directly when there is no ModeManager or the
// edit is still open.
bool FlagTimelineFocusController::request_exit()
{
    if (!is_active())
        return false;
    if (m_modes) {
        m_modes->set_mode(QLatin1String(AppMode::SELECT));
        m_modes->set_focus_item(nullptr);
    }
    if (is_active())
        exit();
    return true;
}

// True means the key is used up and the view does not get it. Escape comes before the timeline's
// own keys, so the timeline is not asked about it.
bool FlagTimelineFocusController::handle_key(int key, Qt::KeyboardModifiers modifiers)
{
    FlagTimelineItem* timeline = m_timeline.data();
    // An open part editor takes every key, Escape among them.
    if (!timeline || active_editor())
        return false;
    if (key == Qt::Key_Escape)
        return request_exit();
    if (timeline->handle_key(key, modifiers))
        return true;
    // The arrows belong to the editor: they neither nudge the edited
    // timeline nor switch slides.
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool FlagTimelineFocusController::handle_double_click(const QPointF& view_pos)
{
    FlagTimelineItem* timeline = m_timeline.data();
    if (!timeline || !m_view)
        return false;
    // During the cooldown the click is left to the view.
    if (m_modes && m_modes->is_exit_cooldown_active())
        return false;
    // The position goes from viewport to scene to timeline coordinates, so the frame test holds at
    // any scale.
    const QPointF local = timeline->mapFromScene(m_view->mapToScene(view_pos.toPoint()));
    if (timeline->frame().contains(local))
        return timeline->handle_editor_double_click(local);
    // Outside the timeline: back to the mode the editor was opened from.
    if (m_modes) {
        const QString previous = m_modes->previous_mode();
        // FOCUS counts as plain here, so that leaving the editor does not set the focus mode
        // again. Other modes come back together with their subtype.
        const bool plain = previous == QLatin1String(AppMode::SELECT) || previous == QLatin1String(AppMode::FOCUS);
        m_modes->set_mode(plain ? QString::fromLatin1(AppMode::SELECT) : previous,
                          plain ? std::nullopt : m_modes->previous_subtype());
        m_modes->set_focus_item(nullptr);
    }
    if (is_active())
        exit();
    return true;
}

bool FlagTimelineFocusController::eventFilter(QObject* watched, QEvent* event)
{
    // The filters stay installed between edits and let everything through then.
    if (!is_active() || !m_view)
        return QObject::eventFilter(watched, event);
    try {
        if (watched == m_view.data() && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handle_key(key->key(), key->modifiers())) {
                key->accept();
                return true;
            }
        } else if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
            // A resize is not used up: the view still gets it after the new fit.
            apply_fit();
        } else if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && handle_double_click(mouse->position())) {
                mouse->accept();
                return true;
            }
        }
    } catch (const std::exception& e) {
        // Exceptions must not travel through Qt's event dispatch, so they end here and the event
        // takes its normal way.
        logger.warning(QStringLiteral("A timeline editor event was not handled: %1").arg(what_of(e)));
    }
    return QObject::eventFilter(watched, event);
}

// ---- opening from elsewhere ---------------------------------------------------------------

bool reveal_timeline(const QString& timeline_id)
{
    if (timeline_id.isEmpty())
        return false;
    // The result tells only whether a slide switch was requested, not whether the editor opened.
    bool switched = false;
    try {
        DatabaseManager* db = context().database_manager;
        // Without a project or a stored row the slide id stays empty and no switch is made; the
        // search for a live timeline below still runs.
        const std::optional<QVariantMap> row = db && db->has_project() ? db->objects().get_object(timeline_id)
                                                                       : std::nullopt;
        const QString slide_id = row ? row->value(QStringLiteral("slide_id")).toString() : QString();
        if (PresentationService* presentation = context().presentation_service; presentation && !slide_id.isEmpty()) {
            presentation->request_slide_switch(slide_id);
            switched = true;
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("No slide switch for the timeline: %1").arg(what_of(e)));
    }
    // A separate try block, so a failed slide switch does not keep the editor from opening.
    try {
        MatrixSlideObjects* matrix = context().matrix;
        ModeManager* modes = context().mode_manager;
        const CloneList* live = matrix ? matrix->get_controller(timeline_id) : nullptr;
        FlagTimelineItem* timeline = nullptr;
        // Takes the first clone that is still alive and is a timeline; the cast gives null for
        // deleted clones and other types.
        if (live)
            for (const QPointer<CanvasObjectItem>& clone : *live)
                if ((timeline = qobject_cast<FlagTimelineItem*>(clone.data())))
                    break;
        if (timeline && modes) {
            // The focus controller listens to the focus item and not to the mode, so setting the
            // mode alone would not start an edit.
            modes->set_focus_item(timeline);
            modes->set_mode(QLatin1String(AppMode::FOCUS));
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("The timeline editor did not open: %1").arg(what_of(e)));
    }
    return switched;
}
