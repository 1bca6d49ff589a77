/*
 * Keeps the canvas's PDF page item in step with the PDF manager and decides which items on pages
 * are shown. Manager signals update the container's own record of path, page and annotation state,
 * re-render the item where needed, and go out again as the container's signals, which an attached
 * view answers through its hooks. update_pdf_item_pixmap renders one item. refresh_page_items
 * walks a whole scene and, while some items are unsettled, comes back by timer a limited number of
 * times. Calls into other code can delete items, so they are held by QPointer and checked again
 * afterwards.
 */
#include "core/services/pdf/pdf_container.h"

#include <QScopeGuard>

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QSet>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.pdf.pdf_container"));

// Null for a null item, for a plain QGraphicsItem and for any other kind of QGraphicsObject, so
// callers need only test the result.
CanvasObjectItem* as_canvas(QGraphicsItem* item)
{
    return item ? qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()) : nullptr;
}

// Starts at the parent, so a page does not count as lying on itself. Any depth counts: an item in
// a group on a page is found through the group.
bool has_page_ancestor(const QGraphicsItem* item)
{
    for (QGraphicsItem* p = item->parentItem(); p; p = p->parentItem())
        if (const CanvasObjectItem* canvas = as_canvas(p); canvas && canvas->is_pdf_page())
            return true;
    return false;
}

// Equal text settles it without touching the disk. Otherwise canonical paths are compared, which
// resolves links and ".." parts. A missing file has an empty canonical path, so two different
// missing paths never match; nor do empty ones.
bool same_file(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

} // namespace

PDFContainer::PDFContainer(PDFManager* manager, ModeManager* modes, AnnotationManager* annotations,
                           PDFPagesRegistry* pages, QObject* parent)
    : QObject(parent), m_manager(manager), m_modes(modes), m_annotations(annotations), m_pages(pages)
{
    m_settle_retry.setSingleShot(true);
    m_settle_retry.setInterval(SETTLE_RETRY_MS);
    connect(&m_settle_retry, &QTimer::timeout, this, [this] {
        // Tells refresh_page_items that this pass is a retry, so it keeps counting instead of
        // starting afresh. The scope guard clears the flag even if the pass throws.
        m_in_settle_retry = true;
        const auto done = qScopeGuard([this] { m_in_settle_retry = false; });
        // The container's own pass, not the view's: the view holds off while
        // a selected item counts as moving, which an open leaves some in.
        if (m_settle_scene)
            refresh_page_items(m_settle_scene);
    });
    // Without a manager there is nothing to follow; the methods that use it check for it
    // themselves.
    if (!manager)
        return;
    connect(manager, &PDFManager::page_changed, this, &PDFContainer::on_page_changed);
    connect(manager, &PDFManager::document_changed, this, &PDFContainer::on_document_changed);
    connect(manager, &PDFManager::annotations_toggled, this, &PDFContainer::on_annotations_toggled);
    connect(manager, &PDFManager::dpi_changed, this, [this](int) {
        // Caught here because Qt does not support exceptions leaving a slot. The other handlers
        // that render or call hooks do the same.
        try {
            refresh_active_item();
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("re-render after a resolution change failed: %1").arg(what_of(e)));
        }
    });
}

PDFManager* PDFContainer::pdf_manager() const { return m_manager.data(); }

void PDFContainer::set_mode_manager(ModeManager* modes) { m_modes = modes; }

void PDFContainer::set_annotation_manager(AnnotationManager* annotations) { m_annotations = annotations; }

ModeManager* PDFContainer::modes() const { return m_modes.data(); }

AnnotationManager* PDFContainer::annotations() const { return m_annotations.data(); }

PDFPagesRegistry* PDFContainer::pages() const { return m_pages.data(); }

// Empty when there is no manager, service or open document path; refresh_page_items then skips its
// checks by page id.
QString PDFContainer::current_document_path() const
{
    PDFService* service = m_manager ? m_manager->pdf_service() : nullptr;
    return service ? service->pdf_file_path() : QString();
}

// Asks about the service's current document, not about an item's file. A negative page means no
// page and gives false.
bool PDFContainer::document_has_annotations(int page) const
{
    PDFService* service = m_manager ? m_manager->pdf_service() : nullptr;
    return service && page >= 0 && service->has_annotations(page);
}

// ---- the active item -------------------------------------------------------

CanvasObjectItem* PDFContainer::active_item() const
{
    // In focus mode a focused PDF page takes precedence over the item set by set_active_item. If
    // the focused item is something else, the explicit one still counts.
    if (ModeManager* m = modes(); m && m->is_focus_active()) {
        auto* focused = qobject_cast<CanvasObjectItem*>(m->focused_item());
        if (focused && focused->is_pdf_page())
            return focused;
    }
    return m_explicit_item.data();
}

