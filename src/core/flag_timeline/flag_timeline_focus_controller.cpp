/*
 * Runs the full-canvas editing of one timeline at a time, driven by the mode manager's focus item.
 * A focus change first closes the running session and then, if the new item is a timeline, opens
 * one: focus mode on, backdrop placed, view kept, timeline fitted to the width. While a session is
 * active, the event filter passes keys, resizes and double clicks to the handlers here; exit()
 * undoes the session and reports a null timeline. reveal_timeline() starts the same path from
 * outside by setting the focus item.
 */
#include "core/flag_timeline/flag_timeline_focus_controller.h"

#include "core/canvas/canvas_object_item.h"
#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_part_editor.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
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

// An alpha of 26 out of 255 is about a tenth, so the background colour shows through the grid
// lines.
const QColor GRID_PEN(0, 0, 0, 26);

QString what_of(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// ---- the backdrop -----------------------------------------------------------------

FlagTimelineBackdrop::FlagTimelineBackdrop(const QRectF& rect, FlagTimelineItem* timeline)
    : m_rect(rect), m_timeline(timeline)
{
    // The grid is drawn over the exposed part only.
    setFlag(ItemUsesExtendedStyleOption, true);
    // With no button accepted, mouse presses are not delivered to the backdrop and remain
    // available to other items.
    setAcceptedMouseButtons(Qt::NoButton);
}

void FlagTimelineBackdrop::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    // The backdrop may outlive its timeline. It then paints plain white without a grid, the same
    // white that stands in for a colour QColor cannot parse.
    const FlagTimelineItem* timeline = m_timeline.data();
    QColor fill(timeline ? timeline->background_color() : QStringLiteral("#FFFFFF"));
    if (!fill.isValid())
        fill = Qt::white;
    painter->fillRect(m_rect, fill);
    if (!timeline || !timeline->show_grid())
        return;
    QRectF area = option ? option->exposedRect.intersected(m_rect) : QRectF();
    if (area.isEmpty())
        area = m_rect;
    QPen pen(GRID_PEN);
    // A cosmetic pen keeps its width in pixels, so the grid lines stay thin however far the view
    // is zoomed in.
    pen.setCosmetic(true);
    painter->setPen(pen);
    // Starting from a multiple of GRID_STEP keeps the lines in the same places whichever part is
    // repainted: with a step of 20, an area beginning at 47 starts its lines at 40.
    for (double x = std::floor(area.left() / GRID_STEP) * GRID_STEP; x <= area.right(); x += GRID_STEP)
        painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (double y = std::floor(area.top() / GRID_STEP) * GRID_STEP; y <= area.bottom(); y += GRID_STEP)
        painter->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

// ---- the controller -----------------------------------------------------------------

FlagTimelineFocusController::FlagTimelineFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view,
                                                         QObject* parent)
    : FullCanvasEditor(scene, modes, view, CentreOnLeave::Kept, parent)
{
    if (modes)
        connect(modes, &ModeManager::focus_item_changed, this, &FlagTimelineFocusController::on_focus_item_changed);
}

FlagTimelineFocusController::~FlagTimelineFocusController()
{
    // The repaint lambdas use this object. QObject would cut the links only in its own destructor,
    // when this class's part is already gone, so they are cut here.
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
}

