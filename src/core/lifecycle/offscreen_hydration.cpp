/*
 * Builds the scene of a slide that is not on show, using the same matrix that serves the shown
 * slide. The shown slide is therefore parked first, the wanted one hydrated and parked in turn,
 * and the shown one restored before the new scene is cached. Requests that would disturb a slide
 * being built or a live projector get null instead.
 */
#include "core/lifecycle/offscreen_hydration.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"

#include <QGraphicsScene>

#include <exception>
#include <optional>

namespace {

Logger& logger = get_logger(QStringLiteral("core.lifecycle.offscreen_hydration"));

// Allocated once and never deleted, so it can still be called while other statics are being
// destroyed at exit.
std::function<bool()>& probe()
{
    static auto* instance = new std::function<bool()>();
    return *instance;
}

} // namespace

namespace offscreen_hydration {

void set_projector_probe(std::function<bool()> fn) { probe() = std::move(fn); }

bool projector_is_live()
{
    try {
        // An empty function can't be called, so its presence is tested first.
        return probe() && probe()();
    } catch (...) {
        return false;
    }
}

QGraphicsScene* hydrate_offscreen(const QString& slide_id)
{
    MatrixSlideObjects* matrix = context().matrix;
    PresentationManager* pm = context().presentation_manager;
    if (!matrix || !pm || slide_id.isEmpty())
        return nullptr;
    // The cached and current scenes are returned before the refusals below, so they stay available
    // while the projector is live.
    if (QGraphicsScene* cached = pm->get_scene(slide_id))
        return cached;
    const QString current = pm->current_slide_id();
    if (slide_id == current)
        return context().main_scene;
    if (matrix->is_building_slide()) {
        // Parking now would finish the shown slide in one long stall.
        logger.info(QStringLiteral("not hydrating %1 offscreen while the shown slide is being built").arg(slide_id));
        return nullptr;
    }
    if (projector_is_live()) {
        logger.info(QStringLiteral("refusing to hydrate %1 offscreen while the projector is live").arg(slide_id));
        return nullptr;
    }

    // The presentation manager is the parent and owns the scene; deleting it on failure also
    // detaches it.
    auto* scene = new QGraphicsScene(pm);
    scene->setProperty("qh_offscreen", true);
    bool parked = false;
    bool ok = false;
    try {
        // Optional because there may be no selection manager. It spans all the parking and
        // restoring and ends with the try block.
        std::optional<SelectionManager::SuppressedRegistration> quiet;
        if (SelectionManager* selection = context().selection_manager)
            quiet.emplace(*selection);
        if (!current.isEmpty()) {
            matrix->park_slide(current);
            parked = true;
        }
        matrix->hydrate_canvas(slide_id, scene);
        // With A shown and B wanted the order is: park A, hydrate B, park B, restore A.
        matrix->park_slide(slide_id);
        if (parked)
            matrix->restore_slide(current);
        // Cleared only after the restore returned; if that call throws, the failure branch tries
        // once more.
        parked = false;
        ok = true;
    } catch (const std::exception& error) {
        logger.warning(QStringLiteral("Failed to hydrate %1 offscreen: %2")
                           .arg(slide_id, redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("Failed to hydrate %1 offscreen: unknown error").arg(slide_id));
    }
    if (!ok) {
        // The live slide must never stay parked.
        if (parked) {
            // A second failure is swallowed so that the scene is still deleted and the caller gets
            // null.
            try {
                matrix->restore_slide(current);
            } catch (...) {
            }
        }
        delete scene;
        return nullptr;
    }
    // Only a complete scene is cached; after a failure the next call can try again.
    pm->set_scene(slide_id, scene);
    return scene;
}

} // namespace offscreen_hydration
