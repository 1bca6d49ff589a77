/*
 * Decides whether a canvas item should be shown and passes annotation switches between the
 * registry, the page containers and the scene. A switch request goes to the registry; when the
 * registry signals the change, the page and book slots copy it into the containers of the matching
 * live pages, announce it, ask for a redraw and run the visibility pass. The pass is a callback
 * held in m_pass, and resolve_visibility answers for a single item by collecting facts and handing
 * them to visibility_rules. The matrix and mode managers may be set here, otherwise the ones in
 * the application context are used. Registry, matrix, mode managers and callbacks may all be
 * absent, and the methods check for that before using them.
 */
#include "core/annotations/annotation_manager.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.annotations.annotation_manager"));

const CanvasObjectItem* as_canvas(const QGraphicsItem* item)
{
    if (!item)
        return nullptr;
    // An item that is not a QGraphicsObject gives null here, and so does a QGraphicsObject of
    // another class, so callers must test the result.
    return qobject_cast<const CanvasObjectItem*>(const_cast<QGraphicsItem*>(item)->toGraphicsObject());
}

bool item_flag(const QGraphicsItem* item, const char* name)
{
    const QGraphicsObject* object = item ? const_cast<QGraphicsItem*>(item)->toGraphicsObject() : nullptr;
    // A property that was never set reads as an invalid QVariant, which converts to false, so
    // unmarked items count as not flagged.
    return object && object->property(name).toBool();
}

bool is_page_item(const QGraphicsItem* item)
{
    const CanvasObjectItem* canvas = as_canvas(item);
    // Canvas items answer through their own method; other graphics objects can still mark
    // themselves as pages with a dynamic property.
    return canvas ? canvas->is_pdf_page() : item_flag(item, "is_pdf_page");
}

// The nearest ancestor that is a page item.
const CanvasObjectItem* page_ancestor(const QGraphicsItem* item)
{
    // The walk starts at the parent, so a page item is not its own ancestor. Only canvas items
    // match here; a page known by its property alone is passed over.
    for (const QGraphicsItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (const CanvasObjectItem* canvas = as_canvas(p); canvas && canvas->is_pdf_page())
            return canvas;
    return nullptr;
}

} // namespace

AnnotationManager::AnnotationManager(PDFPagesRegistry* registry, QObject* parent)
    : QObject(parent), m_registry(registry)
{
    if (!registry)
        return;
    // Containers are updated from these signals, so a switch changed directly in the registry
    // reaches the live pages too.
    connect(registry, &PDFPagesRegistry::annotations_visibility_changed, this, &AnnotationManager::on_page_switch);
    connect(registry, &PDFPagesRegistry::book_annotations_visibility_changed, this, &AnnotationManager::on_book_switch);
}

void AnnotationManager::set_matrix(MatrixSlideObjects* matrix) { m_matrix = matrix; }

PDFPagesRegistry* AnnotationManager::registry() const { return m_registry.data(); }

void AnnotationManager::set_mode_managers(ModeManager* modes, ModeStageManager* stages)
{
    m_modes = modes;
    m_stages = stages;
}

// Looked up on each call, so a matrix that appears in the context later is picked up. The result
// can still be null.
MatrixSlideObjects* AnnotationManager::matrix() const { return m_matrix ? m_matrix.data() : context().matrix.data(); }

void AnnotationManager::apply_shown(QGraphicsItem* item, bool shown)
{
    if (!item)
        return;
    auto* canvas = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
    // The previous flag is put back instead of plain false, so a call nested inside another sync
    // does not end the outer one early. While the flag is set, the item can tell that this
    // visibility change comes from here.
    const bool guard = canvas ? canvas->is_syncing_visibility() : false;
    if (canvas)
        canvas->set_syncing_visibility(true);
    item->setVisible(shown);
    if (canvas)
        canvas->set_syncing_visibility(guard);
}

void AnnotationManager::run_pass()
{
    if (!m_pass)
        return;
    // The pass runs from signal handlers, and Qt does not support exceptions leaving a slot, so a
    // failure is logged and the caller carries on.
    try {
        m_pass();
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("Visibility pass failed: %1").arg(QString::fromUtf8(error.what())));
    }
}

