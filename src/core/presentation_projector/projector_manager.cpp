/*
 * Ties the projected output together: a service renders the scene, a live service decides when, a
 * caption sync supplies captions and a relay carries video frames. What runs depends on three
 * states: showing, preview and the frozen state held by the service. Code that changes one of them
 * calls run_live_gate() afterwards, which switches live rendering and, through
 * run_subscription_rule(), the video subscription. Frames leave through the controller's signals,
 * forwarded here, while captions from the sync must first pass the on-air and enabled checks. The
 * service builds the window on its first show_on(), so code that uses the window tests for null.
 */
#include "core/presentation_projector/projector_manager.h"

#include "core/diagnostics/logger.h"
#include "core/presentation_projector/caption_settings.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_screens.h"
#include "core/presentation_projector/projector_service.h"
#include "core/presentation_projector/projector_video_relay.h"
#include "core/presentation_projector/projector_video_source.h"
#include "core/presentation_projector/projector_window.h"

#include <QScreen>
#include <QSignalBlocker>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.presentation_projector.projector_manager"));
    return l;
}

QString yes_no(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

ProjectorManager::ProjectorManager(Options options, QObject* parent) : QObject(parent)
{
    // Both types travel as signal arguments; queued connections need them registered.
    qRegisterMetaType<CaptionState>();
    qRegisterMetaType<CaptionStyle>();
    output = new ProjectorService(this, options.settle_ms);
    live = new ProjectorLiveService([this] { output->refresh(); }, [this] { refresh_now(); }, this,
                                    options.debounce_ms);
    // With this count the service can tell whether a frame it kept still matches the slide;
    // without it no frame is kept.
    output->set_change_count([live = live] { return live->changes(); });
    // A screens object passed in is not reparented here; only the fallback is this manager's
    // child.
    screen_source = options.screens ? options.screens : new ApplicationScreens(this);
    sync = new CaptionSync(this);
    connect(output->controller(), &ProjectorController::frame_changed, this, &ProjectorManager::frame_changed);
    connect(output->controller(), &ProjectorController::video_frame, this, &ProjectorManager::video_frame);
    connect(sync, &CaptionSync::caption_changed, this, &ProjectorManager::on_sync_caption);
    connect(screen_source, &ProjectorScreens::screen_removed, this, &ProjectorManager::on_screen_removed);
}

ProjectorManager::~ProjectorManager()
{
    // Quietly: listeners may be going away with this manager.
    const QSignalBlocker quiet(this);
    detach_video_source();
    output->destroy_window();
}

ProjectorController* ProjectorManager::controller() const { return output->controller(); }

ProjectorWindow* ProjectorManager::window() const { return output->window(); }

void ProjectorManager::attach_scene(QGraphicsScene* new_scene, std::function<QRectF()> source_rect)
{
    scene = new_scene;
    output->attach_scene(new_scene, std::move(source_rect));
    live->attach(new_scene);
}

QList<QScreen*> ProjectorManager::available_screens() const { return screen_source->screens(); }

// While hidden the choice is only remembered, and show() picks it up. While showing, the window
// moves at once with a newly rendered frame.
void ProjectorManager::set_target_screen(QScreen* screen)
{
    target = screen;
    if (showing)
        output->show_on(screen);
    emit screen_changed(screen);
}

// Must run after show_on(), which builds the window. The flag stops a second show() from doubling
// the connections; one advance key would then move two slides.
void ProjectorManager::connect_window_once()
{
    ProjectorWindow* win = output->window();
    if (window_connected || !win)
        return;
    window_connected = true;
    connect(win, &ProjectorWindow::escape_requested, this, &ProjectorManager::hide);
    connect(win, &ProjectorWindow::advance_requested, this, &ProjectorManager::advance_slide_requested);
    connect(this, &ProjectorManager::caption_changed, win, &ProjectorWindow::set_caption);
    connect(this, &ProjectorManager::caption_style_changed, win, &ProjectorWindow::set_caption_style);
    // Style changes made before the window existed never reached it, so the current one is handed
    // over here.
    win->set_caption_style(style);
}

// The screen is the argument, else the remembered target, else the default choice, and it becomes
// the new target. The target is a guarded pointer, so a deleted screen reads as null and the
// default is chosen again.
void ProjectorManager::show(QScreen* screen)
{
    set_blank(false);
    QScreen* chosen = screen ? screen : target.data();
    if (!chosen)
        chosen = screen_source->pick_default();
    target = chosen;
    log().debug(QStringLiteral("projector show on %1").arg(chosen ? chosen->name() : QStringLiteral("None")));
    output->show_on(chosen);
    connect_window_once();
    // The window keeps the caption it last showed; the next caption change
    // replaces it.
    if (ProjectorWindow* win = output->window())
        win->set_blank(blank);
    // Set before the gate runs, since on_air() reads it, and before the signals, so listeners
    // asking is_showing() get the new answer.
    showing = true;
    run_live_gate();
    emit visibility_changed(true);
    emit screen_changed(chosen);
}

// The window is hidden, not destroyed, and the target stays for the next show(). With the preview
// open the output is still on air, so live rendering and the video subscription go on.
void ProjectorManager::hide()
{
    log().debug(QStringLiteral("projector hide"));
    output->hide();
    showing = false;
    run_live_gate();
    emit visibility_changed(false);
}

void ProjectorManager::toggle()
{
    if (showing)
        hide();
    else
        show();
}

void ProjectorManager::refresh_now() { output->refresh_and_commit(); }

void ProjectorManager::set_preview_active(bool active)
{
    preview = active;
    log().debug(QStringLiteral("projector preview_active=%1").arg(yes_no(active)));
    // Opening the preview is neither an edit nor a slide switch, so the frame is asked for here.
    if (active)
        refresh_now();
    run_live_gate();
}

void ProjectorManager::freeze()
{
    // The service freezes first because run_live_gate() reads the state back through is_frozen().
    output->freeze();
    run_live_gate();
    emit freeze_changed(true);
}

void ProjectorManager::unfreeze()
{
    output->unfreeze();
    run_live_gate();
    // Live rendering was off while frozen, so edits made meanwhile are caught up with one
    // committed render.
    if (on_air())
        refresh_now();
    emit freeze_changed(false);
}

bool ProjectorManager::is_frozen() const { return output->is_frozen(); }

// The state is kept even when there is no window yet, but a blackout set while hidden ends with
// the next show(), which lifts it first.
void ProjectorManager::set_blank(bool on)
{
    if (on == blank)
        return;
    blank = on;
    log().debug(QStringLiteral("projector blank=%1").arg(yes_no(on)));
    if (ProjectorWindow* win = output->window())
        win->set_blank(on);
    emit blank_changed(on);
}

void ProjectorManager::run_live_gate()
{
    // Freezing stops slide renders but not the video subscription, which follows on_air() alone:
    // showing and frozen gives live=False with the relay still registered.
    const bool is_live = on_air() && !is_frozen();
    live->set_active(is_live);
    run_subscription_rule();
    log().debug(QStringLiteral("projector live=%1 (showing=%2 preview=%3 frozen=%4)")
                    .arg(yes_no(is_live), yes_no(showing), yes_no(preview), yes_no(is_frozen())));
}

void ProjectorManager::on_screen_removed(QScreen* screen)
{
    // Losing a screen other than the target changes nothing. The null test keeps a null screen
    // from matching an unset target.
    if (!screen || screen != target)
        return;
    // The default choice again, over the screens that remain.
    QList<QScreen*> remaining = screen_source->screens();
    // The list may still hold the screen that is leaving, so it is taken out before choosing; the
    // primary is checked against it below for the same reason. With primary A and others B and C,
    // losing target B gives C, and losing C after that gives A.
    remaining.removeAll(screen);
    QScreen* main = screen_source->primary();
    QScreen* next = nullptr;
    for (QScreen* candidate : remaining)
        if (candidate && candidate != main) {
            next = candidate;
            break;
        }
    if (!next && main != screen && remaining.contains(main))
        next = main;
    if (!next) {
        // No screen is left: the target is cleared before hiding, so the next show() chooses
        // afresh.
        target = nullptr;
        if (showing)
            hide();
        return;
    }
    set_target_screen(next);
}

void ProjectorManager::attach_video_source(ProjectorVideoSource* source)
{
    // One source at a time: the old relay and position connection go first. A null source
    // therefore just detaches.
    detach_video_source();
    if (!source)
        return;
    video_source = source;
    relay = new ProjectorVideoRelay([this](const QImage& image) { submit_video_frame(image); }, this);
    position_connection = connect(source, &ProjectorVideoSource::position_global_changed, this,
                                  &ProjectorManager::on_position);
    // A source attached while already on air is subscribed now rather than at the next state
    // change.
    run_subscription_rule();
}

// The surface is removed while source and relay both still exist. An exception from the source is
// swallowed so that the rest of the detaching is still done. With nothing attached this does
// nothing.
void ProjectorManager::detach_video_source()
{
    if (video_source && relay && subscribed) {
        try {
            video_source->remove_surface(relay);
        } catch (...) {
        }
    }
    subscribed = false;
    disconnect(position_connection);
    video_source = nullptr;
    // Deleted from the event loop, so a call still running inside the relay can return first.
    if (relay)
        relay->deleteLater();
    relay = nullptr;
}

// Brings the subscription in line with on_air(). Repeated calls change nothing, so it can follow
// every state change.
void ProjectorManager::run_subscription_rule()
{
    if (!video_source || !relay)
        return;
    if (on_air()) {
        if (subscribed)
            return;
        // Set before the call, so a nested run during registration does not register twice. A
        // failure resets it, and the next run tries again.
        subscribed = true;
        try {
            video_source->register_output_surface(relay);
        } catch (...) {
            subscribed = false;
        }
        return;
    }
    if (subscribed) {
        try {
            video_source->remove_surface(relay);
        } catch (...) {
        }
    }
    subscribed = false;
}

void ProjectorManager::submit_video_frame(const QImage& image)
{
    if (!on_air() || image.isNull())
        return;
    // A paused video being scrubbed never reaches the courtroom.
    if (video_source && !video_source->is_playing())
        return;
    output->push_video_frame(image);
}

void ProjectorManager::on_position(int ms)
{
    if (!on_air() || !captions_on || !video_source || !video_source->is_playing())
        return;
    sync->on_position(ms);
}

void ProjectorManager::on_sync_caption(const CaptionState& state)
{
    // States arriving off air or with captions disabled are dropped here, though the sync still
    // holds its current one; set_captions_enabled() sends that when captions come back.
    if (on_air() && captions_on)
        emit caption_changed(state);
}

void ProjectorManager::set_caption_source(CaptionSync::Model model, CaptionSync::Index sync_index,
                                          std::optional<qint64> clip_in_ms, std::optional<qint64> clip_out_ms)
{
    sync->set_source(std::move(model), std::move(sync_index), clip_in_ms, clip_out_ms);
}

void ProjectorManager::clear_caption_source() { sync->clear(); }

void ProjectorManager::set_captions_enabled(bool on)
{
    if (on == captions_on)
        return;
    captions_on = on;
    // Switching off sends an empty caption to clear what is on the screen. Switching on repeats
    // the current caption at once instead of waiting for the next change.
    if (!on)
        emit caption_changed(EMPTY_CAPTION);
    else if (on_air() && !sync->current_state().is_empty())
        emit caption_changed(sync->current_state());
    emit captions_enabled_changed(on);
}

// An absent line count or layout leaves the sync's present value as it is.
void ProjectorManager::set_caption_style(const CaptionStyle& new_style, std::optional<int> line_count,
                                         std::optional<QString> layout)
{
    style = new_style;
    if (line_count)
        sync->set_line_count(*line_count);
    if (layout)
        sync->set_layout(*layout);
    emit caption_style_changed(style);
}

void ProjectorManager::apply_caption_settings()
{
    try {
        // All three values are read before set_caption_style() starts, so a failed read among them
        // changes nothing. If only the enabled setting fails, the new style already stands.
        set_caption_style(caption_settings::current_style(), caption_settings::get_line_count(),
                          caption_settings::get_layout());
        set_captions_enabled(caption_settings::get_enabled());
    } catch (...) {
        log().warning(QStringLiteral("caption settings could not be read"));
    }
}

void ProjectorManager::shutdown()
{
    // The broadcast stands as it is to the end; a fade still running would
    // step on a window whose program is tearing down.
    if (ProjectorWindow* win = output->window())
        win->fader()->stop();
}
