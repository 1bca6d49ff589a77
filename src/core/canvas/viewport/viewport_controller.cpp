#include "core/canvas/viewport/viewport_controller.h"

#include "core/canvas/viewport/viewport_host.h"
#include "core/engines/ui/zoom_math.h"
#include "core/modes/mode_stage_manager.h"

#include <QAbstractGraphicsShapeItem>
#include <QBrush>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QScrollBar>
#include <QStyle>
#include <QTransform>

#include <cmath>

namespace {

QPointF viewport_center(QGraphicsView* view) { return view->mapToScene(view->viewport()->rect().center()); }

bool is_excluded_from_page_fit(const QGraphicsItem* item)
{
    const QGraphicsObject* object = item->toGraphicsObject();
    if (!object)
        return false;
    return object->property("is_focus_tool").toBool() || object->property("is_background").toBool();
}

// The scale `fit` gives for the viewport the view is left with once its
// scroll bars follow that scale. The viewport of the moment still has the
// bars the old zoom needed: fitted to it, a slide that then needs none was
// left smaller than the room they leave, and fitting again when they go
// would change the zoom under the user (and under what the slide stores).
template <typename Fit>
double fit_for_settled_bars(const QGraphicsView* view, const QSizeF& scene, Fit fit)
{
    if (view->horizontalScrollBarPolicy() != Qt::ScrollBarAsNeeded ||
        view->verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
        return fit(view->viewport()->size());
    int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    if (view->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, view))
        bar += 2 * view->frameWidth();
    const QSize room = view->maximumViewportSize();
    const double bare = fit(room);
    const QSize left = zoom_math::viewport_at(room, scene, bare, bar);
    return left == room ? bare : fit(left);
}

} // namespace

void ViewportController::adjust_scene_rect()
{
    if (m_host.host_is_panning() || m_host.host_free_pan())
        return;
    QGraphicsView* view = m_host.host_view();
    const QPointF center = viewport_center(view);
    view->setSceneRect(zoom_math::scene_rect_for(m_host.host_canvas_rect(), m_host.host_focus_active()));
    if (center != QPointF(0, 0))
        view->centerOn(center);
}

void ViewportController::set_zoom(double zoom, bool center_on_selection)
{
    // A zoom of the user's: the slide is shown as they set it from now on.
    m_resting.reset();
    apply_zoom(zoom, center_on_selection);
}

void ViewportController::apply_zoom(double zoom, bool center_on_selection)
{
    if (m_host.host_zoom_factor() == zoom || !std::isfinite(zoom) || zoom <= 0)
        return;
    QGraphicsView* view = m_host.host_view();
    m_host.host_store_zoom_factor(zoom);
    // One transform: a reset and then a scale sized the scroll ranges and
    // re-centred twice (at each slide switch between zooms).
    view->setTransform(QTransform::fromScale(zoom, zoom));
    m_host.host_announce_zoom(zoom);
    if (center_on_selection && m_host.host_has_selection_manager()) {
        const QList<QGraphicsItem*> items = m_host.host_selected_items();
        if (!items.isEmpty()) {
            QRectF united;
            for (QGraphicsItem* item : items)
                united = united.united(item->sceneBoundingRect());
            view->centerOn(united.center());
        }
    }
}

void ViewportController::announce_horizontal_scale()
{
    const double scale = m_host.host_view()->transform().m11();
    m_host.host_store_zoom_factor(scale);
    m_host.host_announce_zoom(scale);
}

void ViewportController::zoom_to_items(const QList<QGraphicsItem*>& items)
{
    m_host.host_set_free_pan(false);
    if (items.isEmpty())
        return;
    m_resting.reset();
    QRectF united;
    for (QGraphicsItem* item : items) {
        if (item)
            united = united.united(m_host.host_fit_rect(item));
    }
    if (united.isEmpty())
        return;
    m_host.host_view()->fitInView(zoom_math::grow_for_item_fit(united), Qt::KeepAspectRatio);
    announce_horizontal_scale();
}

