#include "core/presentation_projector/projector_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"

#include <QGraphicsScene>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.presentation_projector.projector_service"));
    return l;
}
} // namespace

ProjectorService::ProjectorService(QObject* parent, int settle_ms)
    : QObject(parent), frame_controller(new ProjectorController(this, settle_ms))
{
}

ProjectorService::~ProjectorService() { destroy_window(); }

void ProjectorService::attach_scene(QGraphicsScene* scene, SourceRect source_rect)
{
    attached = scene;
    source_fn = std::move(source_rect);
}

void ProjectorService::refresh()
{
    QGraphicsScene* scene = attached.data();
    if (!scene)
        return;
    try {
        const QRectF source = source_fn ? source_fn() : scene->sceneRect();
        std::function<void()> restore = withhold_fn ? withhold_fn(scene) : std::function<void()>();
        QImage frame;
        try {
            frame = projector_render::render_scene_snapshot(scene, source, size, Qt::black);
        } catch (...) {
            if (restore)
                restore();
            throw;
        }
        if (restore)
            restore();
        if (frame.isNull())
            return;
        log().debug(QStringLiteral("projector refresh: frame %1x%2").arg(frame.width()).arg(frame.height()));
        frame_controller->submit_frame(frame);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("projector render failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        log().warning(QStringLiteral("projector render failed"));
    }
}

void ProjectorService::push_video_frame(const QImage& image) { frame_controller->push_video_frame(image); }

void ProjectorService::freeze() { frame_controller->freeze(); }

void ProjectorService::unfreeze() { frame_controller->unfreeze(); }

bool ProjectorService::is_frozen() const { return frame_controller->is_frozen(); }

void ProjectorService::show_on(QScreen* screen)
{
    if (!output_window)
        output_window = new ProjectorWindow(frame_controller);
    refresh();
    frame_controller->force_commit();
    output_window->show_on_screen(screen);
}

void ProjectorService::hide()
{
    if (output_window)
        output_window->hide();
}

void ProjectorService::destroy_window()
{
    if (!output_window)
        return;
    ProjectorWindow* window = output_window;
    output_window = nullptr;
    window->hide();
    delete window;
}
