/*
 * Connects the snapshot commands to the window. wire() fills a set of callbacks (what to capture,
 * how to draw it, where to save, which settings hold) and hands them to a new service, whose
 * results come back as status messages. request() stores the chosen mode, then either asks the
 * service to capture at once or opens an overlay whose later signal delivers the picked region.
 * Callbacks run long after wire() returns, so the objects they use are held through QPointer and
 * may be gone by then.
 */
#include "app/snapshot_wiring.h"

#include "app/dock_panels.h"
#include "app/window_parts.h"
#include "app/snapshot_render.h"
#include "core/canvas/ghost_paint.h"
#include "core/canvas/viewport/live_view.h"
#include "core/diagnostics/logger.h"
#include "core/engines/snapshot/scaling.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/usage_actions.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/settings/snapshot_settings.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/preferences/snapshot_page.h"
#include "ui/widgets/snapshot/region_overlay.h"

#include <QApplication>
#include <QMainWindow>
#include <QClipboard>
#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMainWindow>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>

namespace snapshot_wiring {

namespace {

void notice(StatusSnackbar* snackbar, const QString& text, SnackbarEventType type)
{
    if (snackbar)
        snackbar->log_event(text, type);
}

QScreen* screen_of(QWidget* window)
{
    // Null when there is neither a window nor a primary screen; the grab callback tests for it.
    return window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The part of a canvas a window snapshot shows, in viewport coordinates:
// what the viewport shows and the whole slide, when the view is scrolled
// along a slide larger than it.
QRect canvas_part(QGraphicsView* view)
{
    QRect part = view->viewport()->rect();
    // The union can start at negative coordinates: a viewport of 800 x 600 at 0,0 and a slide
    // mapped to -200,0 with size 1600 x 900 give -200,0 with size 1600 x 900.
    if (auto* canvas = qobject_cast<GlobalStageCanvas*>(view))
        part |= canvas->mapFromScene(canvas->canvas_rect()).boundingRect();
    return part;
}

// The view whose viewport `target` is, when it is a canvas's.
QGraphicsView* canvas_of(QWidget* target)
{
    auto* view = target ? qobject_cast<QGraphicsView*>(target->parentWidget()) : nullptr;
    // Comparing with viewport() rules out the view's other children, such as scroll bars. A view
    // without a scene has nothing to render from and is drawn as a plain widget.
    return view && view->viewport() == target && view->scene() ? view : nullptr;
}

// Draws across turns of the event loop so the window keeps answering while
// a large picture is drawn, within the pixel budget.
void render(QWidget* owner, QWidget* target, double scale, std::function<void(const QImage&)> done,
            const QPointer<StatusSnackbar>& snackbar)
{
    // A canvas is measured by the part to draw, which may be larger than its viewport; any other
    // widget by its own size.
    QGraphicsView* canvas = canvas_of(target);
    const QSize size = canvas ? canvas_part(canvas).size() : target->size();
    const qh::snapshot::ScaledSize fitted = qh::snapshot::fit_to_budget(size.width(), size.height(), scale);
    // The source function is asked again on each turn, when the view may already be deleted; it
    // then answers with an empty rectangle.
    QPointer<QGraphicsView> guard(canvas);
    auto* banded = canvas ? new BandedRender(
                                canvas, [guard] { return guard ? canvas_part(guard) : QRect(); }, fitted.scale, owner)
                          : new BandedRender(target, fitted.scale, owner);
    QObject::connect(banded, &BandedRender::progress, banded, [snackbar](int percent) {
        if (snackbar)
            snackbar->set_progress(percent, qh::tr("Snapshot"));
    });
    // The signal is emitted from inside the renderer's own finish(), so the renderer is deleted
    // later, not on the spot. `done` receives a null image when the target was destroyed during
    // the render.
    QObject::connect(banded, &BandedRender::finished, banded, [banded, done](const QImage& image) {
        banded->deleteLater();
        done(image);
    });
    // Connect before starting, because start() draws the first turn itself and may already emit
    // finished. At scale 3.125 a band is 24 rows, so a widget 192 rows high makes 8 bands, which
    // one turn can complete.
    banded->start();
}

// Runs `grab` while the canvas shows its work without editing marks
// (selection frames, handles), as a thumbnail draws it: a grab of the screen
// keeps the work, not the tools on it.
template <typename Grab>
auto with_canvas_unmarked(QGraphicsScene* scene, Grab grab)
{
    // Without a scene or a visible view this list stays empty, and the grab runs with no
    // repainting before or after.
    QList<QWidget*> shown;
    if (scene)
        for (QGraphicsView* view : scene->views())
            if (view->isVisible())
                shown << view->viewport();
    std::optional<ghost_paint::Scope> unmarked;
    if (!shown.isEmpty()) {
        unmarked.emplace(scene);
        // repaint() paints before it returns, so the unmarked canvas is drawn ahead of the grab;
        // update() would only queue the paint until after it.
        for (QWidget* port : shown)
            port->repaint();
    }
    auto grabbed = grab();
    if (unmarked) {
        // The scope must end before the update, or the views would be painted without their marks
        // again. A queued paint is enough here, as nothing reads the screen afterwards.
        unmarked.reset();
        for (QWidget* port : shown)
            port->update();
    }
    return grabbed;
}

std::optional<qh::snapshot::Rect> projector_screen(ProjectorManager* projector)
{
    // A projector that is showing but has no target screen counts as none.
    if (!projector || !projector->is_showing() || !projector->target_screen())
        return std::nullopt;
    const QRect g = projector->target_screen()->geometry();
    return qh::snapshot::Rect{g.x(), g.y(), g.width(), g.height()};
}

// The one live region overlay: a second request brings it to the front.
QPointer<SnapshotRegionOverlay>& live_overlay()
{
    // The QPointer empties itself when the overlay is destroyed, so a closed overlay cannot block
    // the next request.
    static QPointer<SnapshotRegionOverlay> overlay;
    return overlay;
}

void open_region_overlay(QWidget* window, QGraphicsScene* canvas_scene, SnapshotService* snapshots,
                         ProjectorManager* projector_manager)
{
    if (SnapshotRegionOverlay* open = live_overlay()) {
        open->raise();
        open->activateWindow();
        return;
    }
    SnapshotRegionOverlay::Options options;
    // Passed as a function rather than a value, so each call reports the projector's state at that
    // moment.
    options.projector_screen = [projector = QPointer<ProjectorManager>(projector_manager)] {
        return projector_screen(projector);
    };
    QPointer<QGraphicsScene> scene(canvas_scene);
    options.capture = [scene](const std::vector<std::optional<qh::snapshot::Rect>>& excluded) {
        // Capturing `excluded` by reference holds because the grab runs before
        // with_canvas_unmarked returns.
        return with_canvas_unmarked(scene, [&excluded] { return default_capture(excluded); });
    };
    auto* overlay = new SnapshotRegionOverlay(options, window);
    live_overlay() = overlay;
    QPointer<SnapshotService> guard(snapshots);
    // The overlay took the keyboard and the activation; the window the user
    // worked in gets them back.
    QPointer<QWidget> back(window);
    // Shared by all three outcomes: it frees the overlay's slot, then activates the window again
    // if it still exists.
    const auto forget = [back] {
        live_overlay() = nullptr;
        if (back)
            back->activateWindow();
    };
    // The service is the context of these three connections, so they end with it; it must not be
    // null here, which request() checks beforehand.
    QObject::connect(overlay, &SnapshotRegionOverlay::regionSelected, snapshots,
                     [guard, forget](const QPixmap& picture) {
                         forget();
                         if (guard)
                             guard->capture_region(picture);
                     });
    QObject::connect(overlay, &SnapshotRegionOverlay::cancelled, snapshots, forget);
    QObject::connect(overlay, &SnapshotRegionOverlay::failed, snapshots, [guard, forget] {
        forget();
        if (guard)
            guard->refuse(SnapshotRefusal::NoScreen);
    });
    // The slot is cleared by hand because deleteLater() keeps the overlay alive until the event
    // loop runs; a request in between would raise the failed overlay instead of opening a new one.
    if (!overlay->start()) {
        live_overlay() = nullptr;
        overlay->deleteLater();
    }
}

QString class_name(const QWidget* widget) { return QString::fromLatin1(widget->metaObject()->className()); }

// The viewport leaves out the view's frame and scroll bars. It is also what canvas_of() compares
// with, so a target made here is later drawn from its scene.
QWidget* drawn_part(QGraphicsView* view) { return view->viewport() ? view->viewport() : view; }

QString kind_name(WindowTarget::Kind kind)
{
    switch (kind) {
    case WindowTarget::Kind::Canvas:
        return QStringLiteral("canvas");
    case WindowTarget::Kind::Panel:
        return QStringLiteral("panel");
    case WindowTarget::Kind::Window:
        break;
    }
    return QStringLiteral("window");
}

} // namespace

// A widget without width or height would give a picture with no pixels.
bool WindowTarget::is_usable() const { return widget && widget->width() > 0 && widget->height() > 0; }

// Tries the live canvas first, then the nearest dock or graphics view around the focus, then a
// whole window. Focus in a side panel therefore does not draw the snapshot away from a visible
// canvas.
std::optional<WindowTarget> resolve_target(const QGraphicsScene* canvas_scene, QWidget* focus, QWidget* active,
                                           QWidget* main_window)
{
    if (QGraphicsView* live = live_view_rules::live_view(canvas_scene)) {
        WindowTarget canvas{drawn_part(live), WindowTarget::Kind::Canvas, class_name(live)};
        // A canvas behind the start screen is not what the user looks at.
        if (canvas.is_usable() && live->isVisible())
            return canvas;
    }
    // Climbs from the focused widget outwards, so a graphics view inside a dock is found before
    // the dock itself.
    for (QWidget* at = focus; at; at = at->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(at)) {
            // The content alone: the dock's frame and title bar are not the work.
            WindowTarget panel{dock->widget() ? dock->widget() : dock, WindowTarget::Kind::Panel,
                               dock->objectName().isEmpty() ? class_name(dock) : dock->objectName()};
            if (panel.is_usable())
                return panel;
            // The first dock met settles the search: if its content has no size, the whole window
            // is taken rather than some outer parent.
            break;
        }
        if (auto* view = qobject_cast<QGraphicsView*>(at)) {
            WindowTarget canvas{drawn_part(view), WindowTarget::Kind::Canvas, class_name(view)};
            if (canvas.is_usable())
                return canvas;
            break;
        }
    }
    // A menu or tooltip opened on the way to the command is not the subject.
    QWidget* window = qobject_cast<QMainWindow*>(active) ? active : (main_window ? main_window : active);
    // With a dialog active and a main window given, the main window is the one captured; the
    // active widget stands in only when there is no main window.
    if (window) {
        WindowTarget whole{window, WindowTarget::Kind::Window, class_name(window)};
        if (whole.is_usable())
            return whole;
    }
    get_logger(QStringLiteral("app.snapshot")).info(QStringLiteral("snapshot: nothing capturable is focused"));
    return std::nullopt;
}

SnapshotService* wire(const Uses& uses)
{
    // Callers must expect null: request() stops quietly when there is no service.
    if (!uses.window)
        return nullptr;
    QMainWindow* window = uses.window;
    QPointer<GlobalStageCanvas> view(uses.canvas);
    QPointer<DatabaseManager> database(uses.database);
    QPointer<QMainWindow> guard(window);
    SnapshotCollaborators with;
    // Focus and active window are read when the service asks, not at wiring time, so the answer
    // follows what the user is working in then.
    with.resolve_target = [guard, view]() -> SnapshotTarget {
        GlobalStageCanvas* canvas = view;
        const std::optional<WindowTarget> target = resolve_target(canvas ? canvas->scene() : nullptr,
                                                                  QApplication::focusWidget(),
                                                                  QApplication::activeWindow(), guard.data());
        if (!target)
            return {};
        return {target->widget, kind_name(target->kind), target->name};
    };
    QPointer<StatusSnackbar> snackbar(uses.snackbar);
    with.render = [guard, snackbar](QWidget* target, double scale, std::function<void(const QImage&)> done) {
        render(guard, target, scale, std::move(done), snackbar);
    };
    with.grab_screen = [guard, view]() -> QPixmap {
        QScreen* screen = screen_of(guard);
        QGraphicsScene* scene = guard && view ? view->scene() : nullptr;
        // Window id 0 stands for the whole screen. A null scene, when the window or the canvas is
        // gone, still gives a grab, just without hiding the marks.
        return screen ? with_canvas_unmarked(scene, [screen] { return screen->grabWindow(0); }) : QPixmap();
    };
    with.ensure_dir = [database] { return snapshot_folder::ensure_dir(database); };
    with.clock = [] { return QDateTime::currentDateTime(); };
    // The settings are read through functions on each call, so a changed preference applies
    // without wiring again.
    with.dpi = [] { return snapshot_settings::stored_dpi(); };
    with.format = [] { return qh::snapshot::format_for(snapshot_settings::stored_format().key); };
    with.copies_to_clipboard = [] { return snapshot_settings::stored_copies_to_clipboard(); };
    with.copy_to_clipboard = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    with.record_usage = [](const QString& action) {
        usage_actions::record(usage_actions::normalize(QStringLiteral("menu"), action));
    };
    // The window is the parent and deletes the service; callers must not delete the returned
    // pointer.
    auto* snapshots = new SnapshotService(std::move(with), window);
    QObject::connect(snapshots, &SnapshotService::captured, window, [snackbar](const QString& path) {
        // One row more in the Case Files tree, which is not listed again.
        if (auto* files = qobject_cast<UIResourceManager*>(dock_panels::panel(QStringLiteral("Resource Manager"))))
            files->show_new_file(path);
        // Shows the file name alone, without its folder.
        notice(snackbar, qh::tr("Snapshot saved: {name}", {{QStringLiteral("name"), QFileInfo(path).fileName()}}),
               SnackbarEventType::SUCCESS);
    });
    // A refusal arrives as a code and is shown as information, not as an error.
    QObject::connect(snapshots, &SnapshotService::refused, window, [snackbar](const QString& code) {
        notice(snackbar, refusal_text(code), SnackbarEventType::INFORMATION);
    });
    return snapshots;
}

void request(WindowParts* parts, SnapshotMode mode)
{
    // Stored before the capture, so the face shows what the next click does.
    app_settings()->setValue(QStringLiteral("snapshot/mode"), to_string(mode));
    // The mode is stored and shown even when no service exists to carry out the capture.
    if (parts && parts->menu_dock_tabs)
        parts->menu_dock_tabs->set_snapshot_mode(to_string(mode));
    SnapshotService* snapshots = parts ? parts->core.snapshot_service.data() : nullptr;
    if (!snapshots)
        return;
    switch (mode) {
    case SnapshotMode::Window:
        snapshots->capture_window();
        break;
    case SnapshotMode::Fullscreen:
        snapshots->capture_fullscreen();
        break;
    case SnapshotMode::Region:
        // Returns with the overlay open and no picture taken yet; the capture follows from its
        // regionSelected signal. Without a canvas the scene is null and the screen is grabbed as
        // it stands.
        open_region_overlay(parts->frame, parts->pdf_canvas ? parts->pdf_canvas->scene() : nullptr, snapshots,
                            parts->core.projector_manager);
        break;
    }
}

} // namespace snapshot_wiring