void AnnotationManager::request_redraw(const QString& page_id, const QString& book_id)
{
    // An empty id means that side is not named: a page switch sends only the page id, a book
    // switch only the book id, and the focus-style requests below send neither.
    if (MatrixSlideObjects* m = matrix())
        emit m->pdf_page_redraw_requested(page_id, book_id);
}

void AnnotationManager::on_page_switch(const QString& page_id, bool visible)
{
    MatrixSlideObjects* objects = matrix();
    // Several live items can show the same page, so the whole object list is searched. Containers
    // that already hold the value are left untouched.
    for (QObject* object : objects ? objects->ids().get_all() : QList<QObject*>()) {
        auto* page = qobject_cast<CanvasObjectItem*>(object);
        if (page && page->is_pdf_page() && page->pdf_page_id() == page_id && page->container() &&
            page->container()->annotations_visible() != visible)
            page->container()->set_annotations_visible(visible);
    }
    // Containers are written before this signal and the pass, because resolve_visibility reads the
    // flag of the ancestor page's container and would otherwise work with the old one.
    emit visibility_changed(page_id, visible);
    request_redraw(page_id, {});
    run_pass();
}

void AnnotationManager::on_book_switch(const QString& book_id, bool visible)
{
    MatrixSlideObjects* objects = matrix();
    for (QObject* object : objects ? objects->ids().get_all() : QList<QObject*>()) {
        auto* page = qobject_cast<CanvasObjectItem*>(object);
        // Matching on the book id writes the book's value over the flag of each live page in it,
        // including pages that were switched one by one before.
        if (page && page->is_pdf_page() && page->pdf_book_id() == book_id && page->container() &&
            page->container()->annotations_visible() != visible)
            page->container()->set_annotations_visible(visible);
    }
    emit book_visibility_changed(book_id, visible);
    request_redraw({}, book_id);
    run_pass();
}

void AnnotationManager::set_page_visibility(const QString& page_id, bool visible, const QString& file_path,
                                            int page_number)
{
    if (!m_registry)
        return;
    // The page id wins over path and number. Without an id both a path and a number other than -1
    // are needed, else the call does nothing.
    if (!page_id.isEmpty())
        m_registry->set_annotations_visible_by_id(page_id, visible);
    else if (!file_path.isEmpty() && page_number != -1)
        m_registry->set_annotations_visible(file_path, page_number, visible);
}

void AnnotationManager::set_book_visibility(const QString& book_id, bool visible, bool active)
{
    if (m_registry)
        m_registry->set_book_annotations_visible(book_id, visible, active);
}

void AnnotationManager::toggle_pdf_item_annotations(CanvasObjectItem* item, bool visible, bool all_pages)
{
    if (!item || !item->is_pdf_page() || !m_registry)
        return;
    // A request for all pages on an item without a book id falls through to the single page, by id
    // if it has one, else by path and number.
    if (all_pages && !item->pdf_book_id().isEmpty())
        m_registry->set_book_annotations_visible(item->pdf_book_id(), visible, true);
    else if (!item->pdf_page_id().isEmpty())
        m_registry->set_annotations_visible_by_id(item->pdf_page_id(), visible);
    else
        m_registry->set_annotations_visible(item->file_path(), item->pdf_page_num(), visible);
    // on_page_switch finds pages by id, so an item with an empty page id would not be matched by a
    // real one; its container is therefore set directly.
    if (item->container())
        item->container()->set_annotations_visible(visible);
}

