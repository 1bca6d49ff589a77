// The stage strip and the canvas handoff beside their bare Qt anchors: a
// strip of 200 tabs painted against a QTabBar of 200 tabs, and handing the
// canvas between two stages against a bare setScene plus repaint.
#include "core/presentation/presentation_manager.h"
#include "ui/palettes/canvas_region.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/read_only_slide_view.h"
#include "ui/stages/stage_manager.h"
#include "ui/stages/stage_window.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

constexpr int TABS = 200;

void render(QWidget& w, QImage& into)
{
    QPainter p(&into);
    w.render(&p);
}

QGraphicsScene* slide_scene(QObject* parent, int n)
{
    auto* scene = new QGraphicsScene(parent);
    scene->setSceneRect(0, 0, 1920, 1080);
    for (int i = 0; i < 40; ++i)
        scene->addRect(20 * i, 10 * n + 5 * i, 120, 60, QPen(Qt::black), QBrush(Qt::yellow));
    return scene;
}

} // namespace

static void BM_TabStripPaint200(benchmark::State& state)
{
    CanvasTabBar bar;
    for (int i = 0; i < TABS; ++i)
        bar.add_tab(QStringLiteral("slide_%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("Slide %1").arg(i + 1));
    bar.resize(1600, CanvasTabBar::HEIGHT);
    bar.scroll_tabs(TABS / 2);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        render(bar, image);
}
BENCHMARK(BM_TabStripPaint200)->Unit(benchmark::kMicrosecond);

static void BM_AnchorQTabBarPaint200(benchmark::State& state)
{
    QTabBar bar;
    bar.setUsesScrollButtons(true);
    bar.setTabsClosable(true);
    for (int i = 0; i < TABS; ++i)
        bar.addTab(QStringLiteral("Slide %1").arg(i + 1));
    bar.resize(1600, 30);
    bar.setCurrentIndex(TABS / 2);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        render(bar, image);
}
BENCHMARK(BM_AnchorQTabBarPaint200)->Unit(benchmark::kMicrosecond);

// Stage 1 and Stage 2 take the canvas in turn (no deck switch: only the
// widget move, the parked view and the repaint of the window that took it).
static void BM_StageFocusHandoff(benchmark::State& state)
{
    QWidget owner;
    auto* region = new CanvasRegion;
    auto* canvas = new QWidget;
    auto* canvas_layout = new QVBoxLayout(canvas);
    canvas_layout->setContentsMargins(0, 0, 0, 0);
    PresentationManager deck;
    auto* live = new QGraphicsView(slide_scene(&deck, 0));
    live->setRenderHint(QPainter::Antialiasing, true);
    canvas_layout->addWidget(live);
    region->set_canvas_widget(canvas);
    auto* main = new MainStageWindow(new QWidget, region, &owner);
    (new QVBoxLayout(&owner))->addWidget(main);
    deck.set_scene(QStringLiteral("slide_a"), slide_scene(&deck, 1));
    deck.set_scene(QStringLiteral("slide_b"), slide_scene(&deck, 2));
    main->tab_bar->add_tab(QStringLiteral("slide_a"), QStringLiteral("A"));
    main->tab_bar->add_tab(QStringLiteral("slide_b"), QStringLiteral("B"));
    main->tab_bar->set_current(QStringLiteral("slide_a"));
    StageManager::Host host;
    host.owner = &owner;
    host.main_stage = main;
    host.canvas_region = region;
    host.canvas_container = canvas;
    host.presentation_manager = &deck;
    StageManager manager(host);
    manager.registry()->set_tabs(StageRegistry::MAIN_STAGE_ID, main->tab_bar->ids());
    owner.resize(1200, 800);
    owner.show();
    StageWindow* stage = manager.move_to_new_stage(QStringLiteral("slide_b"));
    stage->resize(1200, 800);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    bool to_stage = true;
    for (auto _ : state) {
        manager.focus_stage(to_stage ? stage->stage_id : StageRegistry::MAIN_STAGE_ID);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The canvas fits the whole slide in the window that took it, as the
        // anchor's view does (the canvas refits on its resize).
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        live->fitInView(QRectF(0, 0, 1920, 1080), Qt::KeepAspectRatio);
        if (state.range(0) == 1)
            render(to_stage ? static_cast<QWidget&>(*stage) : owner, image);
        to_stage = !to_stage;
    }
    manager.close_all_stages();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// Arg 1: the window that took the canvas is repainted; arg 0: the handoff alone.
BENCHMARK(BM_StageFocusHandoff)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(0);

// The anchor: one view given another scene, then the window repainted. It
// draws with the hints every slide view uses (antialiased) and fits the whole
// slide as every stage does, so the figure compares the handoff, not the
// cost of drawing a scaled slide.
static void BM_AnchorSetSceneRepaint(benchmark::State& state)
{
    QWidget owner;
    auto* view = new QGraphicsView(&owner);
    view->setRenderHint(QPainter::Antialiasing, true);
    view->setRenderHint(QPainter::SmoothPixmapTransform, true);
    (new QVBoxLayout(&owner))->addWidget(view);
    QObject scenes;
    QGraphicsScene* a = slide_scene(&scenes, 1);
    QGraphicsScene* b = slide_scene(&scenes, 2);
    owner.resize(1200, 800);
    owner.show();
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    bool flip = true;
    for (auto _ : state) {
        view->setScene(flip ? a : b);
        // The whole slide in view, as every stage shows it.
        view->fitInView(QRectF(0, 0, 1920, 1080), Qt::KeepAspectRatio);
        render(owner, image);
        flip = !flip;
    }
}
BENCHMARK(BM_AnchorSetSceneRepaint)->Unit(benchmark::kMicrosecond);
