/*
 * Empties the undo stack, the parked slide caches, the registry and the selection's lists in that
 * fixed order, skipping the step of a null collaborator.
 */
#include "core/undo/case_history_reset.h"

#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/undo/undo_manager.h"

namespace {

Logger& logger = get_logger(QStringLiteral("core.undo.case_history_reset"));

} // namespace

void reset_case_history(UndoManager* undo, MatrixSlideObjects* registry, SelectionManager* selection)
{
    if (undo)
        undo->clear();
    if (registry) {
        for (const QString& slide_id : registry->parked_slide_ids())
            registry->invalidate_slide_cache(slide_id);
        registry->nuclear_purge();
    }
    if (selection)
        selection->clear_registered_items();
    // Reached whichever collaborators were given, so it is logged even when all three are null.
    logger.debug(QStringLiteral("Undo history and parked slides cleared for the case change"));
}