// Fills each field separately from the first source that has it: the item, then its parents, then
// its container, then the registry for ids. For example, a child with no path and page -1 on page
// 3 of /Docs/A.pdf ends with /docs/a.pdf and 3.
AnnotationManager::PdfContext AnnotationManager::get_item_pdf_context(const QGraphicsItem* item)
{
    PdfContext ctx;
    if (!item)
        return ctx;
    const CanvasObjectItem* canvas = as_canvas(item);
    if (canvas) {
        ctx.book_id = canvas->pdf_book_id();
        ctx.page_id = canvas->pdf_page_id();
        ctx.path = canvas->file_path();
        ctx.page = canvas->pdf_page_num();
    }
    // The climb stops at a page item, so a page nested in another item does not take over that
    // item's identity. The parent's context comes back fully resolved, including its own container
    // and registry lookups.
    if (!ctx.has_page() && !is_page_item(item) && item->parentItem()) {
        const PdfContext up = get_item_pdf_context(item->parentItem());
        if (ctx.path.isEmpty())
            ctx.path = up.path;
        if (ctx.page == -1)
            ctx.page = up.page;
        if (ctx.book_id.isEmpty())
            ctx.book_id = up.book_id;
        if (ctx.page_id.isEmpty())
            ctx.page_id = up.page_id;
    }
    // The container comes after the parents, so its stored values fill only what is still empty
    // and cannot override a live page.
    if (canvas && canvas->container()) {
        const CanvasObjectContainer* c = canvas->container();
        if (ctx.path.isEmpty())
            ctx.path = c->properties.value(QStringLiteral("source_document")).toString();
        if (ctx.page == -1)
            ctx.page = c->page_number();
        if (ctx.book_id.isEmpty())
            ctx.book_id = c->properties.value(QStringLiteral("pdf_book_id")).toString();
        if (ctx.page_id.isEmpty())
            ctx.page_id = c->properties.value(QStringLiteral("pdf_page_id")).toString();
    }
    if (ctx.has_page() && ctx.page_id.isEmpty() && m_registry) {
        // The book id is found first because the page lookup takes it as an argument.
        if (ctx.book_id.isEmpty())
            ctx.book_id = m_registry->get_pdf_book_id(ctx.path);
        ctx.page_id = m_registry->get_pdf_page_id(ctx.path, ctx.page, ctx.book_id);
    }
    if (!ctx.path.isEmpty()) {
        // Makes different spellings of one file compare equal: /Docs/x/../Plan.pdf becomes
        // /docs/plan.pdf. A relative path is resolved against the current working directory.
        const QString absolute = QFileInfo(ctx.path).absoluteFilePath();
        if (!absolute.isEmpty())
            ctx.path = QDir::cleanPath(absolute).toLower();
    }
    return ctx;
}

bool AnnotationManager::own_visible(const QGraphicsItem* item) const
{
    const CanvasObjectItem* canvas = as_canvas(item);
    if (!canvas)
        return true;
    // For an item with an object id the stored metadata decides, and the container's flag is not
    // consulted. A missing record or a missing is_visible entry both count as visible.
    if (!canvas->object_id().isEmpty()) {
        MatrixSlideObjects* m = matrix();
        const std::optional<QVariantMap> meta = m ? m->get_metadata(canvas->object_id()) : std::nullopt;
        if (!meta)
            return true;
        const QVariantMap interaction = metadata_sections::read(*meta, MetadataSection::Interaction);
        return interaction.value(QStringLiteral("is_visible"), true).toBool();
    }
    if (canvas->container())
        return canvas->container()->is_visible;
    return true;
}

