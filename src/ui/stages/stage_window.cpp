/*
 * Builds a frameless window of a tab strip over a three-page stack, and moves borrowed widgets in
 * and out of that stack. A caller lends the canvas or a surface page through the host calls and
 * gets it back without a parent from the matching release call. The record of the borrowed surface
 * is shared state: while it is set, parked scenes are refused, and it decides which page comes in
 * front when the canvas leaves. Closing depends on order: listeners are told first, and the canvas
 * slot is looked at afterwards.
 */
#include "ui/stages/stage_window.h"

#include "core/input/keyboard_router.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_layout_controller.h"
#include "ui/palettes/tool_palette_dock.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/read_only_slide_view.h"
#include "ui/stages/window_system.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

StageWindow::StageWindow(const QString& id, QWidget* owner_widget, int ordinal)
    : QWidget(owner_widget, Qt::Window | Qt::FramelessWindowHint), stage_id(id), owner(owner_widget)
{
    // The number goes in after translation, so a translated text may put {n} anywhere; ordinal 3
    // gives "Stage 3" in the untranslated text.
    QString title = qh::tr("Stage {n}");
    title.replace(QStringLiteral("{n}"), QString::number(ordinal));
    setWindowTitle(title);
    setObjectName(QStringLiteral("stage_window_") + id);
    // Without tracking, move events come only while a button is down, and the resize cursors would
    // not follow a plain hover.
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tab_bar = new CanvasTabBar(this);
    tab_bar->set_window_controls(true);
    connect(tab_bar, &CanvasTabBar::window_close_requested, this, &QWidget::close);
    connect(tab_bar, &CanvasTabBar::window_minimize_requested, this, &QWidget::showMinimized);
    connect(tab_bar, &CanvasTabBar::window_maximize_requested, this, &StageWindow::toggle_maximized);
    m_pages = new QStackedWidget(this);
    column->addWidget(tab_bar);
    column->addWidget(m_pages, 1);

    auto* live = new QWidget;
    auto* live_layout = new QVBoxLayout(live);
    live_layout->setContentsMargins(0, 0, 0, 0);
    palette_region = new CanvasRegion(live);
    if (PaletteLayoutController::enabled())
        new PaletteLayoutController(palette_region, palette_region);
    // The slot stays the region's canvas widget for good. Canvases come and go through the slot's
    // own layout, so the palette region needs no change when one moves.
    m_canvas_slot = new QWidget;
    m_canvas_slot->setObjectName(QStringLiteral("stage_canvas_slot"));
    m_canvas_layout = new QVBoxLayout(m_canvas_slot);
    m_canvas_layout->setContentsMargins(0, 0, 0, 0);
    m_canvas_layout->setSpacing(0);
    palette_region->set_canvas_widget(m_canvas_slot);
    live_layout->addWidget(palette_region);
    read_only_view = new ReadOnlySlideView;
    auto* surface = new QWidget;
    m_surface_layout = new QVBoxLayout(surface);
    m_surface_layout->setContentsMargins(0, 0, 0, 0);
    m_surface_layout->setSpacing(0);
    // The order of these three calls must match the Page enum, since pages are chosen by index:
    // live 0, read-only 1, surface 2.
    m_pages->addWidget(live);
    m_pages->addWidget(read_only_view);
    m_pages->addWidget(surface);
    connect(read_only_view, &ReadOnlySlideView::clicked, this, [this] { emit focus_requested(stage_id); });
    m_pages->setCurrentIndex(READ_ONLY_PAGE);
    resize(900, 640);
}

bool StageWindow::is_live() const { return m_pages->currentIndex() == LIVE_PAGE; }

// Counts what lies in the slot and not which page is in front, so a canvas covered by a surface
// page still counts as held.
bool StageWindow::holds_canvas() const { return m_canvas_layout->count() > 0; }

void StageWindow::show_live_page()
{
    if (holds_canvas())
        m_pages->setCurrentIndex(LIVE_PAGE);
}

void StageWindow::show_surface_page()
{
    if (m_surface)
        m_pages->setCurrentIndex(SURFACE_PAGE);
}

int StageWindow::current_page() const { return m_pages->currentIndex(); }

void StageWindow::host_live_canvas(QWidget* canvas)
{
    if (!canvas)
        return;
    read_only_view->release();
    // Adding to the layout makes the slot the canvas's parent. The explicit show is needed because
    // a widget released with setParent(nullptr) comes here hidden.
    m_canvas_layout->addWidget(canvas);
    canvas->show();
    m_pages->setCurrentIndex(LIVE_PAGE);
    // Focus goes to the shared canvas view when it lies inside this window, otherwise to the
    // hosted widget itself.
    GlobalStageCanvas* view = context().canvas;
    if (view && isAncestorOf(view))
        view->setFocus(Qt::OtherFocusReason);
    else
        canvas->setFocus(Qt::OtherFocusReason);
}

