/*
 * Turns the window's sources into something to print. resolve_source asks selected_files first and
 * falls back to resolve, which takes the focused tab's id, turns away tabs that are no slide,
 * finds or hydrates the scene and pairs it with source_rect. Nothing is kept between calls, so
 * each answer holds for the focus and selection of that moment.
 */
#include "core/services/printing/print_targets.h"

#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/registries/surface_spec.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_registry.h"

using namespace Qt::StringLiterals;

// The area is stored apart from the scene's own rect, so a later setSceneRect does not change what
// is printed.
PrintAreaScene::PrintAreaScene(const QRectF& print_area, QObject* parent)
    : QGraphicsScene(print_area, parent), m_print_area(print_area)
{
}

namespace print_targets {

namespace {

Logger& log()
{
    static Logger& logger = get_logger(u"core.services.printing.print_targets"_s);
    return logger;
}

// A focused stage settles the answer: its current tab, else its first, and with no tabs nothing at
// all. The presentation's current slide counts only without a registry or without a focused stage.
std::optional<QString> focused_tab_id(const Sources& sources)
{
    const StageRegistry* registry = sources.stages;
    if (registry) {
        if (const std::optional<QString> stage = registry->focused_stage()) {
            if (const std::optional<QString> current = registry->current_of(*stage))
                return current;
            const QStringList tabs = registry->tabs_of(*stage);
            if (!tabs.isEmpty())
                return tabs.front();
            return std::nullopt;
        }
    }
    PresentationService* service = sources.presentation;
    if (service && !service->current_slide_id.isEmpty())
        return service->current_slide_id;
    return std::nullopt;
}

} // namespace

std::optional<PrintTarget> resolve(const Sources& sources)
{
    StageRegistry* registry = sources.stages;
    const std::optional<QString> id = focused_tab_id(sources);
    if (!id || id->isEmpty())
        return std::nullopt;
    // With a registry, it alone tells surfaces from slides; the fixed ids serve only when there is
    // none.
    if (registry ? registry->is_surface(*id) : (*id == STARTUP_TAB_ID || surfaces::utility_ids().contains(*id)))
        return std::nullopt;
    PresentationManager* manager = sources.presentations;
    if (!manager)
        return std::nullopt;
    QGraphicsScene* scene = manager->get_scene(*id);
    if (!scene)
        scene = offscreen_hydration::hydrate_offscreen(*id);
    if (!scene) {
        log().warning(u"print target %1 has no scene"_s.arg(*id));
        return std::nullopt;
    }
    // The target holds the scene by QPointer: if the scene is destroyed later, the id and
    // rectangle remain but is_empty() turns true.
    return PrintTarget{*id, scene, source_rect(scene, sources.canvas)};
}

QStringList selected_files(const Sources& sources)
{
    if (!sources.selected_files)
        return {};
    std::optional<QStringList> paths;
    // A provider that throws counts as no selection, so resolve_source still reaches the focused
    // canvas.
    try {
        paths = sources.selected_files();
    } catch (const std::exception&) {
        log().debug(u"resource manager could not report its selection"_s);
        return {};
    }
    QStringList out;
    for (const QString& path : paths.value_or(QStringList())) {
        if (!path.isEmpty() && file_format_registry::is_kind(path, {FormatKind::DOCUMENT, FormatKind::IMAGE}))
            out.append(path);
    }
    return out;
}

std::optional<PrintSource> resolve_source(const Sources& sources)
{
    const QStringList files = selected_files(sources);
    if (!files.isEmpty())
        return FileSelection{files};
    if (std::optional<PrintTarget> target = resolve(sources))
        return *target;
    return std::nullopt;
}

QRectF source_rect(const QGraphicsScene* scene, const GlobalStageCanvas* canvas)
{
    if (!scene)
        return {};
    // An empty declared area does not end the search: such a scene is measured by the canvas page,
    // then by its items.
    if (const auto* file_scene = qobject_cast<const PrintAreaScene*>(scene)) {
        if (!file_scene->print_source_rect().isEmpty())
            return file_scene->print_source_rect();
    }
    if (canvas) {
        if (!canvas->canvas_rect().isEmpty())
            return canvas->canvas_rect();
    }
    return scene->itemsBoundingRect();
}

} // namespace print_targets
