#pragma once

#include "core/presentation/slide_model.h"
#include "core/presentation/slide_timeline.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CanvasEventRouter;
class CaseDocument;
class GlobalStageCanvas;
class MatrixSlideObjects;
class ModeStageManager;
class PresentationManager;
class QGraphicsScene;
class QImage;
class QTimer;
class SlideListModel;
class ThumbnailEncoder;
class ThumbnailGenerator;

// Keeps the slides' timeline pictures fresh: an edit marks the slide on
// screen dirty, a quiet period later it is captured (a large one has its
// tile drawn a band per turn first), the tiles are encoded on a worker and
// stored with their slides at the page's resolution. GUI thread only.
class ThumbnailPipeline : public QObject
{
    Q_OBJECT

public:
    // Every collaborator may be missing.
    struct Collaborators
    {
        GlobalStageCanvas* pdf_canvas = nullptr;
        MatrixSlideObjects* matrix = nullptr; // none: nothing marks the slide dirty
        CanvasEventRouter* mouse_router = nullptr;
        ModeStageManager* mode_stage_manager = nullptr;
        PresentationManager* presentation_manager = nullptr;
        SlideTimeline* presentation_timeline = nullptr;
        SlideListModel* slide_list = nullptr;
        // The case document: a change asked of it redraws the slide's tile.
        CaseDocument* document = nullptr;
        // A case closing or a slide switch holds every capture off.
        std::function<bool()> is_closing;
        std::function<bool()> is_switching;
        // The slide on screen captured once its quiet period is over;
        // `drawn`: its tile, already drawn over earlier turns.
        std::function<void(const QImage* drawn)> capture;
        // The slide as stored for the time of one render (see SlideCollaborators).
        std::function<std::function<void()>(QGraphicsScene*)> show_as_stored;
    };

    explicit ThumbnailPipeline(QObject* parent = nullptr);
    ~ThumbnailPipeline() override;

    void initialize(const Collaborators& collaborators);

    ThumbnailGenerator* generator() const { return m_generator; }
    // The quiet period: restarted by every edit, a capture when it runs out.
    QTimer* timer() const;
    // The slide as stored in `scene` until the answer is called (see
    // SlideCollaborators); what that changes in the scene starts no capture.
    std::function<void()> show_as_stored(QGraphicsScene* scene);

    // The slide on screen changed since its last picture.
    void mark_canvas_dirty();
    bool is_dirty() const;
    // The scene's changes restart the quiet period (one connection a scene).
    void reconnect_scene_signals(QGraphicsScene* scene);
    // An edit: the quiet period starts again, unless a switch, the close
    // or the user's drawing holds captures off.
    void trigger_update();
    // The quiet period over: the slide on screen captured, or a large
    // one's tile started.
    void on_timeout();
    // A large slide's picture is being drawn over turns of the event loop.
    bool is_drawing_tile() const { return m_tile_bands != nullptr; }
    // The capture being drawn is dropped (an edit, a switch, a close).
    void stop_tile_bands();
    // Whether the mouse is held or a drawing runs: no picture is taken.
    bool interaction_blocks_capture() const;

    // The stored pictures of the slides given handed to them, and the
    // slide `current_slide_id` captured after its quiet period.
    void generate_all(const QStringList& slide_ids, const QString& current_slide_id = {});
    // Captured pictures still being encoded, stored now; also as the case's
    // slides are let go and before the case closes.
    void flush();
    // Whether captured pictures are still being encoded.
    bool is_encoding() const;

    // Whether the slide already holds (or is being encoded into) the
    // picture of these pixels.
    bool shows_picture(const SlideModel& slide, quint64 pixels) const;
    // The tile encoded off this thread, then stored as the slide's picture.
    void ask_encode(const SlidePtr& slide, const QImage& tile, quint64 pixels);

private:
    bool closing() const { return m_is_closing && m_is_closing(); }
    bool switching() const { return m_is_switching && m_is_switching(); }
    bool is_canvas_mode() const;
    MatrixSlideObjects* matrix() const;
    void on_slide_removed(const QString& slide_id);
    void on_encoded(const QString& slide_id, quint64 ticket, const QByteArray& png);
    void forget_pictures(const QString& slide_id);
    void write_thumbnail(const QString& slide_id, const QByteArray& png) const;
    // A large slide's debounced capture: its tile drawn a band per turn,
    // then captured with it; false where the capture runs at once.
    bool start_tile_bands();
    void draw_tile_band();

    ThumbnailGenerator* m_generator = nullptr;
    // Captures render on this thread and encode on the encoder's.
    ThumbnailEncoder* m_encoder = nullptr;
    QPointer<GlobalStageCanvas> m_canvas;
    MatrixSlideObjects* m_matrix = nullptr;
    QPointer<CanvasEventRouter> m_mouse_router;
    QPointer<ModeStageManager> m_stage_modes;
    QPointer<PresentationManager> m_manager;
    SlideTimelinePtr m_timeline;
    QPointer<SlideListModel> m_slide_list;
    // Slides whose objects the document changed while another was shown:
    // pictured again once they are on screen.
    QSet<QString> m_stale_slides;
    std::function<bool()> m_is_closing;
    std::function<bool()> m_is_switching;
    std::function<void(const QImage*)> m_capture;
    std::function<std::function<void()>(QGraphicsScene*)> m_show_as_stored;
    // A render showed and hid items again: the scene's next change report
    // is of that, not of an edit.
    bool m_own_change = false;

    struct TileBands;
    std::unique_ptr<TileBands> m_tile_bands;
    QTimer* m_tile_band_timer = nullptr;

    struct AskedPicture
    {
        SlidePtr slide;
        QString case_path;
        quint64 pixels = 0;
    };
    QHash<quint64, AskedPicture> m_asked; // by ticket
    // The pixels behind a slide's bytes, while the slide holds those very bytes.
    struct KnownPicture
    {
        quint64 pixels = 0;
        QByteArray png;
    };
    QHash<QString, KnownPicture> m_known;
};
