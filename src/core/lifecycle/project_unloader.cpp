#include "core/lifecycle/project_unloader.h"

#include "core/animations/animation_manager.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/node_update_hub.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/presentation_service/slide_capture.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_stack.h"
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
bool is_plain_class(const QMetaObject* meta)
{
    static const QSet<QByteArray> plain{"SelectableRectItem",     "SelectableHighlightItem", "SelectablePolygonItem",
                                        "SelectableTriangleItem", "SelectableLineItem",      "SelectableArrowItem",
                                        "SelectableArcItem",      "SelectablePathItem"};
    // Asked once per class: by name for every one of ten thousand items it
    // was most of the time a close spent telling them apart.
    static QHash<const QMetaObject*, bool> known;
    auto it = known.constFind(meta);
    if (it == known.cend())
        it = known.insert(meta, plain.contains(QByteArray(meta->className())));
    return *it;
}

bool is_plain_shape(QGraphicsItem* item)
{
    auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item);
    return canvas_item && item->childItems().isEmpty() && is_plain_class(canvas_item->metaObject());
}

constexpr qint64 DELETE_STEP_MS = 8;
// Asks a scene's index for its items as it holds them: a BSP index sorts
// for any real order.
constexpr Qt::SortOrder UNSORTED = Qt::SortOrder(-1);
qsizetype g_pending_deletions = 0;

} // namespace

ProjectUnloader::ProjectUnloader(QObject* parent) : QObject(parent)
{
    m_delete_timer.setSingleShot(true);
    m_delete_timer.setInterval(0);
    connect(&m_delete_timer, &QTimer::timeout, this, &ProjectUnloader::delete_step);
}

ProjectUnloader::~ProjectUnloader() { finish_deletions(); }

void ProjectUnloader::set_animations(AnimationManager* animations) { m_animations = animations; }
void ProjectUnloader::set_undo_manager(UndoManager* undo) { m_undo = undo; }

qsizetype ProjectUnloader::pending_deletions() { return g_pending_deletions; }

namespace {

// A retired shape leaves as clear_scene lets one go: signals cut first, then
// out of its scene without a write. One its scene no longer holds (taken
// elsewhere meanwhile) is not ours to delete.
void delete_retired(QGraphicsScene* scene, QGraphicsItem* item)
{
    if (item->scene() != scene)
        return;
    if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item)) {
        canvas_item->disconnect_signals();
        canvas_item->set_reparenting(true);
    }
    delete item;
}

} // namespace

void ProjectUnloader::finish_deletions()
{
    m_delete_timer.stop();
    g_pending_deletions -= qsizetype(m_leftovers.size());
    for (QGraphicsItem* item : std::exchange(m_leftovers, {}))
        delete item;
    for (RetiredScene& retired : std::exchange(m_retired, {})) {
        g_pending_deletions -= qsizetype(retired.shapes.size());
        if (!retired.scene)
            continue;
        for (QGraphicsItem* item : retired.shapes)
            delete_retired(retired.scene, item);
        if (retired.owned)
            delete retired.scene.data();
    }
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
    while (!m_retired.empty() && clock.elapsed() < DELETE_STEP_MS) {
        RetiredScene& retired = m_retired.back();
        if (!retired.scene) {
            // Its owner deleted it, and its shapes with it.
            g_pending_deletions -= qsizetype(retired.shapes.size());
            m_retired.pop_back();
            continue;
        }
        while (!retired.shapes.empty()) {
            delete_retired(retired.scene, retired.shapes.back());
            retired.shapes.pop_back();
            --g_pending_deletions;
            if (retired.shapes.size() % 64 == 0 && clock.elapsed() >= DELETE_STEP_MS)
                break;
        }
        if (!retired.shapes.empty())
            break;
        if (retired.owned)
            delete retired.scene.data();
        m_retired.pop_back();
    }
    if (!m_leftovers.empty() || !m_retired.empty())
        m_delete_timer.start();
}

void ProjectUnloader::set_slide_preloader(SlidePreloader* preloader) { m_slide_preloader = preloader; }
void ProjectUnloader::set_slide_list(SlideListModel* list) { slide_list = list; }

