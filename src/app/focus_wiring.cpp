/*
 * Builds focus mode for the main window and ties its bars to the services behind them. build()
 * creates the controller and the manager, gives the manager its hosts and callbacks, then connects
 * mode, selection, document and view signals to it. The bars come later, through the builder
 * handed to the manager. Requests from a bar go by signal to the manager or straight to the PDF,
 * video and designation objects, while mode changes pass through the mode manager. The remaining
 * functions bind transcripts to their bars, make the ribbon's PDF bar and file clips.
 */
#include "app/focus_wiring.h"
#include "core/undo/editable_item.h"

#include "app/shell_services.h"
#include "app/window_parts.h"
#include "app/window_shell.h"
#include "app/colour_wiring.h"
#include "app/transcript_wiring.h"
#include "config/env_switches.h"
#include "core/annotations/annotation_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/registries/ui_registry.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_mode_controller.h"
#include "core/image_tools/selection_tool/selection_tool.h"
#include "core/image_tools/tools/canvas_tool_controller.h"
#include "core/managers/color_picker_manager.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/selection/selection_manager.h"
#include "core/transcript_object/transcript_editor.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/video/video_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/focus_bars/focus_navigators.h"
#include "ui/panels/focus_bars/transcript_focus_bar.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/buttons/default_checkbox.h"
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