void FlagTimelineFocusController::on_focus_item_changed(QObject* item)
{
    try {
        // Leaving before entering means two sessions never overlap; a null item or one of another
        // type only closes the current one. Exceptions are caught because they must not travel out
        // through Qt's signal delivery.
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
    // Set first, because apply_fit() reads the timeline from this member. Without a scene from
    // begin_editing() there is no backdrop, and the rest still runs.
    m_timeline = timeline;
    timeline->set_focus_mode(true);
    if (QGraphicsScene* scene = begin_editing(timeline))
        place_backdrop(new FlagTimelineBackdrop(backdrop_rect(scene), timeline), scene);
    // The slide's view is kept before the scroll bars' going resizes it.
    keep_slide_view();
    apply_fit();
    select_edited();

    const auto repaint = [this] {
        if (FlagTimelineBackdrop* shown = backdrop())
            shown->update();
    };
    // The links are stored so that exit() can cut them; otherwise the signals of a timeline left
    // earlier would go on repainting the backdrop of the next one. The lambda asks for the
    // backdrop on each call, as there may be none.
    m_links = {connect(timeline, &FlagTimelineItem::background_changed, this, repaint),
               connect(timeline, &FlagTimelineItem::grid_changed, this, repaint)};
    emit editor_changed(timeline);
}

void FlagTimelineFocusController::apply_fit()
{
    QGraphicsView* view = this->view();
    FlagTimelineItem* timeline = m_timeline.data();
    if (!view || !timeline)
        return;
    const QRectF box = timeline->mapRectToScene(timeline->frame());
    // Written as a negation so that a NaN width is turned away along with 0 and negative ones,
    // before the division below.
    if (!(box.width() > 0))
        return;
    // The timeline's width fills the canvas the editor has, whatever zoom
    // the slide showed it at.
    const double available = view->viewport()->width() - FIT_PADDING_PX;
    // A frame 800 wide with 1200 pixels available gives a scale of 1.5. In a viewport narrower
    // than the padding the quotient turns negative, and MIN_FIT_SCALE takes over.
    show_fitted(std::max(MIN_FIT_SCALE, available / box.width()), box.center());
}

void FlagTimelineFocusController::exit()
{
    // The member is cleared and the links are cut before anything else is called, so code that
    // reacts to the calls below finds no edited timeline and triggers no repaint. A timeline
    // already being deleted is not switched back.
    FlagTimelineItem* timeline = m_timeline.data();
    m_timeline = nullptr;
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (timeline && !timeline->is_being_deleted())
        timeline->set_focus_mode(false);
    end_editing();
    emit editor_changed(nullptr);
}

bool FlagTimelineFocusController::handle_key(int key, Qt::KeyboardModifiers modifiers)
{
    FlagTimelineItem* timeline = m_timeline.data();
    // An open part editor takes every key, Escape among them.
    if (!timeline || active_editor())
        return false;
    if (key == Qt::Key_Escape)
        return request_exit();
    // Escape is handled before this, so the timeline's own key handler never sees it. The return
    // value means that the key is used up; false lets it go on to the view.
    if (timeline->handle_key(key, modifiers))
        return true;
    // The arrows belong to the editor: they neither nudge the edited
    // timeline nor switch slides.
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool FlagTimelineFocusController::handle_double_click(const QPointF& view_pos)
{
    FlagTimelineItem* timeline = m_timeline.data();
    if (!timeline || !view())
        return false;
    if (modes() && modes()->is_exit_cooldown_active())
        return false;
    // The position arrives in viewport pixels and goes through the scene into the timeline's
    // coordinates. A click inside the frame is left to the timeline, whose answer is returned as
    // it is.
    const QPointF local = timeline->mapFromScene(view()->mapToScene(view_pos.toPoint()));
    if (timeline->frame().contains(local))
        return timeline->handle_editor_double_click(local);
    // Outside the timeline: back to the mode the editor was opened from.
    if (modes()) {
        // Read before set_mode(), which may change what counts as the previous mode. A previous
        // mode of Focus leads to Select, since going back to Focus would make no sense once the
        // focus item is cleared; other modes return with their subtype.
        const ApplicationMode previous = modes()->previous_mode();
        const bool plain = previous == ApplicationMode::Select || previous == ApplicationMode::Focus;
        modes()->set_mode(plain ? ApplicationMode::Select : previous,
                          plain ? std::nullopt : modes()->previous_subtype());
        modes()->set_focus_item(nullptr);
    }
    // Clearing the focus item may already have ended the session through on_focus_item_changed().
    // The check avoids a second exit() and also covers a controller without a mode manager.
    if (is_active())
        exit();
    return true;
}

bool FlagTimelineFocusController::eventFilter(QObject* watched, QEvent* event)
{
    QGraphicsView* canvas = view();
    if (!is_active() || !canvas)
        return QObject::eventFilter(watched, event);
    try {
        // Keys are watched on the view, but resizes and double clicks on its viewport, which is
        // where a scroll area receives them. A resize only refits and is then passed on, so the
        // view still handles it; an event whose handler throws is passed on as well.
        if (watched == canvas && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handle_key(key->key(), key->modifiers())) {
                key->accept();
                return true;
            }
        } else if (watched == canvas->viewport() && event->type() == QEvent::Resize) {
            apply_fit();
        } else if (watched == canvas->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && handle_double_click(mouse->position())) {
                mouse->accept();
                return true;
            }
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("A timeline editor event was not handled: %1").arg(what_of(e)));
    }
    return QObject::eventFilter(watched, event);
}

// ---- opening from elsewhere ---------------------------------------------------------------

bool reveal_timeline(const QString& timeline_id)
{
    // The result tells whether a slide switch was requested, not whether the editor opened. The
    // two steps have separate try blocks, so a failed lookup of the slide does not keep a timeline
    // that is already live from being opened.
    if (timeline_id.isEmpty())
        return false;
    bool switched = false;
    try {
        DatabaseManager* db = context().database_manager;
        const std::optional<QVariantMap> row = db && db->has_project() ? db->objects().get_object(timeline_id)
                                                                       : std::nullopt;
        // Without a project, or with an id the store does not know, the slide id stays empty and
        // no switch is requested.
        const QString slide_id = row ? row->value(QStringLiteral("slide_id")).toString() : QString();
        if (PresentationService* presentation = context().presentation_service; presentation && !slide_id.isEmpty()) {
            presentation->request_slide_switch(SlideId(slide_id));
            switched = true;
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("No slide switch for the timeline: %1").arg(what_of(e)));
    }
    try {
        MatrixSlideObjects* matrix = context().matrix;
        ModeManager* modes = context().mode_manager;
        const CloneList* live = matrix ? matrix->get_controller(timeline_id) : nullptr;
        FlagTimelineItem* timeline = nullptr;
        if (live)
            for (const QPointer<CanvasObjectItem>& clone : *live)
                if ((timeline = qobject_cast<FlagTimelineItem*>(clone.data())))
                    break;
        if (timeline && modes) {
            // The focus item is set before the mode, and its change signal is what makes the
            // controller enter the timeline.
            modes->set_focus_item(timeline);
            modes->set_mode(ApplicationMode::Focus);
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("The timeline editor did not open: %1").arg(what_of(e)));
    }
    return switched;
}