bool ViewportController::FitMark::operator==(const FitMark& other) const
{
    return scene == other.scene && viewport == other.viewport && canvas == other.canvas &&
        scene_rect == other.scene_rect && transform == other.transform && horizontal == other.horizontal &&
        vertical == other.vertical;
}

ViewportController::FitMark ViewportController::mark_of(const QGraphicsView* view, const QRectF& canvas)
{
    return FitMark{view->scene(),
                   view->viewport()->size(),
                   canvas,
                   view->sceneRect(),
                   view->transform(),
                   view->horizontalScrollBar()->value(),
                   view->verticalScrollBar()->value()};
}

void ViewportController::fit_canvas_in_view()
{
    m_host.host_set_free_pan(false);
    const QRectF canvas = m_host.host_canvas_rect();
    if (canvas.isNull())
        return;
    QGraphicsView* view = m_host.host_view();
    // Fitted again, a view still as the last fit left it would go to 1:1 and
    // back and repaint the whole slide for nothing (the open fits twice).
    if (m_last_fit && *m_last_fit == mark_of(view, canvas))
        return;
    const double scale = whole_stage_zoom();
    if (scale <= 0)
        return;
    view->setTransform(QTransform::fromScale(scale, scale));
    view->centerOn(zoom_math::grow_for_canvas_fit(canvas).center());
    announce_horizontal_scale();
    m_last_fit = mark_of(view, canvas);
    m_resting = Resting{scale, view->transform(), view->maximumViewportSize()};
}

double ViewportController::whole_stage_zoom() const
{
    // Reckoned for the slide's own scene: the room a pan or the focus mode
    // adds around it is not what the slide is shown whole in.
    const QRectF canvas = m_host.host_canvas_rect();
    const QRectF target = zoom_math::grow_for_canvas_fit(canvas);
    return fit_for_settled_bars(m_host.host_view(), zoom_math::scene_rect_for(canvas, false).size(),
                                [&](const QSize& viewport) { return zoom_math::fit_scale(viewport, target.size()); });
}

void ViewportController::keep_slide_in_view()
{
    QGraphicsView* view = m_host.host_view();
    if (!m_resting || view->transform() != m_resting->shown || m_host.host_canvas_rect().isNull())
        return;
    ModeStageManager* stage = m_host.host_stage_manager();
    if (stage && !stage->is_canvas_mode())
        return;
    // Only a change of the canvas's room: scroll bars that come and go as a
    // pan widens the scene, or a focus mode leaves, leave the slide as shown.
    const QSize room = view->maximumViewportSize();
    if (room == m_resting->room)
        return;
    m_resting->room = room;
    // Never closer than the slide's own zoom: a canvas given its room back
    // shows the slide as it was.
    const double fits = whole_stage_zoom();
    const double zoom = fits > 0 ? std::min(m_resting->zoom, fits) : m_resting->zoom;
    if (zoom == view->transform().m11())
        return;
    view->setTransform(QTransform::fromScale(zoom, zoom));
    view->centerOn(zoom_math::grow_for_canvas_fit(m_host.host_canvas_rect()).center());
    announce_horizontal_scale();
    m_resting->shown = view->transform();
}

void ViewportController::fit_height_in_view()
{
    m_host.host_set_free_pan(false);
    QGraphicsView* view = m_host.host_view();
    if (view->viewport()->height() <= 0)
        return;
    double target_height = m_host.host_canvas_height() > 0 ? m_host.host_canvas_height() : zoom_math::DEFAULT_HEIGHT;
    const double width = m_host.host_canvas_width() > 0 ? m_host.host_canvas_width() : zoom_math::DEFAULT_WIDTH;
    QPointF target_center(width / 2.0, target_height / 2.0);
    ModeStageManager* stage = m_host.host_stage_manager();
    if (stage && !stage->is_canvas_mode()) {
        QRectF united;
        for (QGraphicsItem* item : m_host.host_live_items()) {
            if (item && item->isVisible() && !is_excluded_from_page_fit(item))
                united = united.united(item->sceneBoundingRect());
        }
        if (!united.isEmpty()) {
            target_height = united.height();
            target_center = united.center();
        }
    }
    m_resting.reset();
    apply_zoom(fit_for_settled_bars(view, view->sceneRect().size(), [&](const QSize& viewport) {
        return zoom_math::fit_height_zoom(viewport.height(), target_height);
    }));
    view->centerOn(target_center);
}

