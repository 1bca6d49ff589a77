#include "ui/stages/main_stage_parked_view.h"

#include "ui/palettes/canvas_region.h"
#include "ui/stages/read_only_slide_view.h"

MainStageParkedView::MainStageParkedView(CanvasRegion* region, QWidget* canvas_container, ReadOnlySlideView* spare,
                                         QWidget* kept)
    : m_region(region), m_canvas(canvas_container), m_spare(spare), m_kept(kept)
{
}

bool MainStageParkedView::is_live() const { return m_region && m_canvas && m_region->centralWidget() == m_canvas; }

ReadOnlySlideView* MainStageParkedView::read_only_view() const
{
    return m_region ? qobject_cast<ReadOnlySlideView*>(m_region->centralWidget()) : nullptr;
}

void MainStageParkedView::show_parked_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect)
{
    if (!scene || !m_region || is_live())
        return;
    ReadOnlySlideView* view = read_only_view();
    if (!view) {
        // Only the manager's own grey placeholder is displaced here.
        QWidget* old = m_region->centralWidget();
        if (old && !qobject_cast<GreyPlaceholder*>(old))
            return;
        if (old) {
            m_region->takeCentralWidget();
            old->setParent(nullptr);
            if (old == m_kept)
                old->hide();
            else
                old->deleteLater();
        }
        view = m_spare ? m_spare.data() : new ReadOnlySlideView;
        m_region->setCentralWidget(view);
        view->show();
    }
    view->show_scene(scene, page_rect);
}

void MainStageParkedView::release_parked_view()
{
    if (ReadOnlySlideView* view = read_only_view())
        view->release();
}