// Passing in_focus as false gives the answer as if no focus were active, which
// show_what_focus_hides relies on.
bool AnnotationManager::resolve_visibility(const QGraphicsItem* item, int current_page, bool in_focus)
{
    if (!item)
        return false;
    using namespace visibility_rules;
    ModeManager* modes = m_modes ? m_modes.data() : context().mode_manager.data();
    ModeStageManager* stages = m_stages ? m_stages.data() : context().mode_stage_manager.data();

    StageFacts stage;
    stage.canvas_mode = stages ? stages->is_canvas_mode() : true;
    stage.current_page = current_page;
    const QGraphicsItem* focused = nullptr;
    if (in_focus && modes && modes->is_focus_active()) {
        stage.focus_active = true;
        if (auto* object = qobject_cast<QGraphicsObject*>(modes->focused_item())) {
            focused = object;
            if (const CanvasObjectItem* f = as_canvas(object)) {
                stage.focused_page = f->pdf_page_num();
                stage.focused_page_id = f->pdf_page_id();
            }
        }
    }

    const CanvasObjectItem* canvas = as_canvas(item);
    ItemFacts facts;
    facts.is_handle = item_flag(item, "is_handle");
    facts.is_focus_tool = item_flag(item, "is_focus_tool");
    facts.is_background = canvas ? canvas->is_background() : item_flag(item, "is_background");
    facts.is_pdf_page = is_page_item(item);
    // The callback is asked only about items that are visible now; hidden items, or a manager
    // without a callback, count as stable.
    facts.stable = !item->isVisible() || !m_stable || m_stable(item);
    // These cases are settled without the context, metadata and registry lookups below, which
    // keeps them cheap during a pass over many items.
    if (facts.is_handle || facts.is_focus_tool || facts.is_background || !facts.stable)
        return resolve(facts, stage, true);

    facts.context = get_item_pdf_context(item);
    const CanvasObjectItem* ancestor = page_ancestor(item);
    if (ancestor)
        facts.ancestor_page = ancestor->pdf_page_num();
    facts.own_visible = own_visible(item);
    facts.is_focused = focused && focused == item;
    // isAncestorOf is false for the item itself, so the focused item, its descendants and its
    // ancestors are three separate cases.
    facts.is_focus_descendant = focused && focused->isAncestorOf(item);
    facts.is_focus_ancestor = focused && item->isAncestorOf(focused);
    // Without focus a missing focused item would hide everything.
    if (stage.focus_active && !focused)
        stage.focus_active = false;

    // Stays true for items that are not annotations and when there is no registry, so the switches
    // then hide nothing.
    bool annotation_switch = true;
    if (is_annotation(facts) && m_registry) {
        const PdfContext& ctx = facts.context;
        std::optional<QPair<bool, bool>> book;
        bool page_visible = true;
        if (!ctx.book_id.isEmpty()) {
            book = m_registry->is_book_annotations_visible(ctx.book_id);
            // The page's state is looked up only when the second value of the book pair is false.
            // Otherwise page_visible keeps its starting value of true.
            if (!book->second) {
                if (!ctx.page_id.isEmpty())
                    page_visible = m_registry->is_annotations_visible_by_id(ctx.page_id);
                else if (ctx.has_page())
                    page_visible = m_registry->is_annotations_visible(ctx.path, ctx.page, ctx.book_id);
            }
        } else if (ctx.has_page()) {
            page_visible = m_registry->is_annotations_visible(ctx.path, ctx.page);
        }
        // Left empty when there is no ancestor page or it has no container, which switch_state can
        // tell apart from a page that is switched off.
        std::optional<bool> ancestor_flag;
        if (ancestor && ancestor->container())
            ancestor_flag = ancestor->container()->annotations_visible();
        annotation_switch = switch_state(book, page_visible, ancestor_flag);
    }
    return resolve(facts, stage, annotation_switch);
}

// Shows the items that are hidden only because of focus and returns the function that hides them
// again. The result is empty when nothing was shown, and calling an empty std::function throws, so
// callers must test it first.
std::function<void()> AnnotationManager::show_what_focus_hides(QGraphicsScene* scene)
{
    ModeManager* modes = m_modes ? m_modes.data() : context().mode_manager.data();
    if (!scene || !modes || !modes->is_focus_active())
        return {};
    // Items may be deleted before the undo runs; a QPointer then turns null and is skipped.
    QList<QPointer<QGraphicsObject>> shown;
    // Unsorted: showing needs no stacking order.
    for (QGraphicsItem* item : scene->items(Qt::SortOrder(-1))) {
        QGraphicsObject* object = item->toGraphicsObject();
        const CanvasObjectItem* canvas = as_canvas(item);
        if (!object || !canvas || !(canvas->is_pdf_page() || canvas->is_image() || page_ancestor(item)))
            continue;
        // Hidden itself, not only under a hidden page.
        const bool hidden = item->parentItem() ? !item->isVisibleTo(item->parentItem()) : !item->isVisible();
        // An annotation that is merely under a hidden page is not listed, since showing the page
        // brings it back. One hidden by its own flag or switch fails the rule check and stays
        // hidden.
        if (hidden && resolve_visibility(item, -1, false))
            shown.append(object);
    }
    // Nothing is shown until the scan is done, so each item is judged against the scene as it was.
    for (const QPointer<QGraphicsObject>& object : std::as_const(shown))
        apply_shown(object, true);
    if (shown.isEmpty())
        return {};
    // The list is captured by value, so it outlives this call. Only items shown here are hidden
    // again.
    return [shown] {
        for (const QPointer<QGraphicsObject>& object : shown)
            if (object)
                apply_shown(object, false);
    };
}