void ProjectUnloader::set_pdf_stack(PdfStack* pdf) { m_pdf = pdf; }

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
    for (int turn = 0; turn < TURNS; ++turn)
        run_turn(turn);
}

bool ProjectUnloader::ready_for_turn(int turn) const
{
    if (turn != 1)
        return true;
    PresentationService* service = context().presentation_service;
    return !service || !service->thumbnails().is_encoding();
}

void ProjectUnloader::run_turn(int turn)
{
    // Order matters: nothing may run against, or point at, an item once the
    // items start being deleted. Each turn was measured at 10k objects.
    switch (turn) {
    case 0:
        // While the slide is still on screen: an edit of the last second is
        // in its picture, and no picture is left half made.
        // The slide on screen keeps the view it was left with (its zoom and
        // centre come back when the case is opened again).
        step("slide view", [] {
            if (PresentationService* service = context().presentation_service)
                service->save_slide_state(false);
        });
        // Encoded on the encoder's thread meanwhile: waited for here, it
        // held the window for the whole encoding.
        step("thumbnails", [] {
            if (PresentationService* service = context().presentation_service)
                service->capture().settle_thumbnails(false);
        });
        cancel_background_work();
        reset_focus_mode();
        step("animations", [this] {
            if (AnimationManager* animations = m_animations)
                animations->stop_all();
        });
        break;
    case 1:
        // The closing slide's picture stored before anything of the case is
        // let go (at once when the caller did not wait for it).
        step("thumbnails stored", [] {
            if (PresentationService* service = context().presentation_service)
                service->thumbnails().flush();
        });
        // On a turn of its own: with the picture settled before it, the two
        // held one turn for up to 40 ms on a loaded machine.
        clear_history();
        break;
    case 2:
        clear_registries();
        break;
    case 3:
        // In one turn: between the canvas leaving the case's scene and the
        // presentation forgetting its slides, a thumbnail capture would take
        // the blank canvas for the current slide of the closed case.
        clear_scenes();
        close_media_handles();
        reset_presentation();
        clear_session_marker();
        break;
    default:
        break;
    }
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
        if (modes->focused_item() || modes->current_mode() == ApplicationMode::Focus) {
            modes->set_mode(ApplicationMode::Select);
            modes->set_focus_item(nullptr);
        }
    });
}

void ProjectUnloader::clear_history()
{
    step("case history", [this] { reset_case_history(m_undo, context().matrix, context().selection_manager); });
}