void PDFContainer::set_active_item(CanvasObjectItem* item)
{
    // Passing null clears only the item; the recorded path, page and annotation state stay as they
    // were.
    m_explicit_item = item;
    if (!item)
        return;
    m_file_path = item->file_path();
    // A negative number means the item has no page yet, so the last known page is kept.
    if (item->pdf_page_num() >= 0)
        m_current_page = item->pdf_page_num();
    if (CanvasObjectContainer* c = item->container()) {
        m_has_annotations = c->has_annotations();
        c->set_is_pdf_item(true);
        c->set_element_name(QStringLiteral("PDF"));
    }
}

void PDFContainer::refresh_active_item()
{
    if (CanvasObjectItem* item = active_item())
        update_pdf_item_pixmap(item);
}

void PDFContainer::update_pdf_item_pixmap(CanvasObjectItem* item, std::optional<int> page,
                                          std::optional<QString> book_id, std::optional<bool> show_annotations)
{
    if (!item || !m_manager)
        return;
    // Only this item type can take a rendered page; anything else is left untouched.
    auto* page_item = qobject_cast<SelectablePDFItem*>(item);
    if (!page_item)
        return;
    // Rendering, setting the picture and updating visibility all run other code that may delete
    // the item, hence the repeated checks of guard.
    QPointer<SelectablePDFItem> guard(page_item);
    // The caller's page comes first, then the item's own, then the container's. With no argument,
    // an item at -1 and m_current_page at 4, page 4 is rendered.
    const int page_index = page.value_or(item->pdf_page_num() >= 0 ? item->pdf_page_num() : m_current_page);
    const QString book = book_id.value_or(item->pdf_book_id());
    // An item without a container has no visibility setting of its own, so its annotations are
    // drawn.
    const bool show = show_annotations.value_or(item->container() ? item->container()->annotations_visible() : true);

    // Rendering the page already shown again is a refresh: a fresh raster,
    // not the kept one. Another page may come from the render cache.
    if (page_index == item->pdf_page_num() && !item->file_path().isEmpty())
        m_manager->render_service()->forget(
            PageRenderKey::of(item->file_path(), page_index, double(m_manager->default_dpi()), show));
    const QImage image = m_manager->get_page_qimage(page_index, double(m_manager->default_dpi()), book,
                                                    item->file_path(), show);
    // On failure the item keeps its old picture and its old page number, so the two still agree.
    if (image.isNull() || guard.isNull())
        return;

    // The item learns the resolution before it reads the image, whichever
    // of us hears the manager's dpi_changed first.
    page_item->on_dpi_changed(m_manager->default_dpi());
    page_item->set_pixmap(image);
    if (guard.isNull())
        return;
    // Changed only after the new picture is in place. The refresh test above also needs the old
    // number, to tell a refresh from a turn to another page.
    if (page_item->pdf_page_num() != page_index)
        page_item->set_pdf_page_num(page_index);
    if (CanvasObjectContainer* c = page_item->container()) {
        c->set_page_number(page_index);
        // The service knows only its current document, so its answer counts only when the item
        // shows that same file. Page 2 of another file must not inherit the mark of page 2 here.
        const bool embedded = same_file(current_document_path(), page_item->file_path()) &&
            document_has_annotations(page_index);
        const bool on_canvas = PDFPagesRegistry::has_annotations(page_item->scene(), book, page_item->pdf_page_id(),
                                                                 page_index, page_item);
        // Either source is enough: annotations stored in the file or objects placed on the page on
        // the canvas.
        c->set_has_annotations(embedded || on_canvas);
    }
    if (AnnotationManager* am = annotations())
        am->apply_canvas_annotations_visibility(page_item);
    // The visibility update may have removed the item, so it is checked once more before listeners
    // receive the pointer.
    if (!guard.isNull())
        emit active_item_refreshed(page_item);
}

// ---- the visibility pass ---------------------------------------------------