namespace focus_wiring {

namespace {

// The Color Picker panel opened from a bar's swatch: on the edited object's
// colours, marked where the object takes no such channel, and from then on
// its picks recolour the object.
void open_picker(WindowParts* parts, FocusModeManager* manager, FocusModeColorPick* pick, const QString& channel)
{
    ModeManager* modes = parts->core.mode_manager;
    CanvasObjectItem* target = nullptr;
    // While focus is active only the focused item counts: if it is not a canvas object the target
    // stays null, and the selection is not tried instead.
    if (modes && modes->is_focus_active())
        target = qobject_cast<CanvasObjectItem*>(modes->focused_item());
    else if (SelectionManager* selection = parts->core.selection_manager)
        target = selection->get_last_selected();
    const color_support::Support support = ColorPickerManager::get_color_support(
        target, modes ? std::optional(modes->current_mode()) : std::nullopt,
        modes ? modes->current_subtype().value_or(QString()) : QString());
    // Any channel name other than "line" is treated as fill.
    const bool fill = channel != QLatin1String("line");
    // With no target the function goes on, and the panel opens disabled with the default colours.
    if (target && !(fill ? support.fill : support.line))
        return; // the object takes no colour on that channel
    QColor fill_colour(Qt::yellow);
    QColor line_colour(Qt::black);
    if (target) {
        // A custom colour wins over the item's own brush or pen: a red custom fill on an item with
        // a white brush opens the panel on red. An invalid result leaves the yellow or black
        // default in place.
        const QColor brush = target->custom_brush_color().value_or(target->brush().color());
        const QColor pen = target->custom_pen_color().value_or(target->pen().color());
        if (brush.isValid())
            fill_colour = brush;
        if (pen.isValid())
            line_colour = pen;
    }
    colour_wiring::show_dock(QStringLiteral("Color Picker"));
    auto* panel = parts->frame->findChild<UI_ColorPicker*>();
    if (!panel)
        return;
    panel->set_enabled_state(target != nullptr);
    // The "no fill" and "no line" marks need a target, so with nothing to edit both are cleared
    // and only the disabled state shows.
    panel->set_no_fill_mode(target && !support.fill);
    panel->set_no_line_mode(target && !support.line);
    panel->set_edit_mode(channel);
    panel->set_fill_color(fill_colour);
    panel->set_line_color(line_colour);
    // The bar's swatch pair gets the same channel and colours as the panel, so the two agree from
    // the start. The inspector's request has no pair and passes null.
    if (pick) {
        pick->set_edit_mode(channel);
        pick->set_fill_color(fill_colour);
        pick->set_line_color(line_colour);
    }
    // Once, however often it is opened (connected at start-up too).
    QObject::connect(panel, &UI_ColorPicker::colorChanged, manager, &FocusModeManager::on_picker_panel_color,
                     Qt::UniqueConnection);
}

// Serves the bars' swatch pairs and the inspector's flag pair alike. The manager is the context of
// each connection, so they end when either the pair or the manager goes.
void wire_pick(WindowParts* parts, FocusModeManager* manager, FocusModeColorPick* pick, ColorPickerManager* colours)
{
    if (!pick)
        return;
    QPointer<FocusModeColorPick> pick_guard(pick);
    QObject::connect(pick, &FocusModeColorPick::openPickerRequested, manager,
                     [parts, manager, pick_guard](const QString& channel) {
                         open_picker(parts, manager, pick_guard, channel);
                     });
    // Only a visible panel follows the pair's channel; a hidden one gets its channel from
    // open_picker() when it is opened.
    QObject::connect(pick, &FocusModeColorPick::modeChanged, manager, [parts](const QString& channel) {
        if (auto* panel = parts->frame->findChild<UI_ColorPicker*>(); panel && panel->isVisible())
            panel->set_edit_mode(channel);
    });
    QObject::connect(pick, &FocusModeColorPick::fillColorSelected, manager,
                     [manager](const QColor& c) { manager->on_focus_color_selected(c, QStringLiteral("fill")); });
    QObject::connect(pick, &FocusModeColorPick::lineColorSelected, manager,
                     [manager](const QColor& c) { manager->on_focus_color_selected(c, QStringLiteral("line")); });
    if (colours)
        colours->register_context_picker(pick);
}

// A null bar, or a bar without a swatch pair, ends in wire_pick()'s null test, so callers need not
// check.
void wire_colours(WindowParts* parts, FocusModeManager* manager, FocusModeToolbar* bar, ColorPickerManager* colours)
{
    wire_pick(parts, manager, bar ? bar->color_picker : nullptr, colours);
}

// The floating navigators stand beside the crop frame while focus is on.
void place_floaters(GlobalStageCanvas* view, FocusModeController* controller, QWidget* pages,
                    FocusDocumentNavigator* documents, bool stage_has_pages, PDFManager* pdf)
{
    if (!view || !controller)
        return;
    FocusCropRectItem* crop = controller->crop_rect();
    // The crop frame must be in a scene and the focused item must be a PDF page; focus on a
    // picture or a text keeps both navigators hidden.
    const bool on = crop && crop->scene() && controller->focused_item() && controller->focused_item()->is_pdf_page();
    // Hidden before any test, so that each early return and each failed placement leaves them off.
    pages->hide();
    documents->hide();
    if (!on)
        return;
    const QRect frame = view->mapFromScene(crop->scene_rect()).boundingRect();
    const QRect port = view->viewport()->geometry();
    // Beside the frame or not at all: never over the page being worked on.
    const auto place = [&](QWidget* w, int y, int height) {
        // With the frame's right edge at 799, a navigator 160 wide covers 811 to 970. If the
        // viewport ends at 959 it does not fit and stays hidden.
        const QRect at(frame.right() + 12, y, w->width(), height);
        if (!port.contains(at) || at.intersects(frame))
            return false;
        w->setGeometry(at);
        w->show();
        w->raise();
        return true;
    };
    // Starts at the frame's top, or at the viewport's top when the frame begins above it. The page
    // navigator takes the frame's height held between 120 and 240: 90 gives 120, 500 gives 240.
    // Only if it was placed does the document navigator move below it: from y 40 and a height of
    // 240, to 40 + 240 + 8 = 288.
    int y = std::max(port.top(), frame.top());
    // The stage's own page navigator stands right of the canvas already.
    if (!stage_has_pages && place(pages, y, std::min(240, std::max(120, frame.height()))))
        y += pages->height() + 8;
    // With a single PDF there is no other document to step to, so this navigator stays hidden.
    if (pdf && pdf->pdf_list().size() > 1)
        place(documents, y, documents->height());
}

// The transcript bar's requests land in the authoring state: clips and
// counters for the active party on the bar's source, objections to the
// selected designation, the party choice and the source's reel.
void wire_transcript_bar(TranscriptFocusModeBar* bar, DesignationManager* designations, const CoreServices* core)
{
    if (!designations)
        return;
    // The bar's source is read when the request arrives, not now, because the same bar is bound to
    // one transcript after another. While it has no source, clip and counter requests are dropped.
    QPointer<TranscriptFocusModeBar> guard(bar);
    QObject::connect(bar, &TranscriptFocusModeBar::clip_requested, designations,
                     [guard, designations](int sp, int sl, int ep, int el) {
                         if (guard && !guard->source_id().isEmpty())
                             designations->designate_selection(guard->source_id(), {sp, sl, ep, el});
                     });
    QObject::connect(bar, &TranscriptFocusModeBar::counter_requested, designations,
                     [guard, designations](int sp, int sl, int ep, int el) {
                         if (guard && !guard->source_id().isEmpty())
                             designations->counter_selection(guard->source_id(), {sp, sl, ep, el});
                     });
    // The party is also read at the time of the click, so the objection belongs to whoever is
    // active then.
    QObject::connect(bar, &TranscriptFocusModeBar::objection_requested, designations,
                     [designations] { designations->object_to_selection(designations->active_party()); });
    QObject::connect(bar, &TranscriptFocusModeBar::party_chosen, designations, &DesignationManager::set_active_party);
    QObject::connect(designations, &DesignationManager::active_party_changed, bar, &TranscriptFocusModeBar::show_party);
    QObject::connect(designations, &DesignationManager::selection_changed, bar,
                     [bar](const QString& id) { bar->set_has_selected_designation(!id.isEmpty()); });
    // `core` points into the window's parts and is read at each click, so it must outlive this
    // connection.
    QObject::connect(bar, &TranscriptFocusModeBar::play_requested, designations,
                     [designations, core] { designations->play_current_playlist(core->video_service.data()); });
    // The signals above report later changes only, so the bar is given the present party and
    // selection by hand.
    bar->show_party(designations->active_party());
    bar->set_has_selected_designation(!designations->selected_designation().isEmpty());
}

// Play and Pause of the focused video, through the video engine.
void wire_video_bar(VideoFocusModeBar* bar, const CoreServices* core)
{
    // Gives an empty string when the focus item is not a video, which play takes as nothing to do.
    auto focused_source = [core]() -> QString {
        ModeManager* modes = core->mode_manager;
        auto* video = modes ? qobject_cast<VideoControllerItem*>(modes->focused_item()) : nullptr;
        return video ? video->source_id() : QString();
    };
    QObject::connect(bar, &VideoFocusModeBar::play_requested, bar, [focused_source, core] {
        VideoService* service = core->video_service;
        VideoManager* player = core->video_manager;
        const QString source = focused_source();
        if (!service || !player || source.isEmpty())
            return;
        // The source is loaded only if the player holds another one, so Play after Pause does not
        // load it again. A failed load returns before play(), which would otherwise run on
        // whatever the player held before.
        if (player->active_source() != source && !service->load_source(source))
            return;
        player->play();
    });
    // Unlike play, pause does not look at the focus item: it stops the player whatever it is
    // playing.
    QObject::connect(bar, &VideoFocusModeBar::pause_requested, bar, [core] {
        if (VideoManager* player = core->video_manager)
            player->pause();
    });
}

// A PDF bar's page turns, annotation switches, search and swatches, on the
// stage or on the ribbon alike. Only the stage's bar shows its Bates controls
// for a chosen stamp; the ribbon's keep theirs shown.
void wire_pdf_bar(WindowParts* parts, FocusModeManager* manager, PDFFocusModeBar* pdf_bar, PDFManager* pdf,
                  bool bates_follow_selection)
{
    // Without a PDF manager only the page turns are left out; switches, search and swatches are
    // still wired.
    if (pdf) {
        // Only the sign of the step counts: 3 moves one page forward, just as 1 does.
        QObject::connect(pdf_bar, &PDFFocusModeBar::page_navigation_requested, pdf, [pdf](int step) {
            if (step > 0)
                pdf->next_page();
            else
                pdf->previous_page();
        });
        // The page is passed on as it comes, while the navigators' page numbers lose one before
        // they reach set_page().
        QObject::connect(pdf_bar, &PDFFocusModeBar::page_jump_requested, pdf, [pdf](int page) { pdf->set_page(page); });
    }
    QObject::connect(pdf_bar->annotations_switch, &ToggleSliderSwitch::toggled, manager,
                     &FocusModeManager::toggle_focused_annotations);
    QObject::connect(pdf_bar->all_pages_checkbox, &DefaultCheckbox::toggled, manager,
                     &FocusModeManager::toggle_all_pages_annotations);
    QObject::connect(pdf_bar, &PDFFocusModeBar::search_requested, manager, &FocusModeManager::on_search_requested);
    QObject::connect(pdf_bar, &PDFFocusModeBar::search_next, manager, &FocusModeManager::on_search_next);
    QObject::connect(pdf_bar, &PDFFocusModeBar::search_prev, manager, &FocusModeManager::on_search_prev);
    QObject::connect(pdf_bar, &PDFFocusModeBar::search_cleared, manager, &FocusModeManager::on_search_cleared);
    // The stage's bar passes true here. The ribbon's passes false, because following the selection
    // would hide controls it is meant to keep up.
    if (SelectionManager* selection = parts->core.selection_manager; selection && bates_follow_selection)
        pdf_bar->connect_to_manager(selection);
    wire_colours(parts, manager, pdf_bar, parts->color_picker_manager);
}

// The bars and their wiring, built on first use.
void build_bars(WindowParts* parts, FocusModeManager* manager, PDFManager* pdf)
{
    // The frame is the parent of all six bars and so owns them, wherever the stage shows them
    // later.
    auto* pdf_bar = new PDFFocusModeBar(parts->frame, pdf, parts->core.annotation_manager,
                                        parts->core.pdf_pages_registry);
    auto* image_bar = new ImageFocusModeBar(parts->frame);
    auto* text_bar = new TextFocusModeBar(parts->frame);
    auto* bates_bar = new BatesFocusModeBar(parts->frame);
    auto* transcript_bar = new TranscriptFocusModeBar(parts->frame);
    auto* video_bar = new VideoFocusModeBar(parts->frame);
    transcript_bar->hide();
    video_bar->hide();
    // These keys are what bar() is asked for elsewhere, such as "Bates" by the stamp wiring and
    // "Transcript" by the editor's handlers; a renamed key must be changed there too.
    manager->set_bars({{QStringLiteral("PDF"), pdf_bar},
                       {QStringLiteral("Image"), image_bar},
                       {QStringLiteral("Text"), text_bar},
                       {QStringLiteral("Bates"), bates_bar},
                       {QStringLiteral("Transcript"), transcript_bar},
                       {QStringLiteral("Video"), video_bar}});
    wire_transcript_bar(transcript_bar, parts->transcripts.designation_manager, &parts->core);
    wire_video_bar(video_bar, &parts->core);
    wire_pdf_bar(parts, manager, pdf_bar, pdf, true);
    // The image bar switches its own annotations, where the PDF bar's switch goes through the
    // manager.
    QObject::connect(image_bar->annotations_switch, &ToggleSliderSwitch::toggled, image_bar,
                     [image_bar](bool on) { image_bar->toggle_annotations(on); });
    // The casts give the list one element type, which the loop needs to deduce it. The PDF bar is
    // missing here because wire_pdf_bar() has already wired its swatches; wiring it again would
    // apply each pick twice.
    for (FocusModeToolbar* bar : {static_cast<FocusModeToolbar*>(image_bar), static_cast<FocusModeToolbar*>(text_bar),
                                  static_cast<FocusModeToolbar*>(bates_bar)})
        wire_colours(parts, manager, bar, parts->color_picker_manager);
}

} // namespace

FocusFeatures build(WindowParts* parts)
{
    FocusFeatures f;
    GlobalStageCanvas* view = parts ? parts->pdf_canvas.data() : nullptr;
    ModeManager* modes = parts->core.mode_manager;
    UICanvasStage* stage = parts ? parts->canvas_stage.data() : nullptr;
    // Without a canvas or a mode manager nothing is built and `f` goes back as it was made.
    if (!view || !modes)
        return f;
    PDFManager* pdf = parts->core.pdf_manager;

    // The canvas half, one per view.
    auto* controller = new FocusModeController(view->scene(), modes);
    // The view owns the controller from here on, so the controller must not be deleted elsewhere.
    controller->setParent(view);
    f.controller = controller;
    // The controller was made on the scene of the moment; when the view changes scenes it has to
    // move along, or it would go on working with the old one.
    QObject::connect(view, &GlobalStageCanvas::scene_changed, controller,
                     [controller](QGraphicsScene* scene) { controller->set_scene(scene); });

    // A double-click on an object with the selection tool opens it.
    if (auto* tools = view->findChild<CanvasToolController*>())
        if (auto* select = dynamic_cast<SelectionTool*>(tools->tool(ApplicationMode::Select))) {
            QPointer<ModeManager> guard(modes);
            // Runs later, at a double-click, so it holds the mode manager through a guarded
            // pointer and tests it before use.
            select->set_focus_entry([guard](CanvasObjectItem* target) {
                // Transcripts open their own editors on a double-click; a map
                // or a flag timeline opens its editor as the focus item.
                const auto* editable = dynamic_cast<const EditableItem*>(target);
                const bool is_map = editable && editable->is_map;
                const bool is_timeline = editable && editable->is_flag_timeline;
                // During the cooldown after an exit a double-click does not enter focus again. An
                // object with its own editor is turned away too, unless it is a map or a flag
                // timeline.
                if (!guard || !target || guard->is_exit_cooldown_active() ||
                    (FocusModeController::has_own_editor(target) && !is_map && !is_timeline))
                    return false;
                // The mode comes first and is read back, because the change may not have taken
                // effect. In that case no focus item is set, yet the double-click still counts as
                // handled.
                guard->set_mode(ApplicationMode::Focus);
                if (guard->current_mode() != ApplicationMode::Focus)
                    return true;
                guard->set_focus_item(target);
                return true;
            });
        }

    auto* manager = new FocusModeManager(parts->frame);
    f.manager = manager;
    // The stamp wiring and make_ribbon_pdf_bar() find the manager here, so build() has to run
    // before them: without it the stamp controls stay unwired and the ribbon bar is returned bare.
    parts->core.focus_mode_manager = manager;
    // The bars are built when focus is first entered, or when first asked
    // for; a case that is only looked at never builds them.
    manager->set_bar_builder([parts, manager, pdf] { build_bars(parts, manager, pdf); });

    FocusModeManager::Hosts hosts;
    hosts.pages = parts->core.pdf_pages_registry;
    hosts.annotations = parts->core.annotation_manager;
    hosts.ui = parts->core.ui_registry;
    hosts.undo = parts->services->undo;
    hosts.document = parts->document;
    // Answers 0 when the window, the panel or its wheel is not there.
    hosts.panel_drag = [drag_guard = WindowPartsRef(parts)]() -> int {
        auto* panel = drag_guard ? qobject_cast<UI_ColorPicker*>(drag_guard->color_picker.data()) : nullptr;
        return panel && panel->wheel() ? panel->wheel()->drag() : 0;
    };
    hosts.stage = stage;
    hosts.view = view;
    hosts.controller = controller;
    hosts.colours = parts->color_picker_manager;
    hosts.paint_host = parts->frame;
    // If the stage has no canvas row, `stage_navigator` is left unset, and the floating page
    // navigator beside the crop frame takes its place.
    if (stage && stage->canvas_row_layout) {
        auto* navigator = new FocusPageNavigator(stage->canvas_row_widget, pdf);
        navigator->setObjectName(QStringLiteral("stage_page_navigator"));
        stage->canvas_row_layout->addWidget(navigator);
        navigator->hide();
        hosts.stage_navigator = navigator;
        // The navigator counts pages from one and set_page() from zero, so page 1 becomes 0.
        if (pdf)
            QObject::connect(navigator, &FocusPageNavigator::page_changed, pdf,
                             [pdf](int page) { pdf->set_page(page - 1); });
    }
    // A transcript's reader answers its gestures once, however often it is focused.
    hosts.wire_transcript = [parts](QObject* item) {
        // Returns true only when the reader was actually wired; an item that is no transcript, or
        // a missing designation service, gives false.
        auto* transcript = qobject_cast<TranscriptControllerItem*>(item);
        DesignationService* designations = parts->transcripts.designation_service;
        if (!transcript || !designations)
            return false;
        // Filed under the active issue group, as from the editor.
        wire_transcript_reader(transcript, designations, parts->transcripts.designation_manager, &parts->core);
        return true;
    };
    hosts.release_transcript = [](QObject* item) {
        if (auto* transcript = qobject_cast<TranscriptControllerItem*>(item))
            transcript->set_reader_interactive(false);
    };
    // A transcript opened for close work (its editor) shows its focus bar on
    // the stage, bound to its reader and its deposition.
    if (TranscriptEditor* editor = parts->transcripts.editor) {
        QPointer<FocusModeManager> manager_guard(manager);
        QPointer<UICanvasStage> stage_guard(stage);
        QPointer<DesignationManager> designations(parts->transcripts.designation_manager);
        QPointer<VideoService> video = parts->core.video_service;
        QObject::connect(
            editor, &TranscriptEditor::entered, manager,
            [manager_guard, stage_guard, designations, video, editor](TranscriptControllerItem* item) {
                // Asking for the bar may be what first builds the bars, as the editor can be
                // entered before focus mode has ever been used.
                auto* bar = manager_guard
                    ? qobject_cast<TranscriptFocusModeBar*>(manager_guard->bar(QStringLiteral("Transcript")))
                    : nullptr;
                if (!bar || !item)
                    return;
                bind_transcript_bar(item, bar, designations, video);
                // The bar outlives each visit to the editor, so the link from the last visit is
                // removed first; otherwise a second visit would send two exit requests for one
                // click.
                QObject::disconnect(bar, &FocusModeToolbar::exit_requested, editor, nullptr);
                QObject::connect(bar, &FocusModeToolbar::exit_requested, editor, &TranscriptEditor::request_exit);
                if (stage_guard)
                    stage_guard->set_focus_toolbar(bar);
            });
        QObject::connect(editor, &TranscriptEditor::left, manager, [manager_guard, stage_guard] {
            // Leaving must not be the reason the bars get built, so this is tested before bar() is
            // called.
            if (!manager_guard || !stage_guard || !manager_guard->are_bars_built())
                return;
            QWidget* bar = manager_guard->bar(QStringLiteral("Transcript"));
            // The stage goes back to its normal toolbar only if it still shows this bar; one that
            // has since taken its place is left alone. The reader is let go in either case.
            if (bar && stage_guard->focus_toolbar() == bar)
                stage_guard->restore_normal_toolbar();
            if (auto* transcript_bar = qobject_cast<TranscriptFocusModeBar*>(bar))
                transcript_bar->set_reader(nullptr);
        });
    }
    WindowPartsRef window_guard(parts);
    hosts.set_current_colour = [window_guard](const QColor& colour, const QString& channel) {
        if (window_guard)
            window_guard->shell->on_picker_color_changed(colour, colour_channel_of(channel));
    };
    hosts.reflect_colour = [window_guard](const QColor& colour, const QString& channel) {
        if (window_guard && window_guard->selection_properties)
            window_guard->selection_properties->reflect_color(colour, channel);
    };
    hosts.show_in_panel = [window_guard](const QColor& colour, const QString& channel) {
        auto* panel = window_guard ? qobject_cast<UI_ColorPicker*>(window_guard->color_picker.data()) : nullptr;
        if (!panel || !panel->isVisible())
            return;
        // Colours set here come from the object, not from a pick. Without the blocker, a
        // colorChanged sent by the panel would return to the manager and be applied to the object
        // as a new pick.
        const QSignalBlocker quiet(panel);
        if (channel == QLatin1String("line"))
            panel->set_line_color(colour);
        else
            panel->set_fill_color(colour);
    };
    hosts.legacy_text_bar = !env_switches::ribbon_text_enabled();
    hosts.contextual_ribbon = env_switches::ribbon_enabled();
    // The hosts are handed over only when complete, after the callbacks, the stage navigator and
    // both ribbon switches are set.
    manager->set_hosts(hosts);
    if (SelectionManager* selection = parts->core.selection_manager)
        QObject::connect(selection, &SelectionManager::selection_changed, manager,
                         &FocusModeManager::on_selection_changed);
    // A pick in the Color Picker panel recolours the selection (or the
    // focused object), after the window's routing took it as the current colour.
    if (auto* panel = qobject_cast<UI_ColorPicker*>(parts->color_picker.data())) {
        // open_picker() makes this same connection, and the unique flag keeps it single, so one
        // pick recolours once. Qt can compare only member function slots for this, so a lambda
        // here would break it. Slots run in the order they were connected, so the window's own
        // routing must be connected before build() for the order described above to hold.
        QObject::connect(panel, &UI_ColorPicker::colorChanged, manager, &FocusModeManager::on_picker_panel_color,
                         Qt::UniqueConnection);
        // The focus bar on the stage edits the channel the panel edits.
        QPointer<UICanvasStage> shown_on(stage);
        QObject::connect(panel, &UI_ColorPicker::modeChanged, manager, [shown_on](const QString& channel) {
            auto* bar = shown_on ? qobject_cast<FocusModeToolbar*>(shown_on->focus_toolbar()) : nullptr;
            if (bar && bar->color_picker)
                bar->color_picker->set_edit_mode(channel);
        });
    }
    // The inspector's swatch opens the picker on the selected object's colours.
    if (SelectionProperties* inspector = parts->selection_properties)
        QObject::connect(inspector, &SelectionProperties::editColorRequested, manager,
                         [window_guard, manager](const QString& channel) {
                             // The inspector has no swatch pair of its own to update, hence the
                             // null.
                             if (window_guard)
                                 open_picker(window_guard, manager, nullptr, channel);
                         });
    // The flag rows' swatch pair colours the flag like a focus bar's pair.
    if (SelectionProperties* inspector = parts->selection_properties)
        inspector->set_flag_swatch_wiring([window_guard, manager](FocusModeColorPick* pick) {
            if (window_guard)
                wire_pick(window_guard, manager, pick, window_guard->color_picker_manager);
        });

    QObject::connect(modes, &ModeManager::focus_item_changed, manager, &FocusModeManager::on_focus_item_changed);
    // An object deleted while in focus ends focus instead of leaving it half-built.
    QObject::connect(modes, &ModeManager::focus_item_changed, manager, [modes](QObject* item) {
        // Null means that focus was cleared, so there is no object to watch.
        if (!item)
            return;
        QPointer<ModeManager> guard(modes);
        // By the time destroyed() is sent the item is already being torn down, so `item` serves
        // only as an address to compare and must not be cast or read. An object focused twice is
        // connected twice; the second call finds the mode no longer Focus and returns.
        QObject::connect(item, &QObject::destroyed, modes, [guard, item] {
            if (!guard || guard->current_mode() != ApplicationMode::Focus)
                return;
            // If another object has taken the focus since, the old one's end does not matter. An
            // empty focus item counts as the deleted one, since a guarded pointer may already have
            // been cleared.
            if (guard->focused_item() && guard->focused_item() != item)
                return;
            guard->set_mode(ApplicationMode::Select);
        });
    });

    if (pdf) {
        QObject::connect(pdf, &PDFManager::page_changed, manager,
                         [manager](int) { manager->update_focused_pdf_item(); });
        // The focused item is brought up to date before the manager handles the new document's
        // path.
        QObject::connect(pdf, &PDFManager::document_changed, manager, [manager](const QString& path) {
            manager->update_focused_pdf_item();
            manager->on_pdf_document_changed(path);
        });
    }
    // The canvas and the annotation manager can both report that a page gained or lost
    // annotations; the two lead to the same slot.
    QObject::connect(view, &GlobalStageCanvas::annotations_presence_changed, manager,
                     &FocusModeManager::on_page_annotations_presence_changed);
    if (AnnotationManager* annotations = parts->core.annotation_manager)
        QObject::connect(annotations, &AnnotationManager::presence_changed, manager,
                         &FocusModeManager::on_page_annotations_presence_changed);
    if (OcrManager* ocr = parts->core.ocr_manager)
        QObject::connect(ocr, &OcrManager::document_indexed, manager, &FocusModeManager::on_ocr_document_indexed);

    // The floating navigators beside the crop frame.
    auto* pages = new FocusPageNavigator(view, pdf);
    pages->setObjectName(QStringLiteral("floating_page_navigator"));
    auto* documents = new FocusDocumentNavigator(view, pdf);
    documents->setObjectName(QStringLiteral("floating_document_navigator"));
    // Both start hidden; place_floaters() alone decides when they show.
    pages->hide();
    documents->hide();
    if (pdf) {
        QObject::connect(pages, &FocusPageNavigator::page_changed, pdf, [pdf](int page) { pdf->set_page(page - 1); });
        QObject::connect(documents, &FocusDocumentNavigator::prev_document, pdf, &PDFManager::previous_document);
        QObject::connect(documents, &FocusDocumentNavigator::next_document, pdf, &PDFManager::next_document);
    }
    QPointer<GlobalStageCanvas> view_guard(view);
    QPointer<FocusModeController> controller_guard(controller);
    // Taken once, at build time: the floating page navigator is used only if the stage got none of
    // its own.
    const bool stage_has_pages = hosts.stage_navigator != nullptr;
    QPointer<PDFManager> pdf_guard(pdf);
    // One handler for all the signals below. Each connection uses `pages` as its context, so none
    // of them calls it after that navigator is gone.
    auto place = [view_guard, controller_guard, pages, documents, stage_has_pages, pdf_guard] {
        if (view_guard && controller_guard)
            place_floaters(view_guard, controller_guard, pages, documents, stage_has_pages, pdf_guard);
    };
    // The bar took its room above the canvas after the view fitted the item
    // (and the entry's hold kept the resize from refitting): fit it again
    // once the stage has laid the bar out.
    QObject::connect(manager, &FocusModeManager::transition_finished, view, [view_guard](QObject* item) {
        // A null item means there is nothing in focus to fit. The zero timer waits until control
        // is back in the event loop, and having the view as its context drops the call if the view
        // is deleted first.
        if (!item || !view_guard)
            return;
        QTimer::singleShot(0, view_guard, [view_guard] {
            if (view_guard)
                view_guard->refit_focused_item();
        });
    });
    // The frame's place in the viewport changes with the crop, the zoom and the scroll bars, and
    // its presence with each transition, so each of them places the navigators anew.
    QObject::connect(controller, &FocusModeController::crop_changed, pages, place);
    QObject::connect(manager, &FocusModeManager::transition_finished, pages, place);
    QObject::connect(view, &GlobalStageCanvas::zoom_changed, pages, place);
    for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, pages, place);
    return f;
}

