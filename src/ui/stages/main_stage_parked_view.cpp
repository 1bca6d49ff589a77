#include "ui/stages/main_stage_parked_view.h"

#include "ui/palettes/canvas_region.h"
#include "ui/stages/read_only_slide_view.h"

MainStageParkedView::MainStageParkedView(CanvasRegion* region, QWidget* canvas_container)
    : m_region(region), m_canvas(canvas_container)
{
}

// Where the widget is, not what the registry says: mid-handoff the registry
// still names the old focus after the canvas has moved.
bool MainStageParkedView::is_live() const { return m_region && m_canvas && m_region->centralWidget() == m_canvas; }

ReadOnlySlideView* MainStageParkedView::read_only_view() const
{
    return m_region ? qobject_cast<ReadOnlySlideView*>(m_region->centralWidget()) : nullptr;
}

void MainStageParkedView::dispose_centre(CanvasRegion* region)
{
    // Taken out first: setting a new centre would delete the old one at once,
    // while the scene it shows still belongs to the deck.
    QWidget* old = region ? region->takeCentralWidget() : nullptr;
    if (!old)
        return;
    if (auto* view = qobject_cast<ReadOnlySlideView*>(old))
        view->release();
    old->setParent(nullptr);
    old->deleteLater();
}

void MainStageParkedView::show_parked_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect)
{
    // Replacing the centre while the canvas is in it would evict the one
    // editable canvas to show a picture of it.
    if (!scene || !m_region || is_live())
        return;
    ReadOnlySlideView* view = read_only_view();
    if (!view) {
        dispose_centre(m_region);
        view = new ReadOnlySlideView;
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
