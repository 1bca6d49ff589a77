#include "core/presentation_projector/projector_live_service.h"

#include "core/canvas/canvas_object_item.h"
#include "core/document/case_document.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsTextItem>
#include <QTextDocument>

ProjectorLiveService::ProjectorLiveService(std::function<void()> refresh, std::function<void()> commit, QObject* parent,
                                           int debounce_ms)
    : QObject(parent), refresh_fn(std::move(refresh)), commit_fn(std::move(commit)), debounce(this)
{
    if (!commit_fn)
        commit_fn = refresh_fn;
    debounce.setSingleShot(true);
    debounce.setInterval(debounce_ms);
    connect(&debounce, &QTimer::timeout, this, &ProjectorLiveService::flush);
}

ProjectorLiveService::~ProjectorLiveService() { detach(); }

void ProjectorLiveService::attach(QGraphicsScene* scene)
{
    UndoManager* undo = context().undo_manager.data();
    MatrixSlideObjects* matrix = context().matrix.data();
    PDFManager* pdf = context().pdf_manager.data();
    PageRenderService* renders = pdf ? pdf->render_service() : nullptr;
    LiveTileCache* tiles = m_tiles.data();
    CaseDocument* document = m_document.data();
    const Sources sources{undo, matrix, renders, tiles, document};
    if (m_connected == sources) {
        debounce.stop();
        attached = scene;
        return;
    }
    detach();
    attached = scene;
    m_connected = sources;
    if (document) {
        connections << connect(document, &CaseDocument::active_slide_changed, this,
                               &ProjectorLiveService::on_slide_changed);
        // Records written without an undo step still change a kept frame's slide.
        connections << connect(document, &CaseDocument::object_added, this, &ProjectorLiveService::count_change);
        connections << connect(document, &CaseDocument::object_changed, this, &ProjectorLiveService::count_change);
        connections << connect(document, &CaseDocument::object_removed, this, &ProjectorLiveService::count_change);
    }
    if (undo) {
        connections << connect(undo, &UndoManager::command_pushed, this, &ProjectorLiveService::on_edit);
        connections << connect(undo, &UndoManager::undone, this, &ProjectorLiveService::on_edit);
        connections << connect(undo, &UndoManager::redone, this, &ProjectorLiveService::on_edit);
    }
    // Arranging is no undo step, yet it changes what the courtroom sees.
    if (matrix) {
        connections << connect(matrix, &MatrixSlideObjects::z_stack_changed, this, &ProjectorLiveService::on_edit);
        // Nor is every placement, removal or restyle: a transcript dropped
        // on the slide never reached the courtroom.
        connections << connect(matrix, &MatrixSlideObjects::object_registered, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::objects_registered, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::clone_removed, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::object_removed, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::object_moved, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::object_resized, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::visibility_changed, this, &ProjectorLiveService::on_edit);
        connections << connect(matrix, &MatrixSlideObjects::visuals_changed, this, &ProjectorLiveService::on_edit);
        // A page's annotation switch re-renders the page and hides or shows
        // its children.
        connections << connect(matrix, &MatrixSlideObjects::pdf_page_redraw_requested, this,
                               &ProjectorLiveService::on_edit);
        // A map's pan or zoom is no undo step either; every committed view
        // change writes its `map` section.
        connections << connect(matrix, &MatrixSlideObjects::metadata_changed, this,
                               [this](const QString&, const QVariantMap& data) {
                                   if (data.contains(QStringLiteral("map")))
                                       on_edit();
                               });
    }
    // Pages render off the GUI thread: a page placed on the slide shows a
    // stand-in first, and without this the courtroom kept the blank or blurred
    // picture until the next edit.
    if (renders)
        connections << connect(renders, &PageRenderService::page_ready, this,
                               [this](quint64 ticket, const QImage&) { on_page_ready(ticket); });
    // Online map tiles land in the background; the courtroom sees them at
    // the next render like any edit.
    if (tiles)
        connections << connect(tiles, &LiveTileCache::tile_ready, this, &ProjectorLiveService::on_edit);
}

void ProjectorLiveService::set_tile_cache(LiveTileCache* tiles)
{
    m_tiles = tiles;
    if (QGraphicsScene* scene = attached) {
        m_connected.reset();
        attach(scene);
    }
}

void ProjectorLiveService::set_document(CaseDocument* document)
{
    m_document = document;
    if (QGraphicsScene* scene = attached) {
        m_connected.reset();
        attach(scene);
    }
}

void ProjectorLiveService::detach()
{
    for (const QMetaObject::Connection& c : std::as_const(connections))
        disconnect(c);
    connections.clear();
    m_connected.reset();
    attached = nullptr;
    debounce.stop();
}

void ProjectorLiveService::set_active(bool on)
{
    active = on;
    if (!active)
        debounce.stop();
}

void ProjectorLiveService::on_slide_changed()
{
    if (!active)
        return;
    debounce.stop();
    if (commit_fn)
        commit_fn();
}

void ProjectorLiveService::on_edit()
{
    count_change();
    if (active)
        debounce.start();
}

void ProjectorLiveService::on_page_ready(quint64 ticket)
{
    // A page of a slide not shown may land in a frame kept of it.
    count_change();
    if (!active || !attached)
        return;
    // Only a page of the attached slide: preloading other slides renders too.
    // Unsorted: which item answers does not depend on its place in the stack.
    for (QGraphicsItem* item : attached->items(Qt::SortOrder(-1)))
        if (auto* page = qobject_cast<SelectablePDFItem*>(item->toGraphicsObject()); page && page->answers(ticket)) {
            debounce.start();
            return;
        }
}

void ProjectorLiveService::flush()
{
    if (!active || !refresh_fn)
        return;
    // A slide built in steps would be rendered half built (up to 40 ms of a
    // turn inside the open of 5 000 objects) and again once whole, as its
    // build's end asks: the render waits for the build.
    if (const MatrixSlideObjects* matrix = context().matrix.data(); matrix && matrix->is_building_slide()) {
        debounce.start();
        return;
    }
    // Work still being made (a drag, a drawing, words being typed) never
    // reaches the courtroom, even when something finished beside it asks
    // for a render: the render waits until that work is done.
    if (is_work_in_progress()) {
        debounce.start();
        return;
    }
    refresh_fn();
}

bool ProjectorLiveService::is_work_in_progress() const
{
    // A drawing tool's gesture or a marquee.
    const auto* matrix = qobject_cast<const MatrixSlideObjects*>(m_connected ? m_connected->matrix.data() : nullptr);
    if (matrix && matrix->is_in_drawing_mode())
        return true;
    const QGraphicsScene* scene = attached.data();
    if (!scene)
        return false;
    // An item held by the mouse: dragged, resized, its crop pulled.
    if (scene->mouseGrabberItem())
        return true;
    // A drawing not yet finished between the presses that make it (a path
    // built point by point): it becomes an object only with its undo step.
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1)))
        if (const auto* object = qobject_cast<const CanvasObjectItem*>(item->toGraphicsObject());
            object && object->is_draft() && object->isVisible())
            return true;
    // Words being typed. A box whose editor is still empty has nothing
    // half made to show (its hint is drawn on screen only): the committed
    // placement of a new box reaches the courtroom while the caret waits.
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(scene->focusItem());
    return text && text->textInteractionFlags().testFlag(Qt::TextEditable) && !text->document()->isEmpty();
}