// Binds a clip bar to a transcript's reader and returns the reader's connections, so that the
// caller can cut them later. With no reader or no bar the list is empty and nothing is changed.
QList<QMetaObject::Connection> wire_transcript_focus(TranscriptControllerItem* item, TranscriptClipBar* bar,
                                                     DesignationService* designations, DesignationManager* authoring,
                                                     const CoreServices* core)
{
    TranscriptView* reader = item ? item->ensure_reader() : nullptr;
    if (!reader || !bar)
        return {};
    item->set_reader_interactive(true);
    bar->set_reader(reader);
    bar->bind_source(item->source_id(), core ? core->video_service.data() : nullptr);
    // One relay per bar: a new binding replaces the old one, so one Clip files once.
    QObject::disconnect(bar, &TranscriptClipBar::clip_requested, nullptr, nullptr);
    // The disconnect above drops all listeners of the bar's clip request, not just the relay. Old
    // relays are then deleted later, not at once, so that a new binding started from a relay's own
    // slot does not destroy it while it runs.
    for (auto* old : bar->findChildren<TranscriptBarClipRelay*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // The bar is the relay's parent, so a relay that is never replaced goes away with its bar.
    auto* relay = new TranscriptBarClipRelay(item, designations, authoring, bar);
    QObject::connect(bar, &TranscriptClipBar::clip_requested, relay, &TranscriptBarClipRelay::file_clip);
    return wire_transcript_reader(item, designations, authoring, core);
}

// Files no clips itself: this bar's requests were connected once in wire_transcript_bar(), which
// reads the bar's source at each request. Rebinding therefore only has to change the reader and
// the source.
void bind_transcript_bar(TranscriptControllerItem* item, TranscriptFocusModeBar* bar, DesignationManager* designations,
                         VideoService* video)
{
    TranscriptView* reader = item && bar ? item->ensure_reader() : nullptr;
    if (!reader)
        return;
    item->set_reader_interactive(true);
    bar->set_reader(reader);
    bar->bind_source(item->source_id(), video);
    // The reel the bar plays is this deposition's.
    if (designations)
        designations->set_active_source(item->source_id());
}

PDFFocusModeBar* make_ribbon_pdf_bar(WindowParts* parts)
{
    auto* manager = parts->core.focus_mode_manager.data();
    PDFManager* pdf = parts->core.pdf_manager;
    // Made without a parent, so the caller must place it in a widget or delete it.
    auto* bar = new PDFFocusModeBar(nullptr, pdf, parts->core.annotation_manager, parts->core.pdf_pages_registry);
    bar->setObjectName(QStringLiteral("ribbon_pdf_focus_bar"));
    // With no focus manager the bar is still returned, but its switches, search and swatches are
    // not connected.
    if (!parts || !manager)
        return bar;
    wire_pdf_bar(parts, manager, bar, pdf, false);
    // Its exit leaves focus as the stage bar's does.
    QObject::connect(bar, &FocusModeToolbar::exit_requested, manager, [parts] {
        // The mode and subtype from before focus are restored together. Outside focus the request
        // is ignored, since going back a mode would then take the user out of the tool in use.
        if (ModeManager* modes = parts->core.mode_manager; modes && modes->is_focus_active())
            modes->set_mode(modes->previous_mode(), modes->previous_subtype());
    });
    manager->set_ribbon_pdf_bar(bar);
    return bar;
}

// Only the PDF and image bars take stamp actions. The bars do not become owners: `actions` belongs
// to the Bates manager. It is called once the bars have been built.
void set_stamp_actions(WindowParts* parts, FocusStampActions* actions)
{
    auto* manager = parts->core.focus_mode_manager.data();
    if (!parts || !manager)
        return;
    if (auto* pdf = manager->pdf_bar())
        pdf->set_stamp_actions(actions);
    if (auto* image = qobject_cast<ImageFocusModeBar*>(manager->bar(QStringLiteral("Image"))))
        image->set_stamp_actions(actions);
}

} // namespace focus_wiring