std::optional<bool> PDFContainer::refresh_page_items(QGraphicsScene* scene)
{
    // nullopt means that no pass was made, which differs from false, a pass that found no
    // annotations. While an item holds the mouse, changing what is shown could disturb the drag.
    if (!scene || scene->mouseGrabberItem())
        return std::nullopt;
    AnnotationManager* am = annotations();
    PDFPagesRegistry* registry = pages();

    const QString path = current_document_path();
    QString page_id;
    // Stays empty without a document, a page or a registry. The checks that tie an item to the
    // current page are then skipped, but visibility is still resolved.
    if (!path.isEmpty() && m_current_page != -1 && registry)
        page_id = registry->get_pdf_page_id(path, m_current_page);

    // Only QObject items are walked: they can be followed by QPointer if a
    // change deletes them, and plain items follow their parent's shown state.
    // Only pages, pictures and what lies on a page take part; they are found
    // first in the scene's own order, and the scene is sorted and its items
    // guarded only when it holds some: a slide of shapes spent the larger part
    // of a cached switch's own steps sorting and guarding items never used.
    QSet<const QGraphicsObject*> taking_part;
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1))) {
        const QGraphicsObject* object = item->toGraphicsObject();
        if (!object)
            continue;
        const CanvasObjectItem* canvas = qobject_cast<const CanvasObjectItem*>(object);
        // A text object on a page takes part through its ancestor and a picture by its own kind; a
        // free shape on the slide does neither and is left alone.
        if ((canvas && (canvas->is_pdf_page() || canvas->is_image())) || has_page_ancestor(object))
            taking_part.insert(object);
    }
    QList<QPointer<QGraphicsObject>> items;
    if (!taking_part.isEmpty()) {
        items.reserve(taking_part.size());
        for (QGraphicsItem* item : scene->items())
            if (QGraphicsObject* object = item->toGraphicsObject(); object && taking_part.contains(object))
                items.append(object);
    }

    bool annotated = false;
    bool unsettled = false;
    bool shown_changed = false;
    // Annotations the registry holds for the current page count even if none of them is met as an
    // item in the loop below. One is enough, so the search stops there.
    if (!page_id.isEmpty() && registry) {
        for (const QPointer<QGraphicsObject>& object : items) {
            const CanvasObjectItem* canvas = qobject_cast<const CanvasObjectItem*>(object.data());
            if (canvas && canvas->is_pdf_page() && canvas->pdf_page_id() == page_id &&
                !registry->get_annotations(canvas->object_id()).isEmpty()) {
                annotated = true;
                break;
            }
        }
    }

    for (const QPointer<QGraphicsObject>& object : items) {
        // An earlier change in this loop may have deleted this item or moved it out of the scene.
        if (object.isNull() || object->scene() != scene)
            continue;
        QGraphicsObject* item = object.data();
        const CanvasObjectItem* canvas = qobject_cast<const CanvasObjectItem*>(item);
        const bool is_page = canvas && canvas->is_pdf_page();
        const bool is_image = canvas && canvas->is_image();
        // Tested again because an earlier change may also have given the item another parent, so
        // that it no longer lies on a page.
        if (!is_page && !is_image && !has_page_ancestor(item))
            continue;
        // Without an annotation manager nothing can be resolved, so no item is changed. The pass
        // still reports what the registry and the document say.
        if (!am)
            break;

        bool target = am->resolve_visibility(item, m_current_page);
        // The property can only hide. Unset or true leaves the resolved answer standing; only an
        // explicit false overrides it.
        const QVariant bates = item->property("_bates_visible");
        if (bates.isValid() && !bates.toBool())
            target = false;
        // Hidden items count as stable, and so does every item when no m_stable check is set. An
        // unstable item is therefore always a visible one.
        const bool stable = !item->isVisible() || !m_stable || m_stable(item);
        // What it should show may change as it settles (its parent page
        // gets its picture, the item its place): the pass comes back.
        if (!stable)
            unsettled = true;
        // Hiding waits until the item has settled. A visible, unstable item whose target is false
        // stays on show, unsettled is set, and a later pass decides again.
        if (!target && !stable)
            continue;
        // Only real changes are applied, so a pass over a scene already in order announces
        // nothing.
        if (item->isVisible() != target) {
            AnnotationManager::apply_shown(item, target);
            shown_changed = true;
        }
        // Showing or hiding may have deleted the item; the pointers taken above would then dangle.
        if (object.isNull())
            continue;
        // Only canvas objects annotate a page; focus mode's layers over it
        // (the search matches) are shown and hidden with it but are none.
        if (canvas && !is_page && !page_id.isEmpty() && am->get_item_pdf_context(item).page_id == page_id)
            annotated = true;
    }

    // Annotations inside the file itself are not canvas items, so the loop cannot find them and
    // the service is asked.
    if (document_has_annotations(m_current_page))
        annotated = true;
    if (am)
        am->update_presence(annotated);
    // Hidden annotations on a case just opened stayed on the canvas (and the
    // courtroom) for good: the pass that ran while they settled was the last.
    if (shown_changed)
        emit page_items_shown_changed();
    // Any pass but a retry starts the retries afresh.
    if (!unsettled || !m_in_settle_retry)
        m_settle_retries = 0;
    // An ordinary pass sets the count to 0, then arms the timer and makes it 1. Each retry that
    // still finds unsettled items adds one, until MAX_SETTLE_RETRIES ends the series. start() on a
    // running timer restarts it, so passes close together lead to one retry.
    if (unsettled && m_settle_retries < MAX_SETTLE_RETRIES) {
        ++m_settle_retries;
        m_settle_scene = scene;
        m_settle_retry.start();
    }
    return annotated;
}

