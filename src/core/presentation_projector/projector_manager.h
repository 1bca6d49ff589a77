#pragma once

#include "core/engines/presentation/caption_style.h"
#include "core/engines/presentation/caption_window.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/projector_video_relay.h"
#include "core/presentation_projector/projector_video_source.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <QScreen>
#include <QGraphicsScene>

class ProjectorController;
class ProjectorLiveService;
class ProjectorScreens;
class ProjectorService;
class ProjectorWindow;

// The one object everything else drives the courtroom projector through:
// the broadcast (showing, on which screen), the docked preview, freeze,
// blackout, captions and the video mirror. `is_showing` is the question
// other areas ask: can the courtroom see the output? The shell builds the
// one the program uses and hands it to whoever drives the projector.
class ProjectorManager : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int settle_ms = 600;
        int debounce_ms = 200;
        // The screens to use; the application's screens when null.
        ProjectorScreens* screens = nullptr;
    };

    explicit ProjectorManager(Options options, QObject* parent = nullptr);
    ProjectorManager() : ProjectorManager(Options{}) {}
    ~ProjectorManager() override;

    ProjectorService* service() const { return output; }
    ProjectorController* controller() const;
    ProjectorLiveService* live_service() const { return live; }
    ProjectorWindow* window() const;

    void attach_scene(QGraphicsScene* scene, std::function<QRectF()> source_rect = {});
    QGraphicsScene* attached_scene() const { return scene; }

    QList<QScreen*> available_screens() const;
    void set_target_screen(QScreen* screen);
    QScreen* target_screen() const { return target; }

    void show(QScreen* screen = nullptr);
    void hide();
    void toggle();
    bool is_showing() const { return showing; }
    void refresh_now();

    void set_preview_active(bool active);
    bool is_preview_active() const { return preview; }

    void freeze();
    void unfreeze();
    bool is_frozen() const;

    void set_blank(bool on);
    bool is_blank() const { return blank; }

    void attach_video_source(ProjectorVideoSource* source);
    void detach_video_source();
    void submit_video_frame(const QImage& image);
    ProjectorVideoRelay* video_relay() const { return relay; }

    void set_caption_source(CaptionSync::Model model, CaptionSync::Index sync_index,
                            std::optional<qint64> clip_in_ms = std::nullopt,
                            std::optional<qint64> clip_out_ms = std::nullopt);
    void clear_caption_source();
    void set_captions_enabled(bool on);
    bool captions_enabled() const { return captions_on; }
    CaptionStyle caption_style() const { return style; }
    void set_caption_style(const CaptionStyle& style, std::optional<int> line_count = std::nullopt,
                           std::optional<QString> layout = std::nullopt);
    void apply_caption_settings();
    CaptionSync* caption_sync() const { return sync; }

    // The ordered shutdown: only the window's running crossfade stops; the
    // window stays as it is until the manager goes with the program.
    void shutdown();

signals:
    void visibility_changed(bool showing);
    void freeze_changed(bool frozen);
    void screen_changed(QScreen* screen);
    void frame_changed(const QImage& frame);
    void video_frame(const QImage& frame);
    void blank_changed(bool blank);
    void advance_slide_requested();
    void caption_changed(const CaptionState& state);
    void captions_enabled_changed(bool on);
    void caption_style_changed(const CaptionStyle& style);

private:
    bool on_air() const { return showing || preview; }
    void run_live_gate();
    void run_subscription_rule();
    void on_screen_removed(QScreen* screen);
    void on_position(int ms);
    void on_sync_caption(const CaptionState& state);
    void connect_window_once();

    ProjectorService* output = nullptr;
    ProjectorLiveService* live = nullptr;
    ProjectorScreens* screen_source = nullptr;
    CaptionSync* sync = nullptr;
    QPointer<QGraphicsScene> scene;
    QPointer<QScreen> target;
    bool showing = false;
    bool preview = false;
    bool blank = false;
    bool captions_on = true;
    CaptionStyle style;
    QPointer<ProjectorVideoSource> video_source;
    QPointer<ProjectorVideoRelay> relay;
    bool subscribed = false;
    QMetaObject::Connection position_connection;
    bool window_connected = false;
};