TranscriptBarClipRelay::TranscriptBarClipRelay(TranscriptControllerItem* item, DesignationService* designations,
                                               DesignationManager* authoring, QObject* parent)
    : QObject(parent), m_item(item), m_designations(designations), m_authoring(authoring)
{
}

// The line and page numbers go to the service as the bar sent them. The clip is dropped if the
// transcript or the service has gone since the binding, or if the transcript has no source.
void TranscriptBarClipRelay::file_clip(int start_page, int start_line, int end_page, int end_line)
{
    // The bar's own route: no duplicate test and no trim; a refusal does nothing.
    auto* item = qobject_cast<TranscriptControllerItem*>(m_item.data());
    if (!item || !m_designations || item->source_id().isEmpty())
        return;
    DesignationAffirmativeFields fields;
    // The group is read when the clip is filed, so a group chosen after the binding still applies.
    // Without an authoring manager the category keeps its default.
    if (m_authoring)
        fields.category = m_authoring->active_group();
    // This runs as a slot, and Qt does not support exceptions passing out of one, so a range the
    // service refuses by throwing has to be stopped here.
    try {
        m_designations->create_affirmative(item->source_id(), start_page, start_line, end_page, end_line, fields);
    } catch (...) {
        // the range could not be placed: nothing is filed
    }
}
