#include "core/lifecycle/project_unloader.h"

#include "core/animations/animation_manager.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/global_state_store.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_handoff_cache.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/storage/database_manager.h"
#include "core/undo/case_history_reset.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_background_item.h"

#include <QGraphicsScene>
#include <QSet>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.lifecycle.project_unloader"));

bool is_stage_background(QGraphicsItem* item)
{
    if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item))
        return canvas_item->is_background();
    if (dynamic_cast<StageBackgroundItem*>(item))
        return true;
    return item->zValue() <= -1000;
}

} // namespace

ProjectUnloader::ProjectUnloader(QObject* parent) : QObject(parent) {}

void ProjectUnloader::set_slide_preloader(SlidePreloader* preloader) { m_slide_preloader = preloader; }
void ProjectUnloader::set_slide_list(SlideListModel* list) { slide_list = list; }

void ProjectUnloader::step(const char* name, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        logger.warning(QStringLiteral("ProjectUnloader: Warning in %1: %2")
                           .arg(QString::fromLatin1(name), redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("ProjectUnloader: Warning in %1").arg(QString::fromLatin1(name)));
    }
}

void ProjectUnloader::run()
{
    // Order matters: nothing may run against, or point at, an item once the
    // items start being deleted.
    cancel_background_work();
    reset_focus_mode();
    step("animations", [] { AnimationManager::get_instance().stop_all(); });
    clear_history_and_registries();
    clear_scenes();
    close_media_handles();
    reset_presentation();
    clear_session_marker();
}

void ProjectUnloader::cancel_background_work()
{
    // Rows of this case still waiting to be built must not land in the next.
    step("slide building", [] {
        if (MatrixSlideObjects* matrix = context().matrix)
            matrix->drop_hydration();
    });
    if (cancel_ocr) {
        try {
            cancel_ocr();
        } catch (const std::exception& error) {
            logger.warning(QStringLiteral("ProjectUnloader: Warning cancelling OCR: %1")
                               .arg(redact_text(QString::fromUtf8(error.what()))));
        } catch (...) {
            logger.warning(QStringLiteral("ProjectUnloader: Warning cancelling OCR: unknown error"));
        }
    }
    step("slide preloader", [this] {
        if (m_slide_preloader)
            m_slide_preloader->stop();
    });
    step("preload service", [] {
        if (PreloadService* preload = context().preload_service)
            preload->clear();
    });
}

void ProjectUnloader::reset_focus_mode()
{
    step("focus mode", [] {
        ModeManager* modes = context().mode_manager;
        if (!modes)
            return;
        if (modes->focused_item() || modes->current_mode() == QLatin1String("focus")) {
            modes->set_mode(QStringLiteral("select"));
            modes->set_focus_item(nullptr);
        }
    });
}

void ProjectUnloader::clear_history_and_registries()
{
    step("case history",
         [] { reset_case_history(context().undo_manager, context().matrix, context().selection_manager); });
    step("identity registry", [] { IDRegistry::clear(); });
    step("selection", [] {
        if (SelectionManager* selection = context().selection_manager) {
            selection->clear_registered_items();
            selection->clear_selection();
        }
    });
    // The active slide's model would otherwise outlive its case in the store.
    step("active slide", [] { state_store().set_active_slide(nullptr); });
}

int ProjectUnloader::clear_scene(QGraphicsScene* scene)
{
    if (!scene)
        return 0;
    const QList<QGraphicsItem*> items = scene->items();
    for (QGraphicsItem* item : items)
        if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item))
            canvas_item->disconnect_signals();
    // Delete whole subtrees once: the topmost item below the background.
    QList<QGraphicsItem*> roots;
    for (QGraphicsItem* item : items) {
        if (is_stage_background(item))
            continue;
        if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item))
            canvas_item->set_reparenting(true);
        QGraphicsItem* parent = item->parentItem();
        if (!parent || is_stage_background(parent))
            roots.append(item);
    }
    for (QGraphicsItem* item : std::as_const(roots)) {
        scene->removeItem(item);
        delete item;
    }
    return static_cast<int>(roots.size());
}

void ProjectUnloader::clear_scenes()
{
    step("canvas scene", [] {
        if (GlobalStageCanvas* canvas = context().canvas)
            clear_scene(canvas->scene());
        if (QGraphicsScene* scene = context().main_scene)
            clear_scene(scene);
    });
    // Scenes built ahead of time for other slides belong to this case only.
    step("slide scenes", [] {
        PresentationManager* pm = context().presentation_manager;
        if (!pm)
            return;
        QSet<QGraphicsScene*> live;
        if (GlobalStageCanvas* canvas = context().canvas)
            live.insert(canvas->scene());
        live.insert(context().main_scene.data());
        for (const SlidePtr& slide : pm->slides()) {
            QGraphicsScene* scene = pm->get_scene(slide->id);
            if (!scene || live.contains(scene))
                continue;
            clear_scene(scene);
            pm->set_scene(slide->id, nullptr);
            if (scene->property("qh_offscreen").toBool())
                delete scene;
        }
    });
}

void ProjectUnloader::close_media_handles()
{
    if (close_case_cache)
        step("case cache", close_case_cache);
    step("hand-off cache", [] { PdfHandoffCache::get_instance()->clear_cache(); });
    step("document store", [] { DocumentStore::get_instance()->close_all(); });
    step("pdf manager", [] {
        if (PDFManager* pdf = context().pdf_manager)
            pdf->close_pdf();
    });
    // Renders of the closed case's pages, and the render worker's documents.
    step("page renders", [] { PageRenderService::get_instance()->clear(); });
}

void ProjectUnloader::reset_presentation()
{
    step("presentation", [] {
        if (PresentationManager* pm = context().presentation_manager)
            pm->clear();
    });
    if (clear_slide_link_history)
        step("slide links", clear_slide_link_history);
    step("timeline", [this] {
        if (slide_list)
            slide_list->clear();
    });
}

void ProjectUnloader::clear_session_marker()
{
    step("session marker", [this] {
        const QString dir = m_session_dir.isEmpty() ? DatabaseManager::GLOBAL_DB_DIR() : m_session_dir;
        session_state::clear_session(dir);
    });
}
