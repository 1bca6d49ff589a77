/*
 * Ties the selected video object to the timeline editor and carries the edits made there to the
 * services that store them. A selection enters through populate, which remembers the object and
 * its source, loads the timeline, overlays, player and layers, and last asks the loader for the
 * slow visuals. Timeline signals run handlers that write through a service and mostly redraw from
 * storage afterwards, so a refused edit falls back to what the case holds. Service signals come
 * back filtered by the current source, which is why that source must be set before they can have
 * an effect.
 */
#include "ui/panels/video_editor/video_page.h"

#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_editor_commands.h"
#include "core/video/audio_wave.h"
#include "core/video/clip_export.h"
#include "core/video/export_manager.h"
#include "core/video/libav_reader.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "core/case/file_format_registry.h"
#include "ui/widgets/dialogs/directory_listing.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_navigation.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/services/import/import_service.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/layers/layer_stack_binding.h"
#include "ui/panels/video_editor/media_bar_view.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/track_rail.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/video_media_loader.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace video_editor {

namespace {

using video_editor_commands::CutTranscriptCommand;

Logger& logger = get_logger(QStringLiteral("ui.panels.video_editor.video_page"));

// One holder shared by all pages, created at the first call and never deleted, so it stays valid
// however late it is used. set_confirm_link writes it and ask_link reads it.
VideoPage::ConfirmLink& confirm_link()
{
    static auto* confirm = new VideoPage::ConfirmLink;
    return *confirm;
}

// An installed callback replaces the message box entirely and its answer is final. Confidence is a
// fraction shown as a whole percentage, so 0.876 reads 88%; without one the sentence leaves the
// match out.
bool ask_link(QWidget* parent, const QString& name, std::optional<double> confidence)
{
    const VideoPage::ConfirmLink& c = confirm_link();
    if (c)
        return c(parent, name, confidence);
    const QString text = confidence
        ? qh::tr("Found the transcript {name} ({percent}% match). Link it to this video?",
                 {{QStringLiteral("name"), name}, {QStringLiteral("percent"), qRound(*confidence * 100)}})
        : qh::tr("Found the transcript {name}. Link it to this video?", {{QStringLiteral("name"), name}});
    return QMessageBox::question(parent, qh::tr("Link Transcript"), text) == QMessageBox::Yes;
}

// Codes are compared by their text. The last message is the fallback for whatever is not matched
// above it, so a new refusal code on the timeline needs its own branch here or it will read as a
// cut that is too close to another.
QString snip_message(const QString& code)
{
    if (code == QLatin1String(VideoTimelineWidget::SNIP_NOT_VIDEO))
        return qh::tr("Only the video track can be cut — aim at the video row.");
    if (code == QLatin1String(VideoTimelineWidget::SNIP_NO_TRACK))
        return qh::tr("There is no video track to cut.");
    if (code == QLatin1String(VideoTimelineWidget::SNIP_LOCKED))
        return qh::tr("Every selected track is locked — unlock one to cut it.");
    if (code == QLatin1String(VideoTimelineWidget::SNIP_KIND))
        return qh::tr("That track is not cut here — a designation is edited on the ruler, and an exhibit's window on "
                      "the Media bar.");
    return qh::tr("Cannot cut here — the track is already cut at this point, or a cut here would leave a piece too "
                  "small to grab.");
}

// As with the cuts, an unmatched code falls through to the last text, here the request to select
// one clip.
QString trim_message(const QString& code)
{
    if (code == QLatin1String(VideoTimelineWidget::TRIM_OUTSIDE))
        return qh::tr("Move the playhead inside the clip to trim it there.");
    if (code == QLatin1String(VideoTimelineWidget::TRIM_TOO_SHORT))
        return qh::tr("That trim would leave a piece too small to grab.");
    if (code == QLatin1String(VideoTimelineWidget::TRIM_KIND))
        return qh::tr("That track is not trimmed here — use the work area for video and audio, and drag an exhibit's "
                      "edge on the Media bar.");
    if (code == QLatin1String(VideoTimelineWidget::TRIM_NOT_SAVED))
        return qh::tr("That trim could not be saved — the designation is unchanged. Reopen the case and try again.");
    return qh::tr("Select one clip to trim.");
}

QString drop_message(const QString& code)
{
    if (code == QLatin1String(VideoTimelineWidget::DROP_UNKNOWN_SOURCE))
        return qh::tr("That transcript is not part of this case.");
    return qh::tr("Only a transcript file (.ptf, .txt, .ptx or .csv) can be linked here.");
}

// The chosen name with the format's extension. A name typed without it was
// never offered for overwriting, so an existing file under the extended name
// is kept and the next free "name_N" taken instead.
QString with_extension(const QString& chosen, const QString& extension)
{
    // Without an extension there is nothing to add, and the name goes back as typed, before the
    // search for a free name.
    if (extension.isEmpty())
        return chosen;
    // The picker may have added the extension already; either way an
    // earlier file of that name is never written over.
    const QString stem = chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen.chopped(extension.size()) : chosen;
    // The extension is put back in the format's own spelling, because the comparison that stripped
    // it ignored case: "Clip.MP4" with ".mp4" becomes "Clip.mp4".
    QString candidate = stem + extension;
    // The number always goes on the bare stem, so suffixes do not pile up. With clip.mp4 and
    // clip_1.mp4 on disk, the loop tries clip.mp4, then clip_1.mp4, and stops at clip_2.mp4.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(extension);
    return candidate;
}

} // namespace

