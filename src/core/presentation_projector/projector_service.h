#pragma once

#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/projector_window.h"
#include "core/stage/piecewise_paint.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>
#include <QScreen>
#include <QGraphicsScene>
#include <QTimer>

class ProjectorController;

// Renders the attached scene into frames for the controller and owns the
// full-screen window. The window is handed frames only, never the scene.
class ProjectorService : public QObject
{
    Q_OBJECT
public:
    using SourceRect = std::function<QRectF()>;
    // Takes out of the picture what the courtroom must not see (for example
    // annotations shown to the operator only by a preview) and answers how
    // to put it back after the render.
    using Withhold = std::function<std::function<void()>(QGraphicsScene*)>;

    explicit ProjectorService(QObject* parent = nullptr, int settle_ms = 600);
    ~ProjectorService() override;

    ProjectorController* controller() const { return frame_controller; }
    void set_output_size(const QSize& output) { size = output; }

    void attach_scene(QGraphicsScene* scene, SourceRect source_rect = {});
    QGraphicsScene* scene() const { return attached; }
    void set_withhold(Withhold withhold) { withhold_fn = std::move(withhold); }
    // The count of announced changes (ProjectorLiveService::changes): a
    // scene shown again while the count stands since its frame was rendered
    // is offered that frame, not rendered again. None: every render draws.
    void set_change_count(std::function<quint64()> count) { m_change_count = std::move(count); }

    // A slide with this many items is rendered a band of rows per turn of
    // the event loop, as the canvas paints it; the frame is offered once
    // every band is drawn, and the last frame shows until then.
    static constexpr int BANDED_RENDER_ITEMS = PiecewisePaint::WHOLE_PAINT_ITEMS;

    // Renders the scene and offers the frame; nothing without a live scene.
    // A render in bands still running starts again from the scene as it is.
    void refresh();
    // As refresh, and the frame shows at once, without the settle.
    void refresh_and_commit();
    bool is_rendering_in_bands() const { return m_bands != nullptr; }
    void push_video_frame(const QImage& image);
    void freeze();
    void unfreeze();
    bool is_frozen() const;

    void show_on(QScreen* screen);
    void hide();
    ProjectorWindow* window() const { return output_window; }
    // The courtroom window goes with the manager that owns this service.
    void destroy_window();

signals:
    // A render in bands has offered its frame.
    void bands_finished();

private:
    struct Bands;

    void render(bool commit);
    void draw_bands();
    void offer(const QImage& frame, bool commit);
    void stop_bands();
    // The frames last rendered of a few scenes, each with what it was drawn of.
    struct Kept
    {
        QPointer<QGraphicsScene> scene;
        QRectF source;
        QSize size;
        int items = 0;
        quint64 changes = 0;
        QImage frame;
    };
    const QImage* kept_frame(QGraphicsScene* scene, const QRectF& source, int items, quint64 changes);
    void keep_frame(Kept kept);

    ProjectorController* frame_controller = nullptr;
    QSize size = frame_geometry::DEFAULT_OUTPUT_SIZE;
    QPointer<QGraphicsScene> attached;
    SourceRect source_fn;
    Withhold withhold_fn;
    QPointer<ProjectorWindow> output_window;
    std::unique_ptr<Bands> m_bands;
    std::function<quint64()> m_change_count;
    std::vector<Kept> m_kept;
    QTimer* m_band_timer = nullptr;
};
