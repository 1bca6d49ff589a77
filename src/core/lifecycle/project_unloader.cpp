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

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QSet>

#include <exception>
#include <utility>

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

// Shape classes whose items hold no documents, players or subscriptions:
// once their registry and matrix connections are cut nothing reaches them.
bool is_plain_shape(QGraphicsItem* item)
{
    static const QSet<QByteArray> plain{"SelectableRectItem",     "SelectableHighlightItem", "SelectablePolygonItem",
                                        "SelectableTriangleItem", "SelectableLineItem",      "SelectableArrowItem",
                                        "SelectableArcItem",      "SelectablePathItem"};
    auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item);
    return canvas_item && item->childItems().isEmpty() &&
        plain.contains(QByteArray(canvas_item->metaObject()->className()));
}

constexpr qint64 DELETE_STEP_MS = 8;
qsizetype g_pending_deletions = 0;

} // namespace

ProjectUnloader::ProjectUnloader(QObject* parent) : QObject(parent)
{
    m_delete_timer.setSingleShot(true);
    m_delete_timer.setInterval(0);
    connect(&m_delete_timer, &QTimer::timeout, this, &ProjectUnloader::delete_step);
}

ProjectUnloader::~ProjectUnloader() { finish_deletions(); }

qsizetype ProjectUnloader::pending_deletions() { return g_pending_deletions; }

void ProjectUnloader::finish_deletions()
{
    m_delete_timer.stop();
    g_pending_deletions -= qsizetype(m_leftovers.size());
    for (QGraphicsItem* item : std::exchange(m_leftovers, {}))
        delete item;
}

void ProjectUnloader::delete_step()
{
    QElapsedTimer clock;
    clock.start();
    while (!m_leftovers.empty()) {
        delete m_leftovers.back();
        m_leftovers.pop_back();
        --g_pending_deletions;
        if (m_leftovers.size() % 64 == 0 && clock.elapsed() >= DELETE_STEP_MS)
            break;
    }
    if (!m_leftovers.empty())
        m_delete_timer.start();
}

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

int ProjectUnloader::clear_scene(QGraphicsScene* scene, std::vector<QGraphicsItem*>* later)
{
    if (!scene)
        return 0;
    const QList<QGraphicsItem*> items = scene->items();
    for (QGraphicsItem* item : items)
        if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item))
            canvas_item->disconnect_signals();
    // Delete whole subtrees once: the topmost item below the background.
    QList<QGraphicsItem*> roots;
    roots.reserve(items.size());
    for (QGraphicsItem* item : items) {
        if (is_stage_background(item))
            continue;
        if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item))
            canvas_item->set_reparenting(true);
        QGraphicsItem* parent = item->parentItem();
        if (!parent || is_stage_background(parent))
            roots.append(item);
    }
    // Kept up item by item, the scene's index cost a fifth of emptying a
    // slide of thousands of objects; the emptied scene gets it back.
    const QGraphicsScene::ItemIndexMethod index = scene->itemIndexMethod();
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    for (QGraphicsItem* item : std::as_const(roots)) {
        scene->removeItem(item);
        if (later && is_plain_shape(item))
            later->push_back(item);
        else
            delete item;
    }
    scene->setItemIndexMethod(index);
    return static_cast<int>(roots.size());
}

void ProjectUnloader::clear_scenes()
{
    const std::size_t before = m_leftovers.size();
    step("canvas scene", [this] {
        if (GlobalStageCanvas* canvas = context().canvas)
            clear_scene(canvas->scene(), &m_leftovers);
        if (QGraphicsScene* scene = context().main_scene)
            clear_scene(scene, &m_leftovers);
    });
    // Scenes built ahead of time for other slides belong to this case only.
    step("slide scenes", [this] {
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
            clear_scene(scene, &m_leftovers);
            pm->set_scene(slide->id, nullptr);
            if (scene->property("qh_offscreen").toBool())
                delete scene;
        }
    });
    g_pending_deletions += qsizetype(m_leftovers.size() - before);
    if (!m_leftovers.empty())
        m_delete_timer.start();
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