// Applies to all pages at once. An empty callback brings the message box back, since ask_link
// tests it before calling.
void VideoPage::set_confirm_link(ConfirmLink confirm) { confirm_link() = std::move(confirm); }

// Builds the child widgets and connects the signals they send. The signals of the services are
// left to wire_services, which runs at each selection and can therefore wait for a service that is
// not there yet.
VideoPage::VideoPage(QWidget* parent) : RibbonPage({}, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_link = new TranscriptLinkPanel(this);
    m_timeline = new VideoTimelineWidget(context().video_manager, this, context().keybinding_registry,
                                         context().audio_wave_manager);
    layout->addWidget(m_link);
    layout->addWidget(m_timeline, 1);
    m_loader = new VideoMediaLoader(m_timeline, context().audio_wave_manager, nullptr, nullptr, nullptr, this);
    m_exports = new ExportManager(context().status_snackbar, this);
    // The Layers section writes its own edits; cuts of the video track and
    // refusals on the other lanes are the timeline's.
    m_layers = new LayerStackBinding(m_timeline->layer_stack, this);
    m_layers->set_other_blade([](const QString&, qint64) {});
    // Handed over as a function and not as a number, because the duration changes with each source
    // that is loaded and is set back to zero when the source's files change.
    m_layers->set_duration_source([this] { return m_timeline->duration(); });
    m_timeline->set_layer_binding(m_layers);

    connect(m_link, &TranscriptLinkPanel::target_pick_requested, this,
            [this](const QString&) { notify(qh::tr("Pick a transcript in the Resource Manager or on the stage")); });
    connect(m_timeline->ruler, &RulerScrubber::region_committed, this, &VideoPage::on_region_committed);
    connect(m_timeline->ruler, &RulerScrubber::in_out_committed, this, [this](qint64 in, qint64 out) {
        // Razor marks confine a clip layer; on a plain video they stay a selection.
        if (!m_item || !m_item->is_clip_layer())
            return;
        // The marks go to two places: the item keeps them, so populate can restore them when the
        // clip is selected again, and the player gets them at once for the playback in progress.
        m_item->set_clip_in_ms(in);
        m_item->set_clip_out_ms(out);
        if (VideoManager* videos = context().video_manager)
            videos->set_clip_range(in, out);
    });
    connect(m_timeline, &VideoTimelineWidget::link_requested, this, [this](const QString& path) {
        // The outcome is not read here. It arrives through the service's transcript_linked or
        // transcript_link_failed signal, which also takes the progress display down.
        if (VideoService* service = context().video_service; service && m_source)
            service->link_transcript(*m_source, path);
    });
    connect(m_timeline, &VideoTimelineWidget::detect_requested, this, [this] {
        // A new search starts with a clean flag. Left over from an earlier cancel, it would
        // silence the notice that this search found nothing.
        m_detect_called_off = false;
        if (VideoService* service = context().video_service; service && m_source)
            service->auto_detect_transcript(*m_source);
    });
    connect(m_timeline, &VideoTimelineWidget::detect_cancelled, this, [this] {
        // Raised before the service is told to cancel, so it already holds if the end of the
        // search is reported from inside that call.
        m_detect_called_off = true;
        if (VideoService* service = context().video_service; service && m_source)
            service->cancel_transcript_detect(*m_source);
    });
    connect(m_timeline, &VideoTimelineWidget::export_requested, this, &VideoPage::on_export);
    connect(m_timeline, &VideoTimelineWidget::designation_requested, this, &VideoPage::on_designation);
    connect(m_timeline, &VideoTimelineWidget::clip_requested, this, &VideoPage::on_copy);
    connect(m_timeline, &VideoTimelineWidget::cut_requested, this, &VideoPage::on_cut);
    connect(m_timeline, &VideoTimelineWidget::media_overlay_requested, this, &VideoPage::on_add_overlay);
    connect(m_timeline->media_bar, &MediaBarView::overlay_committed, this, &VideoPage::on_overlay_committed);
    connect(m_timeline, &VideoTimelineWidget::snip_refused, this,
            [this](qint64, const QString& code) { notify(snip_message(code)); });
    connect(m_timeline, &VideoTimelineWidget::trim_refused, this,
            [this](const QString& code) { notify(trim_message(code)); });
    connect(m_timeline, &VideoTimelineWidget::drop_refused, this,
            [this](const QString& code) { notify(drop_message(code), true); });
    connect(m_timeline, &VideoTimelineWidget::edit_failed, this, [this](const QString&) {
        notify(qh::tr("That change could not be saved — the timeline shows what is stored."), true);
    });
    connect(m_timeline, &VideoTimelineWidget::span_missing, this, [this] {
        notify(qh::tr(
            "Mark a stretch first: drag across the video track, or set In and Out on the ruler with the razor (✂)."));
    });
    connect(m_timeline, &VideoTimelineWidget::transcript_line_unavailable, this,
            [this] { notify(qh::tr("This clip's source has no transcript sync yet, so there is no line to open.")); });
    connect(m_timeline, &VideoTimelineWidget::transcript_line_requested, this, &VideoPage::on_line_requested);
    // The strip is asked for again with the same source and poster target. The loader treats this
    // as a new load, which supersedes what it was still running.
    connect(m_timeline->filmstrip, &FilmstripView::fill_failed, this, [this] {
        if (m_source && m_item)
            m_loader->load(*m_source, m_item);
    });
}