// Empties the slot and returns the widget without a parent, so the caller must place it or own it;
// null when the slot was empty.
QWidget* StageWindow::release_live_canvas()
{
    QWidget* last = nullptr;
    while (QLayoutItem* item = m_canvas_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->setParent(nullptr);
            last = w;
        }
        // takeAt hands over the layout item, which must be deleted here; deleting it leaves the
        // widget alive.
        delete item;
    }
    m_pages->setCurrentIndex(m_surface ? SURFACE_PAGE : READ_ONLY_PAGE);
    return last;
}

void StageWindow::host_surface(const QString& tab_id, QWidget* page)
{
    if (!page)
        return;
    read_only_view->release();
    m_surface_layout->addWidget(page);
    page->show();
    // The page is held weakly: if it is destroyed elsewhere, the id stays recorded while the
    // pointer turns null.
    m_surface = std::make_pair(tab_id, QPointer<QWidget>(page));
    m_pages->setCurrentIndex(SURFACE_PAGE);
}

std::optional<std::pair<QString, QWidget*>> StageWindow::release_surface()
{
    if (!m_surface)
        return std::nullopt;
    // This copies the pair, so id and page stay valid after the reset on the next line.
    const auto [id, page] = *m_surface;
    m_surface.reset();
    if (page) {
        m_surface_layout->removeWidget(page);
        page->setParent(nullptr);
    }
    // Only a surface page that is in front gives way; a live canvas already shown stays where it
    // is.
    if (m_pages->currentIndex() == SURFACE_PAGE)
        m_pages->setCurrentIndex(READ_ONLY_PAGE);
    // The page can be null here beside a valid id, when it was destroyed while on loan.
    return std::make_pair(id, page.data());
}

std::optional<QString> StageWindow::hosted_surface_id() const
{
    if (!m_surface)
        return std::nullopt;
    return m_surface->first;
}

void StageWindow::show_parked_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect)
{
    // A borrowed surface has precedence: the call is dropped and the scene is not kept for later.
    if (m_surface)
        return;
    read_only_view->show_scene(scene, page_rect);
    m_pages->setCurrentIndex(READ_ONLY_PAGE);
}

void StageWindow::release_parked_view() { read_only_view->release(); }

QList<ToolPaletteDock*> StageWindow::release_palettes()
{
    QList<ToolPaletteDock*> out;
    if (!palette_region)
        return out;
    // findChildren returns a list made beforehand, so giving docks a new parent inside the loop
    // does not disturb the iteration.
    for (ToolPaletteDock* dock : palette_region->findChildren<ToolPaletteDock*>()) {
        QMainWindow* home = dock->palette_home_host;
        if (home && home != palette_region) {
            // The area is read before the dock moves, so that it lands on the same side at home;
            // left is used when the region reports none.
            Qt::DockWidgetArea area = palette_region->dockWidgetArea(dock);
            if (area == Qt::NoDockWidgetArea)
                area = Qt::LeftDockWidgetArea;
            home->addDockWidget(area, dock);
            dock->setFloating(false);
        } else {
            // With no other home the dock is left without a parent, and the returned list is the
            // caller's way to reach it.
            dock->setParent(nullptr);
        }
        out << dock;
    }
    return out;
}

void StageWindow::toggle_maximized() { isMaximized() ? showNormal() : showMaximized(); }

// The band is seven pixels deep, as both bounds count. At width 900, x from 0 to 6 is left and x
// from 893 up is right. Each axis adds at most one edge, so (3, 2) gives left and top, a corner.
// In a very narrow window left wins over right.
Qt::Edges StageWindow::edges_at(QPoint p) const
{
    Qt::Edges edges;
    if (p.x() <= RESIZE_MARGIN)
        edges |= Qt::LeftEdge;
    else if (p.x() >= width() - 1 - RESIZE_MARGIN)
        edges |= Qt::RightEdge;
    if (p.y() <= RESIZE_MARGIN)
        edges |= Qt::TopEdge;
    else if (p.y() >= height() - 1 - RESIZE_MARGIN)
        edges |= Qt::BottomEdge;
    return edges;
}

void StageWindow::keyPressEvent(QKeyEvent* event)
{
    KeyboardRouter* router = context().keyboard_router;
    GlobalStageCanvas* view = context().canvas;
    // Keys reach the router only while the canvas is in front; what it does not handle takes the
    // normal widget path.
    if (router && view && is_live() && router->handle_event(view, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StageWindow::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::Edges e = edges_at(event->position().toPoint());
    if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (e & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (e & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void StageWindow::mousePressEvent(QMouseEvent* event)
{
    // Sent for a press with any button and before the resize test, so grabbing an edge also asks
    // for focus.
    emit focus_requested(stage_id);
    const Qt::Edges e = edges_at(event->position().toPoint());
    // A maximized window is not resized by its edges. If the window system refuses, the press goes
    // on to the base class.
    if (e && !isMaximized() && window_system::start_resize(this, e)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void StageWindow::closeEvent(QCloseEvent* event)
{
    // Directly connected listeners run inside this emit and can take the canvas out before the
    // test below; a queued one would come too late.
    emit closing(stage_id);
    // A live window whose canvas found no way home keeps it and stays open.
    if (holds_canvas()) {
        event->ignore();
        return;
    }
    read_only_view->release();
    QWidget::closeEvent(event);
}