void ProjectUnloader::clear_registries()
{
    step("identity registry", [] {
        if (MatrixSlideObjects* matrix = context().matrix)
            matrix->ids().clear();
    });
    step("selection", [] {
        if (SelectionManager* selection = context().selection_manager) {
            selection->clear_registered_items();
            selection->clear_selection();
        }
    });
    // The active slide is left alone: it stays the closed case's last slide
    // until the next case's loader sets its first, so the store's followers
    // hear of one slide per switch and never of none in between.
    // The items of the closed case are out of reach of the registry's
    // broadcasts from now on, though some wait in a retired scene.
    step("update hub", [] {
        if (MatrixSlideObjects* matrix = context().matrix)
            matrix->node_hub().clear();
    });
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

void ProjectUnloader::retire_scene(QGraphicsScene* scene, bool owned)
{
    if (!scene)
        return;
    // Nothing of the closed case is announced from here on: not the removals
    // below, nor the deletions of later steps.
    scene->disconnect();
    scene->blockSignals(true);
    // Parked by the canvas when it left it (a slide switch's park): never
    // shown again, so the activation it keeps is let go without a walk.
    if (GlobalStageCanvas* canvas = context().canvas)
        canvas->forget_parked_scene(scene);
    // In no order: the sorted list (or unindexing the scene, which sorts it
    // too) held the close for 11-19 ms at 10k objects. An item deleted in
    // a BSP index is only marked there, so the index can stay.
    const QList<QGraphicsItem*> items = scene->items(UNSORTED);
    RetiredScene retired{scene, {}, owned};
    retired.shapes.reserve(std::size_t(items.size()));
    QList<QGraphicsItem*> now;
    for (QGraphicsItem* item : items) {
        // Told apart at a few pointer reads each: asking every item of ten
        // thousand whether it is a background (a property lookup) cost more
        // than the rest of the close. The scene goes, so a shape marked as
        // one goes with it.
        QGraphicsItem* parent = item->parentItem();
        const QGraphicsObject* object = parent ? nullptr : item->toGraphicsObject();
        if (object && is_plain_class(object->metaObject()) && item->childItems().isEmpty()) {
            retired.shapes.push_back(item);
            continue;
        }
        if (parent && !is_stage_background(parent))
            continue;
        if (!is_stage_background(item))
            now.append(item);
    }
    // The others go now, cut first with everything under them.
    for (QGraphicsItem* root : std::as_const(now)) {
        QList<QGraphicsItem*> subtree{root};
        for (qsizetype i = 0; i < subtree.size(); ++i) {
            subtree += subtree.at(i)->childItems();
            if (auto* canvas_item = dynamic_cast<CanvasObjectItem*>(subtree.at(i))) {
                canvas_item->disconnect_signals();
                canvas_item->set_reparenting(true);
            }
        }
    }
    for (QGraphicsItem* root : std::as_const(now)) {
        scene->removeItem(root);
        delete root;
    }
    if (retired.shapes.empty() && !owned)
        return;
    g_pending_deletions += qsizetype(retired.shapes.size());
    m_retired.push_back(std::move(retired));
    m_delete_timer.start();
}

void ProjectUnloader::clear_scenes()
{
    const std::size_t before = m_leftovers.size();
    // Scenes dealt with by the first step, passed over by the second.
    QSet<QGraphicsScene*> done;
    step("canvas scene", [this, &done] {
        MatrixSlideObjects* matrix = context().matrix;
        GlobalStageCanvas* canvas = context().canvas;
        QGraphicsScene* shown = canvas ? canvas->scene() : nullptr;
        QGraphicsScene* blank = canvas ? canvas->startup_scene() : nullptr;
        if (matrix && shown && blank && shown != blank) {
            // The canvas shows its empty start-up scene until the next case
            // gives it one: swapping is immediate, emptying was not. The
            // canvas parks the scene it leaves as on a slide switch, so its
            // leaving walks none of its items.
            canvas->set_scene(blank);
            if (context().main_scene == shown)
                context().main_scene = blank;
            retire_scene(shown, shown->property("qh_offscreen").toBool());
            done << shown << blank;
        } else if (shown) {
            clear_scene(shown, &m_leftovers);
            done << shown;
        }
        if (QGraphicsScene* scene = context().main_scene; scene && !done.contains(scene)) {
            clear_scene(scene, &m_leftovers);
            done << scene;
        }
    });
    // Scenes built ahead of time for other slides belong to this case only.
    step("slide scenes", [this, &done] {
        PresentationManager* pm = context().presentation_manager;
        if (!pm)
            return;
        QSet<QGraphicsScene*> live = done;
        if (GlobalStageCanvas* canvas = context().canvas)
            live.insert(canvas->scene());
        live.insert(context().main_scene.data());
        for (const SlidePtr& slide : pm->slides()) {
            QGraphicsScene* scene = pm->get_scene(slide->id);
            if (!scene || live.contains(scene))
                continue;
            live.insert(scene);
            pm->set_scene(slide->id, nullptr);
            if (context().matrix) {
                retire_scene(scene, scene->property("qh_offscreen").toBool());
                continue;
            }
            clear_scene(scene, &m_leftovers);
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
    PdfStack* pdf = m_pdf;
    if (!pdf)
        return;
    step("hand-off cache", [pdf] { pdf->handoff().clear_cache(); });
    step("document store", [pdf] { pdf->store().close_all(); });
    step("pdf manager", [pdf] { pdf->manager().close_pdf(); });
    // Renders of the closed case's pages, and the render worker's documents.
    step("page renders", [pdf] { pdf->renders().clear(); });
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
        // Behind the writes already handed over, on the marker's thread: waiting
        // here for their sync held the close's last turn for as long as the disk
        // took (1.7 s on a loaded one).
        session_state::clear_session_later(dir);
    });
}