VideoPage::~VideoPage() = default;

// Without a snackbar the text is dropped silently, so no handler may rely on the user having seen
// it.
void VideoPage::notify(const QString& text, bool failure) const
{
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(text, failure ? SnackbarEventType::FAILURE : SnackbarEventType::INFORMATION);
}

// The filter in front of the service signals. With unnamed_counts, an empty id stands for a change
// that names no source and is accepted too: with source "a" bound, "a" and "" pass while "b" does
// not. With no source bound nothing passes, so handlers may dereference m_source after a true
// answer.
bool VideoPage::concerns(const QString& source_id, bool unnamed_counts) const
{
    if (!m_source)
        return false;
    return source_id == *m_source || (unnamed_counts && source_id.isEmpty());
}

void VideoPage::wire_services()
{
    // The designation service has a flag of its own because it may turn up at another time than
    // the video service. The flags keep each group to a single round of connections; without them
    // each selection would add another and the handlers would run several times per signal.
    if (!m_designations_wired) {
        if (DesignationService* designations = context().designation_service) {
            connect(designations, &DesignationService::designation_changed, this, [this](const QString& id) {
                if (concerns(id, true))
                    redraw_designations();
            });
            connect(designations, &DesignationService::scheme_changed, this, [this] {
                if (m_source)
                    redraw_designations();
            });
            m_designations_wired = true;
        }
    }
    if (m_services_wired)
        return;
    VideoService* service = context().video_service;
    // Returning here leaves the flag unset, so the next selection tries again.
    if (!service || !context().video_manager)
        return;
    connect(service, &VideoService::clip_created, this, [this](const QString& id) {
        if (concerns(id, true))
            redraw_designations();
    });
    connect(service, &VideoService::sync_changed, this, [this](const QString& id) {
        if (concerns(id, true))
            m_timeline->reload_transcript_lanes(*m_source);
    });
    connect(service, &VideoService::snips_changed, this, [this](const QString& id) {
        // An unnamed change is not accepted here, unlike for designations, because the id itself
        // is used to look up the cuts.
        if (VideoService* s = context().video_service; s && concerns(id))
            m_timeline->reload_snips(s->snips_for_source(id));
    });
    connect(service, &VideoService::transcript_linked, this, [this](const QString& id) {
        if (!concerns(id))
            return;
        // Once the progress display is down, the link panel, the link state and the transcript
        // lanes are read again in turn, since all three depend on the transcript the source now
        // has.
        m_timeline->set_link_progress_active(false);
        m_link->bind(m_source, context().video_service);
        refresh_link_state();
        m_timeline->reload_transcript_lanes(id);
    });
    connect(service, &VideoService::transcript_link_started, this, [this](const QString& id) {
        if (concerns(id))
            m_timeline->set_link_progress_active(true);
    });
    connect(service, &VideoService::transcript_link_progress, this, [this](const QString& id, int percent) {
        if (concerns(id))
            m_timeline->set_link_progress(percent);
    });
    connect(service, &VideoService::transcript_link_failed, this, [this](const QString& id, const QString&) {
        // The stored link is not touched by a failure, so taking down the progress display is
        // enough.
        if (concerns(id))
            m_timeline->set_link_progress_active(false);
    });
    connect(service, &VideoService::transcript_detect_started, this, [this](const QString& id) {
        if (concerns(id))
            m_timeline->set_detecting(true);
    });
    connect(service, &VideoService::transcript_detect_progress, this, [this](const QString& id, int percent) {
        if (concerns(id))
            m_timeline->set_detecting(true, percent);
    });
    connect(service, &VideoService::transcript_detect_finished, this, &VideoPage::on_detect_finished);
    // Also a source that was not ready when its video was selected (its
    // object named it before the service knew it): it binds now.
    // The source's files changed (a new video file, the files of a linked
    // load): the bound source is read again, runtime, frames and cuts.
    connect(service, &VideoService::source_changed, this, [this](const QString& id) {
        if (!m_item || !(concerns(id) || m_item->source_id() == id))
            return;
        // A zero duration forces populate to call load_source again. Otherwise it would find the
        // same source already bound and keep the old runtime and cuts.
        if (m_timeline->bound_source() == id)
            m_timeline->set_duration(0);
        populate({m_item.data()});
    });
    // A shape drawn on the video or deleted becomes or stops being a layer.
    if (MatrixSlideObjects* registry = context().matrix) {
        registry->on_registrations(this, [this] { resurface_layers_later(); });
        connect(registry, &MatrixSlideObjects::object_removed, this, &VideoPage::resurface_layers_later);
        connect(registry, &MatrixSlideObjects::object_moved, this, &VideoPage::resurface_layers_later);
    }
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, [this] { m_layers->clear(); });
    // Set last, after all the connections above are made, so a return on the way leaves the whole
    // group to be tried again.
    m_services_wired = true;
}