// The bool is ignored: the pass works out visibility from the switches themselves.
void AnnotationManager::apply_canvas_annotations_visibility(CanvasObjectItem* page_item, bool)
{
    if (page_item)
        run_pass();
}

void AnnotationManager::ensure_annotations_visible_for_item(CanvasObjectItem* page_item, bool confirmed)
{
    if (!page_item || !page_item->is_pdf_page() || page_item->pdf_page_id().isEmpty() || !m_registry)
        return;
    const QString page_id = page_item->pdf_page_id();
    const bool page_on = m_registry->is_annotations_visible_by_id(page_id);
    const bool item_on = page_item->container() ? page_item->container()->annotations_visible() : true;
    if (page_on && item_on)
        return;
    // A confirmed call changes the page's switch and its container. An unconfirmed one sets only a
    // temporary state in the registry, which cancel_ensure_annotations_visible can drop without
    // touching a confirmed choice.
    if (confirmed) {
        m_registry->set_annotations_visible_by_id(page_id, true);
        if (page_item->container())
            page_item->container()->set_annotations_visible(true);
    } else if (!page_on) {
        m_registry->set_temporary_annotations_visible(page_id, true);
    }
    request_redraw({}, {});
    run_pass();
}

void AnnotationManager::cancel_ensure_annotations_visible(CanvasObjectItem* page_item)
{
    if (!page_item || !page_item->is_pdf_page() || page_item->pdf_page_id().isEmpty() || !m_registry)
        return;
    // A page whose annotations are already reported as off needs no redraw or pass.
    if (!m_registry->is_annotations_visible_by_id(page_item->pdf_page_id()))
        return;
    m_registry->clear_temporary_annotations_visible(page_item->pdf_page_id());
    request_redraw({}, {});
    run_pass();
}

void AnnotationManager::set_item_visibility(CanvasObjectItem* item, bool visible)
{
    if (!item)
        return;
    // The flag is stored before the item changes, so code reacting to the visibility change
    // already reads the new value.
    if (item->container())
        item->container()->is_visible = visible;
    apply_shown(item, visible);
    auto* ancestor = const_cast<CanvasObjectItem*>(page_ancestor(item));
    // Showing an annotation also turns on its page's switch, since the item would otherwise be
    // hidden again by the next pass. Hiding one leaves the page's switch alone.
    if (visible && ancestor && !ancestor->pdf_page_id().isEmpty() && m_registry) {
        if (!m_registry->is_annotations_visible_by_id(ancestor->pdf_page_id())) {
            ancestor->sync_to_registry();
            m_registry->set_annotations_visible_by_id(ancestor->pdf_page_id(), true);
            // The registry's signal leads to on_page_switch, which updates the container and runs
            // the pass, so neither is repeated here.
            return;
        }
        // The registry can have the page on while this item's container still has it off; only the
        // container then needs changing.
        if (ancestor->container() && !ancestor->container()->annotations_visible()) {
            ancestor->container()->set_annotations_visible(true);
            ancestor->sync_to_registry();
        }
    }
    if (ancestor)
        ancestor->sync_to_registry();
    if (SelectionManager* selection = context().selection_manager.data())
        selection->notify_items_changed();
    run_pass();
}
