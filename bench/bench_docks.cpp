// Dock hot paths beside their anchors: the drop-target search of one move of
// a panel drag (the panel dock manager's groups in a real main window)
// against a bare QApplication::widgetAt walk up to the dock under the cursor,
// and Slide Elements listing a slide of 1,000 objects of a real case against
// filling a bare QStandardItemModel with as many two-cell rows.
#include "core/document/case_document.h"
#include "core/registries/panel_spec.h"
#include "support/bare_rows.h"
#include "support/bench_slide.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include <QApplication>
#include <QDockWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Box = BenchBox;

struct DockedWindow
{
    QMainWindow window;
    PanelDockManager* manager = nullptr;
    DockedWindow()
    {
        for (const PanelSpec& spec : PANEL_SPECS()) {
            if (spec.custom_setup)
                register_panel_class(spec.panel_class, [id = spec.id](const WidgetDeps&) { return new QLabel(id); });
            else
                register_form_class(spec.panel_class, [](QWidget*) {});
        }
        window.setCentralWidget(new QLabel(QStringLiteral("canvas")));
        window.resize(1600, 1000);
        manager = new PanelDockManager(
            &window, {{QStringLiteral("pdf_manager"), nullptr}, {QStringLiteral("paintbrush_controls"), nullptr}});
        manager->build_default();
        window.show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

DockedWindow& docked()
{
    static DockedWindow* w = new DockedWindow;
    return *w;
}

// A sweep of cursor positions across the window, in global coordinates.
QList<QPoint> sweep(const QMainWindow& window)
{
    QList<QPoint> points;
    const QRect r(window.mapToGlobal(QPoint(0, 0)), window.size());
    for (int i = 0; i < 64; ++i)
        points << QPoint(r.x() + (i * 97) % r.width(), r.y() + (i * 61) % r.height());
    return points;
}

void send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One move of a real drag: a tab of the bottom group torn off and held.
void BM_PanelDropTargetSearch(benchmark::State& state)
{
    DockedWindow& w = docked();
    PanelTabBar* strip = w.manager->group(QStringLiteral("bottom"))->tab_bar();
    const QPoint on_tab = strip->tab_rect(QStringLiteral("Video Editor")).center();
    send(strip, QEvent::MouseButtonPress, on_tab, Qt::LeftButton, Qt::LeftButton);
    send(strip, QEvent::MouseMove, on_tab + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
    PanelGroup* dragged = w.manager->group_of(QStringLiteral("Video Editor"));
    if (!w.manager->controller()->is_dragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    const QList<QPoint> points = sweep(w.window);
    for (auto _ : state)
        for (const QPoint& p : points)
            benchmark::DoNotOptimize(w.manager->controller()->decide(p, dragged));
    state.SetItemsProcessed(state.iterations() * points.size());
    send(strip, QEvent::MouseButtonRelease, on_tab, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_PanelDropTargetSearch)->Unit(benchmark::kMicrosecond);

// Anchor: the widget under the cursor and the dock that holds it.
void BM_WidgetAtWalkAnchor(benchmark::State& state)
{
    DockedWindow& w = docked();
    const QList<QPoint> points = sweep(w.window);
    for (auto _ : state)
        for (const QPoint& p : points) {
            QWidget* hit = QApplication::widgetAt(p);
            while (hit && !qobject_cast<QDockWidget*>(hit))
                hit = hit->parentWidget();
            benchmark::DoNotOptimize(hit);
        }
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(BM_WidgetAtWalkAnchor)->Unit(benchmark::kMicrosecond);

struct Elements : BenchSlide<Box>
{
    Elements() : BenchSlide<Box>(1000, {QStringLiteral("Rectangle"), {70, 50}, true, true})
    {
        for (Box* b : items)
            objects << b;
        document.set_collaborators({&db, matrix.get(), nullptr, nullptr, nullptr});
        CanvasSelectionTreeModel::Collaborators c;
        c.document = &document;
        c.registry = matrix.get();
        collaborators = c;
    }
    // The boxes as the bare anchor is handed them.
    QList<CanvasObjectItem*> objects;
    CaseDocument document;
    CanvasSelectionTreeModel::Collaborators collaborators;
};

Elements& elements()
{
    static Elements* e = new Elements;
    return *e;
}

const SlideId BENCH_SLIDE(QStringLiteral("slide_1"));
const SlideId OTHER_SLIDE(QStringLiteral("slide_2"));

// Going to another (empty) slide and back, with the panel's tree view over
// the model, as in the window: the view hears of every row taken and made.
void BM_SlideElementsRelistInView1000(benchmark::State& state)
{
    CanvasSelectionTreeModel model;
    model.set_collaborators(elements().collaborators);
    QTreeView view;
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    model.show_slide(BENCH_SLIDE);
    model.settle();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        model.show_slide(OTHER_SLIDE);
        model.settle();
        model.show_slide(BENCH_SLIDE);
        model.settle();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SlideElementsRelistInView1000)->Unit(benchmark::kMillisecond);

// Anchor with the view: the bare model filled under a tree view.
void BM_StandardItemModelFillInViewAnchor(benchmark::State& state)
{
    const QList<CanvasObjectItem*>& objects = elements().objects;
    const QIcon eye = bare_eye();
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    for (auto _ : state) {
        model.clear();
        fill_bare_rows(model, objects, eye);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_StandardItemModelFillInViewAnchor)->Unit(benchmark::kMillisecond);

// Anchor: the same rows in a bare model: two cells, a name, an icon and an id.
void BM_StandardItemModelFillAnchor(benchmark::State& state)
{
    const QList<CanvasObjectItem*>& objects = elements().objects;
    const QIcon eye = bare_eye();
    QStandardItemModel model;
    for (auto _ : state) {
        model.clear();
        fill_bare_rows(model, objects, eye);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_StandardItemModelFillAnchor)->Unit(benchmark::kMillisecond);

} // namespace