// Looks at the first selected object and ignores the rest. An empty selection stops the loader and
// rearms autoplay but leaves the item, source and timeline in place; emptying them is the work of
// clear_editor. An object that is not a video changes nothing in the editor.
void VideoPage::populate(const QList<CanvasObjectItem*>& items)
{
    wire_services();
    if (items.isEmpty()) {
        m_loader->cancel();
        m_autoplayed.reset(); // selecting it again plays it again
        return;
    }
    auto* video = qobject_cast<VideoControllerItem*>(items.first());
    if (!video)
        return;
    // Remembered before the source is checked, so an object whose source the service does not know
    // yet can still be matched by its own source id when source_changed arrives.
    m_item = video;
    const QString id = video->source_id();
    // An empty id is stored as no source at all. The handlers can then test m_source alone and
    // never pass an empty id to a service.
    m_source = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    VideoService* service = context().video_service;
    m_link->bind(m_source, service);
    refresh_link_state();
    if (!m_source || !service)
        return;
    // Re-selecting the bound video reloads nothing slow: the loader's
    // caches answer at once.
    if (m_timeline->bound_source() != m_source || m_timeline->duration() <= 0) {
        // If the source cannot be loaded, the overlays, player, layers and background load are
        // skipped as well. A later source_changed for this object runs populate again.
        if (!m_timeline->load_source(*m_source, service))
            return;
    }
    redraw_designations();
    reload_overlays();
    if (VideoManager* videos = context().video_manager) {
        videos->set_editor_surface(video);
        // Both ends must be present for a range; a clip with just one of them set is treated as a
        // whole video.
        if (const auto in = video->clip_in_ms(), out = video->clip_out_ms(); in && out) {
            videos->set_clip_range(*in, *out);
            m_timeline->ruler->set_in_out(*in, *out);
        } else {
            // The player is shared between selections, so the range of a clip selected earlier
            // would otherwise go on confining this video.
            videos->clear_clip_range();
        }
    }
    m_layers->bind(video);
    m_loader->load(*m_source, video);
    // Once per source: reselecting while it plays must not restart it.
    if (VideoManager* videos = context().video_manager; videos && video->autoplay() && m_autoplayed != m_source) {
        m_autoplayed = m_source;
        videos->play();
    }
}