void ViewportController::fit_slide_in_view()
{
    ModeStageManager* stage = m_host.host_stage_manager();
    if (stage && !stage->is_canvas_mode())
        fit_height_in_view();
    else
        fit_canvas_in_view();
}

void ViewportController::center_on_canvas()
{
    m_host.host_set_free_pan(false);
    m_host.host_view()->centerOn(m_host.host_canvas_rect().center());
}

CanvasStateNode ViewportController::get_viewport_state() const
{
    CanvasStateNode state;
    // Made smaller only for the room the canvas has, the slide keeps its own zoom.
    const bool resting = m_resting && m_host.host_view()->transform() == m_resting->shown;
    state.zoom = resting ? m_resting->zoom : m_host.host_zoom_factor();
    state.center = viewport_center(m_host.host_view());
    state.page_number = 0;
    ModeStageManager* stage = m_host.host_stage_manager();
    state.canvas_visible = stage ? stage->is_canvas_mode() : true;
    state.canvas_width = m_host.host_canvas_width();
    state.canvas_height = m_host.host_canvas_height();
    return state;
}

void ViewportController::set_viewport_state(const CanvasStateNode& state)
{
    Restore restore;
    restore.zoom = state.zoom;
    restore.center = state.center;
    restore.visible = state.canvas_visible;
    restore.width = state.canvas_width;
    restore.height = state.canvas_height;
    m_host.host_set_free_pan(false);
    apply(restore);
}

void ViewportController::set_viewport_state(const QVariantMap& state)
{
    m_host.host_set_free_pan(false);
    if (state.isEmpty())
        return;
    Restore restore;
    restore.zoom = state.value(QStringLiteral("zoom"), 0.0).toDouble();
    const QVariantList center = state.value(QStringLiteral("center")).toList();
    if (center.size() == 2)
        restore.center = QPointF(center.at(0).toDouble(), center.at(1).toDouble());
    else if (state.value(QStringLiteral("center")).canConvert<QPointF>() &&
             state.value(QStringLiteral("center")).userType() == QMetaType::QPointF)
        restore.center = state.value(QStringLiteral("center")).toPointF();
    restore.visible = state.value(QStringLiteral("canvas_visible"), true).toBool();
    restore.width = state.value(QStringLiteral("canvas_width"), 1920).toInt();
    restore.height = state.value(QStringLiteral("canvas_height"), 1080).toInt();
    apply(restore);
}

void ViewportController::apply(const Restore& restore)
{
    if (ModeStageManager* stage = m_host.host_stage_manager()) {
        stage->set_mode(restore.visible ? StageMode::Canvas : StageMode::PageViewer);
    } else if (QAbstractGraphicsShapeItem* background = m_host.host_background()) {
        background->setBrush(restore.visible ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    }
    if (restore.width != m_host.host_canvas_width() || restore.height != m_host.host_canvas_height())
        m_host.host_resize_canvas(restore.width, restore.height);
    // No stored view: fitted as at a case open. Fitting the height alone cut
    // the sides off a slide shown in a view narrower than the stage.
    if (restore.zoom <= 0) {
        fit_slide_in_view();
    } else {
        m_resting.reset();
        apply_zoom(restore.zoom);
        if (restore.center && *restore.center != QPointF(0, 0))
            m_host.host_view()->centerOn(*restore.center);
        // A slide stored whole in sight is kept whole in sight.
        const double fits = whole_stage_zoom();
        if (restore.visible && fits > 0 && restore.zoom <= fits * (1 + 1e-9))
            m_resting = Resting{restore.zoom, m_host.host_view()->transform(),
                                m_host.host_view()->maximumViewportSize()};
    }
    m_host.host_announce_zoom(m_host.host_zoom_factor());
}
