/*
 * Feeds the projector from the live canvas: the constructor gives the projector's service a
 * withhold callback, then attaches the canvas's scene and attaches again on each scene_changed.
 * Two callbacks lead back here, one for the area to show and one for what to change in the scene
 * before a render. The latter answers with a function that undoes the change, so the two must be
 * run as a pair. Both hold the feed through a QPointer, so a call after the feed is gone gets an
 * empty answer.
 */
#include "core/presentation_projector/projector_slide_feed.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/ghost_paint.h"
#include "core/modes/mode_stage_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_service.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QSet>

namespace {

// Climbs from the item's parent, so a page is never taken as its own page; of nested pages the
// nearest wins. Null when the item is null or lies on no page.
const CanvasObjectItem* page_of(const QGraphicsItem* item)
{
    for (const QGraphicsItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
        if (auto* canvas = qobject_cast<const CanvasObjectItem*>(up->toGraphicsObject());
            canvas && canvas->is_pdf_page())
            return canvas;
    return nullptr;
}

} // namespace

ProjectorSlideFeed::ProjectorSlideFeed(ProjectorManager* projector, const Sources& sources, QObject* parent)
    : QObject(parent),
      m_projector(projector),
      m_canvas(sources.canvas),
      m_stages(sources.stages),
      m_pages(sources.pages),
      m_annotations(sources.annotations)
{
    if (!projector)
        return;
    // Set before the first attach, so that a render started by the attach already leaves out what
    // it must. It is set even when there is no canvas.
    projector->service()->set_withhold([self = QPointer<const ProjectorSlideFeed>(this)](QGraphicsScene* scene) {
        return self ? self->withhold(scene) : std::function<void()>();
    });
    if (!m_canvas)
        return;
    attach(m_canvas->scene());
    // Every switch swaps the canvas's scene; the projector follows it.
    connect(m_canvas, &GlobalStageCanvas::scene_changed, this, &ProjectorSlideFeed::attach);
}

void ProjectorSlideFeed::attach(QGraphicsScene* scene)
{
    if (m_projector)
        m_projector->attach_scene(scene, [self = QPointer<const ProjectorSlideFeed>(this)] {
            return self ? self->source_rect() : QRectF();
        });
}

QRectF ProjectorSlideFeed::source_rect() const
{
    GlobalStageCanvas* view = m_canvas;
    if (!view)
        return {};
    QRectF page = view->canvas_rect();
    // An invalid or empty page becomes the null rectangle, so the isEmpty test and the last return
    // below deal with one kind of "no page".
    if (!page.isValid() || page.isEmpty())
        page = QRectF();
    const bool canvas_on = !m_stages || m_stages->is_canvas_mode();
    QGraphicsScene* scene = view->scene();
    if (canvas_on) {
        if (!page.isEmpty())
            return page;
        return scene ? scene->sceneRect() : QRectF();
    }
    QList<const QGraphicsItem*> exclude;
    // The background would otherwise count as content and stretch the rectangle to the whole page.
    if (const QGraphicsItem* background = view->canvas_item())
        exclude.append(background);
    const QRectF content = projector_render::content_rect(scene, exclude);
    if (!content.isEmpty())
        return content;
    return page;
}

std::function<void()> ProjectorSlideFeed::withhold(QGraphicsScene* scene) const
{
    if (!scene)
        return {};
    // An open timeline editor hides the rest of the slide on the canvas.
    std::function<void()> unedit = ghost_paint::show_as_stored(scene);
    std::function<void()> unfocus = m_annotations ? m_annotations->show_what_focus_hides(scene) : nullptr;
    // Taken last: withhold_previews passes over hidden items, so annotations that focus mode hid
    // must be showing again before it looks for them.
    std::function<void()> previews = withhold_previews(scene);
    if (!unfocus && !unedit)
        return previews;
    // Undone in the reverse order of the steps above, so each undo finds the scene as its own step
    // left it. Any of the three may be empty, hence the tests.
    return [unedit, unfocus, previews] {
        if (previews)
            previews();
        if (unfocus)
            unfocus();
        if (unedit)
            unedit();
    };
}

std::function<void()> ProjectorSlideFeed::withhold_previews(QGraphicsScene* scene) const
{
    PDFPagesRegistry* pages = m_pages;
    if (!scene || !pages)
        return {};
    QSet<QString> previewed;
    // An override alone is not enough. With pages A and B both overridden, A stored as visible and
    // B as hidden, only B's annotations are withheld.
    for (const QString& page_id : pages->temporary_override_ids())
        if (!pages->stored_annotations_visible_by_id(page_id))
            previewed.insert(page_id);
    if (previewed.isEmpty())
        return {};
    QList<QPointer<QGraphicsObject>> hidden;
    // Unsorted walks: hiding needs no stacking order, and a render in bands
    // runs these once per band over the whole slide.
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1))) {
        auto* canvas = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
        // What is already hidden is not recorded, or the undo would show items that were hidden
        // before the render.
        if (!canvas || canvas->is_pdf_page() || !item->isVisible())
            continue;
        if (const CanvasObjectItem* page = page_of(item); page && previewed.contains(page->pdf_page_id())) {
            AnnotationManager::apply_shown(item, false);
            hidden.append(canvas);
        }
    }
    // The list holds QPointers because an object may be deleted between the hiding and the undo.
    return [hidden] {
        for (const QPointer<QGraphicsObject>& item : hidden)
            if (item)
                AnnotationManager::apply_shown(item, true);
    };
}