// Gathers a burst of scene changes into one pass: three objects moved in the same turn start a
// single timer and surface the annotations once. The page is the timer's context, so the call is
// dropped if the page is destroyed first.
void VideoPage::resurface_layers_later()
{
    // On the next turn, once the scene has settled.
    if (m_resurface_pending)
        return;
    m_resurface_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work starts, so that a change made while the annotations are
        // surfacing can schedule another pass instead of being swallowed.
        m_resurface_pending = false;
        if (m_layers->bound_item())
            m_layers->surface_annotations();
    });
}

// Empties the editor completely, unlike an empty selection. The loader and layers let go first,
// then the source and item are forgotten, so service signals arriving from here on no longer
// concern this page; the player and timeline are emptied after that.
void VideoPage::clear_editor()
{
    m_loader->cancel();
    m_layers->clear();
    m_autoplayed.reset();
    m_source.reset();
    m_item = nullptr;
    if (VideoManager* videos = context().video_manager) {
        // The player loses its surface before it unloads, and the link panel below is bound to no
        // source.
        videos->set_editor_surface(nullptr);
        videos->unload();
    }
    m_timeline->clear();
    m_link->bind(std::nullopt, context().video_service);
}

// Rebuilds the ruler's bands from storage, which destroys the old ones; callers must not hold on
// to references into them. Without a designation service the bands are cleared. The play spans are
// set before the bands.
void VideoPage::redraw_designations()
{
    if (!m_source)
        return;
    DesignationService* designations = context().designation_service;
    if (!designations) {
        m_timeline->set_designations({}, QVariantList{});
        return;
    }
    if (VideoService* service = context().video_service)
        m_timeline->set_play_spans(service->play_spans_for_source(*m_source));
    // A listing that throws leaves the bands drawn earlier in place, and the failure goes to the
    // log without a notice to the user.
    try {
        m_timeline->set_designations(designations->list_designations(*m_source), designations->color_scheme());
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("video page: designations unavailable: %1").arg(QString::fromUtf8(e.what())));
    }
}

void VideoPage::refresh_link_state()
{
    VideoService* service = context().video_service;
    if (!service || !m_source) {
        m_timeline->set_transcript_link_state(false);
        return;
    }
    // The second path of the pair is the transcript; empty means that none is linked.
    const QString transcript = service->source_paths(*m_source).second;
    m_timeline->set_transcript_link_state(!transcript.isEmpty(),
                                          transcript.isEmpty() ? std::nullopt : std::optional(transcript));
}

