/*
 * Joins the video engine to the transcripts, the projector and the Deposition menu. Signals from
 * the service and the facade drive the link bridge, the line marked in placed transcripts and the
 * caption refresh, while the menu actions call back into the service to link, find or unlink a
 * transcript. Most handlers look up the active source when they run, so a change of video needs no
 * new wiring. The caption source has to be set before the first caption sync, and this code has to
 * run before the designation wiring, which adds its entries to the same menu.
 */
#include "app/deposition_wiring.h"

#include "app/window_parts.h"
#include "app/window_shell.h"
#include "app/transcript_wiring.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_video_source.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

namespace {

void notice(StatusSnackbar* snackbar, const QString& text, SnackbarEventType type)
{
    if (snackbar)
        snackbar->log_event(text, type);
}

// The facade as the projector's transport: the relay is one more output
// surface, following whichever source is active.
class FacadeProjectorSource : public ProjectorVideoSource
{
public:
    FacadeProjectorSource(VideoManager& facade, QObject* parent) : ProjectorVideoSource(parent), m_facade(&facade)
    {
        connect(&facade, &VideoManager::position_global_changed, this, &ProjectorVideoSource::position_global_changed);
    }
    // Once the facade is destroyed the source reports that nothing plays, and the surface calls
    // below do nothing.
    bool is_playing() const override { return m_facade && m_facade->is_playing(); }
    void register_output_surface(QObject* surface) override
    {
        if (m_facade)
            m_facade->register_output_surface(surface);
    }
    void remove_surface(QObject* surface) override
    {
        if (m_facade)
            m_facade->remove_surface(surface);
    }

private:
    QPointer<VideoManager> m_facade;
};

void follow_playhead(MatrixSlideObjects* registry, const QString& active_source, qint64 ms)
{
    // An empty source means no video is active, so the position belongs to no transcript and is
    // dropped.
    if (!registry || active_source.isEmpty())
        return;
    for (CanvasObjectItem* item : registry->get_all_controllers())
        if (auto* transcript = qobject_cast<TranscriptControllerItem*>(item))
            transcript->follow_position(active_source, ms);
}

} // namespace