// ---- following the manager -------------------------------------------------

void PDFContainer::set_page(int page, bool force)
{
    // Only forwards the request. m_current_page changes when the manager answers with
    // page_changed; the next and previous steps work the same way.
    if (m_manager)
        m_manager->set_page(page, force);
}

void PDFContainer::next_page()
{
    if (m_manager)
        m_manager->next_page();
}

void PDFContainer::previous_page()
{
    if (m_manager)
        m_manager->previous_page();
}

QVariantMap PDFContainer::get_current_state() const
{
    // Reads the container's own record, not the live document. has_annotations is the value
    // set_active_item last read from an item's container.
    return {{QStringLiteral("file_path"), m_file_path},
            {QStringLiteral("page_number"), m_current_page},
            {QStringLiteral("has_annotations"), m_has_annotations},
            {QStringLiteral("is_visible"), m_annotations_shown}};
}

void PDFContainer::on_page_changed(int page)
{
    m_current_page = page;
    try {
        // Uses the explicit item, not active_item(), so a page focused in focus mode is not
        // re-rendered from here unless it is also the explicit one.
        if (!m_explicit_item.isNull())
            update_pdf_item_pixmap(m_explicit_item.data());
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("re-render after a page change failed: %1").arg(what_of(e)));
    }
    // Sent even when the re-render failed, so the navigator and the visibility pass still follow
    // the page.
    emit page_updated(page);
}

void PDFContainer::on_document_changed(const QString& path)
{
    m_file_path = path;
    // Pages count from 0, so a new document starts at its first page. The active item is not
    // re-rendered here.
    m_current_page = 0;
    emit document_updated(path);
}

void PDFContainer::on_annotations_toggled(bool visible)
{
    // Records the state and passes it on; no item is shown or hidden here.
    m_annotations_shown = visible;
    emit annotations_updated(visible);
}

// ---- the attached view -----------------------------------------------------

void PDFContainer::attach_view(QGraphicsView* view, ViewHooks hooks)
{
    // Attaching the same view again changes nothing, so hooks passed with that call are not taken
    // up.
    if (!view || view == m_view.data())
        return;
    // The old view's connections go first; otherwise each signal would run the handlers once for
    // every view ever attached.
    for (const QMetaObject::Connection& c : std::as_const(m_view_connections))
        disconnect(c);
    m_view_connections.clear();
    m_view = view;
    m_hooks = std::move(hooks);
    // The view is the context object, so Qt drops these connections by itself when the view is
    // destroyed.
    m_view_connections.append(
        connect(this, &PDFContainer::page_updated, view, [this](int page) { view_page_updated(page); }));
    // A new document is treated as a move to page 0.
    m_view_connections.append(
        connect(this, &PDFContainer::document_updated, view, [this](const QString&) { view_page_updated(0); }));
    m_view_connections.append(connect(this, &PDFContainer::active_item_refreshed, view,
                                      [this](CanvasObjectItem* item) { view_active_item_refreshed(item); }));
}

void PDFContainer::view_page_updated(int page)
{
    if (m_view.isNull())
        return;
    try {
        if (m_view->scene()) {
            PDFService* service = m_manager ? m_manager->pdf_service() : nullptr;
            const int count = service ? service->get_total_pages() : 0;
            // Skips a page outside the document: with 5 pages, 4 is passed on and 5 is not.
            // Without a service the count is 0, so the navigator is left alone.
            if (page >= 0 && page < count && m_hooks.update_page_navigator)
                m_hooks.update_page_navigator(page, count);
        }
        // Runs even when the navigator was not updated, since visibility must follow any page
        // change. Each hook is optional and tested before it is called.
        if (m_hooks.refresh_page_items)
            m_hooks.refresh_page_items();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("canvas update after a page change failed: %1").arg(what_of(e)));
    }
}

void PDFContainer::view_active_item_refreshed(CanvasObjectItem* item)
{
    if (m_view.isNull() || !m_hooks.refit_focused_item)
        return;
    ModeManager* m = modes();
    // A refit makes sense only when the refreshed item is the one in focus; refreshing another
    // page must not move the focused view.
    if (!m || !m->is_focus_active() || !item || m->focused_item() != item)
        return;
    // While focus mode is still being entered, a refresh does not trigger a refit. Without this
    // hook, entry counts as finished.
    if (m_hooks.focus_entry_in_progress && m_hooks.focus_entry_in_progress())
        return;
    try {
        m_hooks.refit_focused_item();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("refitting the focused page failed: %1").arg(what_of(e)));
    }
}