namespace {

// A designation as the case holds it: its times and its page:line citation.
struct StoredDesignation
{
    video_editor_commands::Window span;
    video_editor_commands::Anchors cited;
    // The trims lie between the stored times and what plays: playback begins start_trim_ms after
    // the stored start and ends end_trim_ms before the stored end.
    qint64 start_trim_ms = 0;
    qint64 end_trim_ms = 0;
};

// Goes through the source's list until the id matches. A missing id and a listing that throws both
// give nullopt, so callers cannot tell them apart and treat both as having no stored state.
std::optional<StoredDesignation> stored_designation(DesignationService& designations, const QString& id,
                                                    const QString& source_id)
{
    try {
        for (const QVariant& v : designations.list_designations(source_id)) {
            const QVariantMap row = v.toMap();
            if (row.value(QStringLiteral("designation_id")).toString() != id)
                continue;
            // A key the row lacks reads as 0, since an invalid variant converts to zero.
            const auto n = [&](const char* key) { return row.value(QLatin1String(key)).toLongLong(); };
            return StoredDesignation{{n("start_ms"), n("end_ms")},
                                     {int(n("start_page")), int(n("start_line")), int(n("end_page")),
                                      int(n("end_line"))},
                                     n("start_trim_ms"),
                                     n("end_trim_ms")};
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("video page: designation unreadable: %1").arg(QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

} // namespace

// Works in a fixed order: read the stored state, write the new times, redraw, then read the state
// again for undo. The first read has to come before the write, or the old span and citation would
// be lost.
void VideoPage::on_region_committed(const QString& band_id, qint64 start, qint64 end)
{
    // The ruler's own band names the designation, and the redraw below
    // rebuilds the bands: the name is held here.
    const QString id = band_id; // NOLINT(performance-unnecessary-copy-initialization): outlives the bands
    VideoService* service = context().video_service;
    DesignationService* designations = context().designation_service;
    if (!service || !designations || !m_source)
        return;
    const std::optional<StoredDesignation> before = stored_designation(*designations, id, *m_source);
    // The band shows what plays; the stored times lie outside it by the
    // fine trims, which travel with the band.
    video_editor_commands::Window moved_to = std::minmax(start, end);
    if (before) {
        // Turns the band back into stored times. A designation stored as 1000 to 5000 ms with
        // trims of 200 and 300 shows as 1200 to 4700; dragged to 2200 to 5700 it is stored as 2000
        // to 6000. The start stops at zero when the trim would take it below.
        moved_to.first = std::max<qint64>(0, moved_to.first - before->start_trim_ms);
        moved_to.second += before->end_trim_ms;
    }
    bool moved = false;
    try {
        // An exception leaves moved false, so it is handled in the same way as a refusal.
        moved = service->update_designation(*designations, id, moved_to.first, moved_to.second, *m_source);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("video page: designation move failed: %1").arg(QString::fromUtf8(e.what())));
    }
    // A refused write puts the band back where the case has it.
    redraw_designations();
    if (!moved) {
        notify(qh::tr("That designation could not be moved — it is unchanged."), true);
        return;
    }
    // Undo restores the times and the citation together, so the next
    // back-fill keeps whichever the stack wrote last. Without a stored span
    // there is nothing sound to go back to.
    UndoManager* undo = context().undo_manager;
    // A band dropped where it was leaves no undo step, as the stored span equals the one just
    // written.
    if (!undo || !before || before->span == moved_to)
        return;
    // The citation is read back from the case because the write may have changed it. If it cannot
    // be read, the command is given none for the new position.
    const std::optional<StoredDesignation> after = stored_designation(*designations, id, *m_source);
    undo->push(new video_editor_commands::MoveDesignationCommand(id, *m_source, before->span, moved_to, before->cited,
                                                                 after ? std::optional(after->cited) : std::nullopt));
}

void VideoPage::reload_overlays()
{
    VideoService* service = context().video_service;
    if (!m_source || !service)
        return;
    // The bar and the video object get the same rows from one read, so they cannot show different
    // windows.
    const QVariantList rows = service->list_media_overlays(*m_source);
    m_timeline->set_media_overlays(rows);
    if (m_item)
        m_item->set_media_overlays(rows);
}

void VideoPage::on_overlay_committed(const QString& id, qint64 start, qint64 end)
{
    VideoService* service = context().video_service;
    // A missing service counts as a failed write, so the user is told in that case too.
    const bool written = service && service->update_media_overlay(id, start, end);
    // Either way the bar and the video show what the case holds.
    reload_overlays();
    if (!written)
        notify(qh::tr("That exhibit's window could not be saved — it is unchanged."), true);
}

void VideoPage::on_add_overlay(qint64 in, qint64 out)
{
    VideoService* service = context().video_service;
    DatabaseManager* db = context().database_manager;
    if (!m_source || !service || !db || !db->has_project())
        return;
    // Every picture and document format the program imports, then all files.
    QStringList filters;
    for (const auto& [label, extensions] :
         file_format_registry::dialog_filters(QList<FormatKind>{FormatKind::IMAGE, FormatKind::DOCUMENT}))
        filters << directory_listing::filter_text({label, extensions});
    filters << directory_listing::filter_text({qh::tr("All files"), {QStringLiteral("*")}});
    const auto answer = file_dialogs::ask(this,
                                          {false, qh::tr("Link an image or document overlay"), filters, QString()});
    if (!answer || answer->path.isEmpty())
        return;
    // The span is held inside the video: -50 to 70000 ms in a video of 60000 ms becomes 0 to
    // 60000. The exhibit takes its name from the file.
    if (!service->add_media_overlay(QFileInfo(answer->path).fileName(), std::max<qint64>(0, in),
                                    std::min(out, m_timeline->duration()), answer->path, *m_source))
        notify(qh::tr("That exhibit could not be linked."), true);
    reload_overlays();
}

void VideoPage::on_designation(qint64 in, qint64 out)
{
    DesignationService* designations = context().designation_service;
    if (!m_source)
        return;
    // Stays empty when there is no service, when the service returns no id and when it throws, so
    // one test after the redraw covers all three.
    std::optional<QString> id;
    try {
        if (designations)
            id = designations->create_time_only(*m_source, std::max<qint64>(0, in),
                                                std::min(out, m_timeline->duration()));
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("video page: designation not stored: %1").arg(QString::fromUtf8(e.what())));
    }
    redraw_designations();
    if (!id)
        notify(qh::tr("That designation could not be saved."), true);
}

void VideoPage::on_cut(qint64 in, qint64 out)
{
    VideoService* service = context().video_service;
    if (!service || !m_source)
        return;
    // Taken before the cut, because undo needs the spans as they were and the write replaces them.
    const CutTranscriptCommand::Spans before = service->play_spans_for_source(*m_source);
    std::optional<CutTranscriptCommand::Spans> after;
    try {
        // Gives the spans after the cut, or nothing when it was refused. Together with the earlier
        // spans they form the undo step, which is left out when the cut changed nothing.
        after = service->cut_transcript_range(m_timeline->duration(), in, out, *m_source);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("video page: transcript cut failed: %1").arg(QString::fromUtf8(e.what())));
    }
    redraw_designations();
    if (!after) {
        notify(qh::tr("That cut could not be saved — the transcript layer plays as before."), true);
        return;
    }
    UndoManager* undo = context().undo_manager;
    if (undo && *after != before)
        undo->push(new CutTranscriptCommand(*m_source, before, *after, true));
}

void VideoPage::on_copy(qint64 in, qint64 out)
{
    // A new video object on the same source, confined to the span, on a
    // slide of its own (selected there, so the editor follows it).
    ImportService* import = context().import_service;
    if (!import || !m_source)
        return;
    const qint64 a = std::max<qint64>(0, in);
    // With an unknown duration the end is taken as given, since limiting it to zero would make the
    // span vanish.
    const qint64 b = m_timeline->duration() > 0 ? std::min(out, m_timeline->duration()) : out;
    // Measured after the limits are applied, so a long mark that mostly lies past the end can
    // still be dropped: 59950 to 61000 ms in a video of 60000 ms leaves 50 ms, and no clip is made
    // and no notice shown.
    if (b - a < 100)
        return;
    if (!import->handle_clip_layer(*m_source, a, b))
        notify(qh::tr("That clip could not be placed."), true);
}

// Two outcomes have a message; whatever else the navigation returns, success included, ends
// without one.
void VideoPage::on_line_requested(const QString& source_id, int page, int line)
{
    const QString outcome = transcript_navigation::reveal_transcript_line(source_id, page, line);
    const QVariantMap at{{QStringLiteral("page"), page}, {QStringLiteral("line"), line}};
    if (outcome == QLatin1String(transcript_navigation::NOT_PRESENT))
        notify(
            qh::tr("No canvas is showing this transcript yet — put it on a slide to open it at P{page}:{line}.", at));
    else if (outcome == QLatin1String(transcript_navigation::UNAVAILABLE))
        notify(qh::tr("Could not open the transcript at P{page}:{line}.", at));
}

void VideoPage::on_detect_finished(const QString& source_id, const QString& path)
{
    if (!concerns(source_id))
        return;
    m_timeline->set_detecting(false);
    // Read and cleared in one step, so one cancel silences the end of one search. It matters just
    // for an empty result: a transcript found in spite of the cancel is still handled below.
    const bool called_off = std::exchange(m_detect_called_off, false);
    VideoService* service = context().video_service;
    if (!service)
        return;
    // A search that ends without a word looks like a button that did nothing;
    // one the user called off found nothing because it was told to stop.
    if (path.isEmpty() && called_off)
        return;
    if (path.isEmpty()) {
        notify(qh::tr("No transcript for this video was found beside it or in the case's Transcripts folder."));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    const QString linked = service->source_paths(source_id).second;
    // Canonical paths resolve symbolic links and relative parts, so two spellings of the same file
    // count as one and the user is not asked to link it again.
    if (!linked.isEmpty() && QFileInfo(linked).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        notify(qh::tr("{name} is already linked to this video.", {{QStringLiteral("name"), name}}));
        return;
    }
    // A found transcript is offered, never linked behind the user's back.
    if (ask_link(this, name, std::nullopt))
        service->link_transcript(source_id, path);
}

void VideoPage::on_export(qint64 in, qint64 out)
{
    VideoService* service = context().video_service;
    if (!service || !m_source)
        return;
    // One choice in the export dialog. The extension carries its own dot, because the filter
    // pattern and with_extension both join it directly to what comes before.
    struct Target
    {
        QString kind;
        QString key;
        QString extension;
    };
    // Both lists grow in step, so the dialog's filter index also picks the target. With three
    // video presets and two audio presets, index 3 is the first audio preset.
    QList<Target> targets;
    QStringList filters;
    for (const auto& p : clip_export::available_video_presets()) {
        targets << Target{QStringLiteral("video"), QString::fromLatin1(p.key), QString::fromLatin1(p.extension)};
        filters << QStringLiteral("%1 (*%2)").arg(QString::fromLatin1(p.label), QString::fromLatin1(p.extension));
    }
    for (const auto& p : clip_export::available_audio_presets()) {
        targets << Target{QStringLiteral("audio"), QString::fromLatin1(p.key), QString::fromLatin1(p.extension)};
        filters << QStringLiteral("%1 (*%2)").arg(QString::fromLatin1(p.label), QString::fromLatin1(p.extension));
    }
    if (targets.isEmpty())
        return;
    // Rendered clips belong in the case's Clips folder.
    QString default_name = QStringLiteral("clip");
    // The bare name "clip" remains the suggestion when no project is open or the Clips folder
    // cannot be provided.
    if (DatabaseManager* db = context().database_manager; db && db->has_project())
        if (const QString clips = case_layout::ensure_bucket(db->get_project_dir(), CaseBucket::Clips);
            !clips.isEmpty())
            default_name = QDir(clips).filePath(default_name);
    const auto answer = file_dialogs::ask(this, {true, QStringLiteral("Export clip"), filters, default_name, false});
    // The index is checked against the list before it is used, since it comes from the dialog and
    // selects the format.
    if (!answer || answer->path.isEmpty() || answer->filter_index < 0 || answer->filter_index >= targets.size())
        return;
    const Target& t = targets.at(answer->filter_index);
    // This can differ from the name chosen in the dialog, so the label passed to the export below
    // is taken from here and matches the file written.
    const QString output = with_extension(answer->path, t.extension);
    QList<clip_export::Segment> segments;
    // A source may consist of several files, and each is probed for sound on its own. A file that
    // cannot be probed counts as having none.
    for (const auto& s : service->segments_of(*m_source)) {
        const auto facts = LibavReader::probe(s.filename);
        segments << clip_export::Segment{s.filename, s.start_ms, s.duration_ms, facts ? facts->has_audio : false};
    }
    m_exports->export_async(t.kind, segments, in, out, output, t.key, QFileInfo(output).fileName());
}

} // namespace video_editor