void wire_depositions(WindowParts& parts)
{
    VideoService* video = parts.core.video_service;
    VideoManager* facade = parts.core.video_manager;
    // Everything below uses both the service and the facade, so without either one no connection
    // is made and no menu is added.
    if (!video || !facade)
        return;
    if (TranscriptLinkBridge* bridge = parts.transcripts.bridge) {
        QObject::connect(video, &VideoService::source_changed, bridge, &TranscriptLinkBridge::on_source_changed);
        QObject::connect(video, &VideoService::transcript_linked, bridge, &TranscriptLinkBridge::on_transcript_linked);
        QObject::connect(video, &VideoService::transcript_link_failed, bridge,
                         &TranscriptLinkBridge::on_transcript_link_failed);
    }

    // Placed transcripts mark the line being spoken.
    QPointer<VideoManager> player(facade);
    QObject::connect(facade, &VideoManager::position_global_changed, parts.frame,
                     [player, registry = QPointer<MatrixSlideObjects>(parts.core.matrix)](int ms) {
                         // The source is read at each tick and not captured, so the position is
                         // matched with the video that is active at that moment.
                         if (player)
                             follow_playhead(registry, player->active_source(), ms);
                     });

    // Captions come from the active source's transcript, timed by its
    // index, inside the clip range set on the transport (testimony from
    // outside a playing clip never shows).
    QPointer<VideoService> service(video);
    // This is a function and not a stored value: each call builds the captions afresh from the
    // current source. It gives nothing without an active source, and also when either the
    // transcript model or its sync index is missing, because text without timing cannot be placed.
    parts.active_caption_source = [service, player]() -> std::optional<CaptionSource> {
        if (!service || !player || player->active_source().isEmpty())
            return std::nullopt;
        const QString source = player->active_source();
        CaptionSource caption;
        caption.model = service->model_for_source(source);
        caption.sync_index = service->sync_index_for_source(source);
        if (!caption.model || !caption.sync_index)
            return std::nullopt;
        // A clip from 5000 to 9000 sets the two limits to those milliseconds. Without a clip they
        // keep the defaults of CaptionSource.
        if (const auto clip = player->clip_range()) {
            caption.clip_in_ms = clip->first;
            caption.clip_out_ms = clip->second;
        }
        return caption;
    };
    WindowPartsRef shell(&parts);
    // The lambda takes no arguments, so it fits signals with different parameters. It is connected
    // to each change that can alter the caption source: the source's data, which source is active,
    // the sync, the link and the clip range.
    const auto sync_captions = [shell]() {
        if (shell)
            shell->shell->sync_projector_captions();
    };
    QObject::connect(video, &VideoService::source_changed, parts.frame, sync_captions);
    QObject::connect(video, &VideoService::active_source_changed, parts.frame, sync_captions);
    QObject::connect(video, &VideoService::sync_changed, parts.frame, sync_captions);
    QObject::connect(video, &VideoService::transcript_linked, parts.frame, sync_captions);
    QObject::connect(facade, &VideoManager::clip_range_changed, parts.frame, sync_captions);
    // A video may already be active before the connections above exist, so the first sync is made
    // by hand.
    parts.shell->sync_projector_captions();

    // A playing video shows on the projector.
    if (ProjectorManager* projector = parts.core.projector_manager)
        projector->attach_video_source(new FacadeProjectorSource(*facade, parts.frame));

    // Linking: the active video takes the transcript the user picks on the
    // canvas (the video editor's link panel arms the same pick once it exists).
    if (!parts.menu_dock_tabs)
        return;
    // The menu is added without looking for an existing one, so this has to run before
    // deposition_menu in the designation wiring, which finds the menu by the object name set here.
    QMenu* menu = parts.menu_dock_tabs->menu_bar()->addMenu(qh::tr("Deposition"));
    menu->setObjectName(QStringLiteral("menu_deposition"));
    QAction* link = menu->addAction(qh::tr("Link Transcript to Video"));
    link->setObjectName(QStringLiteral("action_link_transcript"));
    const QPointer<StatusSnackbar> bar(parts.core.status_snackbar);
    QObject::connect(link, &QAction::triggered, video, [service, player, bar, &parts]() {
        TranscriptPickController* pick = parts.core.transcript_pick;
        if (!service || !player || !pick)
            return;
        // The source is fixed at the click and captured by value. If the user starts with video A
        // and selects video B before picking the transcript, the transcript is still linked to A.
        const QString source = player->active_source();
        if (source.isEmpty()) {
            notice(bar, qh::tr("Select a video on the slide first."), SnackbarEventType::INFORMATION);
            return;
        }
        notice(bar, qh::tr("Click the transcript to link."), SnackbarEventType::INFORMATION);
        pick->begin([service, source](const QString& path) {
            if (service)
                service->link_transcript(source, path);
        });
    });
    // The search never links on its own; a hit found from here is linked.
    QAction* find = menu->addAction(qh::tr("Find Transcript for Video"));
    find->setObjectName(QStringLiteral("action_find_transcript"));
    // Shared by the two handlers below, this holds the source of the latest search started from
    // the menu.
    auto asked = std::make_shared<QString>();
    QObject::connect(find, &QAction::triggered, video, [service, player, asked, bar]() {
        if (!service || !player || player->active_source().isEmpty()) {
            notice(bar, qh::tr("Select a video on the slide first."), SnackbarEventType::INFORMATION);
            return;
        }
        *asked = player->active_source();
        // The source is noted before the search starts, so a result that arrives during the call
        // itself is still recognised.
        service->auto_detect_transcript(*asked);
    });
    QObject::connect(video, &VideoService::transcript_detect_finished, video,
                     [service, asked, bar](const QString& source_id, const QString& path) {
                         // Results of other searches are ignored. After a search for A and then
                         // one for B, the answer for A no longer matches and only the one for B is
                         // used. Clearing the note then keeps a repeated answer for B from being
                         // handled twice.
                         if (!service || source_id != *asked)
                             return;
                         asked->clear();
                         if (path.isEmpty())
                             notice(bar, qh::tr("No transcript was found for this video."),
                                    SnackbarEventType::INFORMATION);
                         else
                             service->link_transcript(source_id, path);
                     });
    QAction* unlink = menu->addAction(qh::tr("Unlink Transcript"));
    unlink->setObjectName(QStringLiteral("action_unlink_transcript"));
    QObject::connect(unlink, &QAction::triggered, video, [service, player, bar]() {
        if (!service || !player || player->active_source().isEmpty())
            return;
        const QString source = player->active_source();
        // The second path of the pair is the transcript's; empty means none is linked.
        if (service->source_paths(source).second.isEmpty()) {
            notice(bar, qh::tr("This video has no linked transcript."), SnackbarEventType::INFORMATION);
            return;
        }
        service->unlink_transcript(source);
        // The row is read back: a write that failed unlinked nothing.
        if (service->source_paths(source).second.isEmpty())
            notice(bar, qh::tr("Transcript unlinked."), SnackbarEventType::INFORMATION);
        else
            notice(bar, qh::tr("The transcript could not be unlinked."), SnackbarEventType::FAILURE);
    });
}
