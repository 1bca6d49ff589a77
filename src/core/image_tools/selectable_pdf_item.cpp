/*
 * Shows one page of a PDF document, whole or cropped, and carries the annotations placed on it as
 * child items. set_pdf_info binds the item to a page; the picture then comes from the render
 * cache, from the render worker under a ticket, or from a direct render, and all three end in
 * adopt_render and set_pixmap. m_crop is held in pixels of m_image, while m_rect and the children
 * use points of 1/72 inch, so m_dpi links the two. Until the first picture arrives a 1 by 1
 * rectangle stands for an unknown size, and a stored crop waits in m_stored_crop.
 */
#include "core/image_tools/selectable_pdf_item.h"
#include "core/canvas/stored_metadata.h"

#include "core/annotations/annotation_link_engine.h"
#include "core/canvas/child_host.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/canvas/page_coords.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/canvas/object_registry.h"
#include "core/managers/hydrator.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QSet>

#include <utility>

#include <cmath>

namespace {

Logger& logger = get_logger("core.image_tools.selectable_pdf_item");

QString base_name(const QString& path) { return QFileInfo(path).fileName(); }

QVariantList rect_list(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Reads back what rect_list writes: x, y, width, height. Anything but four finite numbers with a
// positive width and height gives none, so [0, 0, 100, 0] is refused and the caller keeps the crop
// it has.
std::optional<QRectF> list_rect(const QVariant& v)
{
    const QVariantList l = v.toList();
    if (l.size() != 4)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = l[i].toDouble(&ok);
        if (!ok || !std::isfinite(n[i]))
            return std::nullopt;
    }
    if (n[2] <= 0 || n[3] <= 0)
        return std::nullopt;
    return QRectF(n[0], n[1], n[2], n[3]);
}

} // namespace

CanvasItemOptions SelectablePDFItem::pdf_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QStringLiteral("PDF");
    return o;
}

SelectablePDFItem::SelectablePDFItem(const QImage& image, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent),
      given_image(image),
      m_link_engine(std::make_unique<AnnotationLinkEngine>(this))
{
}

// The resolution has to be known before the picture is measured, and the placeholder geometry has
// to exist before a stored page is bound. The render is asked for last, once path and page are
// set.
void SelectablePDFItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // The picture is moved out, so given_image does not keep a second reference to it for the life
    // of the item.
    const QImage image = std::exchange(given_image, QImage());
    m_dormant = image.isNull();
    if (PDFManager* m = manager()) {
        m_dpi = m->default_dpi();
        m_dpi_connection = connect(m, &PDFManager::dpi_changed, this, &SelectablePDFItem::on_dpi_changed);
    }
    m_image = image;
    m_display = image;
    m_crop = image.isNull() ? QRectF(0, 0, 1, 1) : QRectF(QPointF(0, 0), QSizeF(image.size()));
    // Pixels become points here: 1240 pixels at 150 dpi are 1240 * 72 / 150 = 595.2 points.
    // Without a picture the size is the 1 by 1 placeholder that later checks recognise.
    m_rect = image.isNull() ? QRectF(0, 0, 1, 1)
                            : QRectF(0, 0, image.width() * 72.0 / m_dpi, image.height() * 72.0 / m_dpi);
    m_has_rect = true;
    set_entity_type(QStringLiteral("MEDIA"));
    set_is_pdf_page(true);
    if (CanvasObjectContainer* c = container())
        c->set_is_pdf_item(true);
    init_container();
    create_handles();
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(this))
        m_redraw_connection = connect(m, &MatrixSlideObjects::pdf_page_redraw_requested, this,
                                      &SelectablePDFItem::on_redraw_requested);

    // A rebuilt object binds to its stored page (and crop) straight away.
    if (const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt) {
        // Without a picture the crop cannot be applied yet; apply_own_geometry keeps it until
        // set_pixmap receives the first one.
        apply_own_geometry(metadata_sections::read(*stored, MetadataSection::Geometry));
        const QVariantMap identity = metadata_sections::read(*stored, MetadataSection::Identity);
        const QString ref = identity.value(QStringLiteral("file_path")).toString();
        bool ok = false;
        const int page = identity.value(QStringLiteral("page_num")).toInt(&ok);
        // Page 0 is a valid page, so a failed conversion has to be told apart through ok and not
        // through the value.
        if (!ref.isEmpty() && ok && page >= 0) {
            const QString path = resolve_document_ref(ref);
            // The render starts before the page's catalogue look-ups, which
            // may write to the case file: a page shown with its annotations
            // (most are) joins this render below, one that hides them asks
            // for its own.
            if (PageRenderService* renders = manager() ? manager()->render_service() : nullptr) {
                if (renders->cached(PageRenderKey::of(path, page, double(m_dpi), true)).isNull())
                    renders->request(path, page, double(m_dpi), true);
            }
            const bool was = m_is_loading_registry;
            // Binding a page that was just read from the row must not store it again; set_pdf_info
            // checks this flag before it writes the Identity section.
            m_is_loading_registry = true;
            // The page comes from the render cache or the render worker, never
            // from a render here; children wait for its geometry.
            set_pdf_info(path, page, std::nullopt, false, true);
            m_is_loading_registry = was;
            request_render();
        }
    }
}

SelectablePDFItem::~SelectablePDFItem() { release_page_id(); }

PDFManager* SelectablePDFItem::manager() const { return context().pdf_manager.data(); }

PDFPagesRegistry* SelectablePDFItem::pages() const { return context().pdf_pages_registry.data(); }

// Gives up the page's entry in the id registry. An id equal to the object's own is left
// registered, because it also stands for the object itself.
void SelectablePDFItem::release_page_id()
{
    const QString id = pdf_page_id();
    if (!id.isEmpty() && id != object_id() && registry())
        registry()->ids().unregister(id, this);
}

// Switches the item to a page. The former page is saved and released while its ids are still set,
// then the new ids are looked up and indexed. Unless the render is deferred, the page is rendered
// before this returns, so the caller waits for it.
void SelectablePDFItem::set_pdf_info(const QString& path, int page, std::optional<QSizeF> page_size, bool provisional,
                                     bool defer_render)
{
    // Has to run before the path, page and ids change, or the annotations of the former page would
    // be saved under the new one.
    if (!pdf_page_id().isEmpty())
        sync_to_registry();
    release_page_id();
    render_ticket = 0; // a render of the former page is no longer wanted

    m_file_path = path;
    m_page = page;
    if (CanvasObjectContainer* c = container()) {
        c->set_page_number(page);
        c->properties.insert(QStringLiteral("info"), QStringLiteral("Source: ") + base_name(path));
        c->properties.insert(QStringLiteral("file_path"), path);
    }
    // Without the registry (no shell) the page has no durable identity.
    PDFPagesRegistry* pages_registry = pages();
    const QString book = pages_registry ? pages_registry->get_pdf_book_id(path) : QString();
    const QString page_id = pages_registry ? pages_registry->get_pdf_page_id(path, page, book) : QString();
    set_pdf_book_id(book);
    set_pdf_page_id(page_id);
    set_pdf_page_num(page);
    if (!page_id.isEmpty() && registry())
        registry()->index_live(page_id, this);

    // The page's annotation visibility is taken over once, at the first binding; later pages keep
    // the setting the item has by then. Without the pages registry the annotations are shown.
    if (m_newly_created && container()) {
        container()->set_annotations_visible(!pages_registry ||
                                             pages_registry->is_annotations_visible(path, page, book));
        m_newly_created = false;
    }
    if (page_size)
        adopt_page_size(*page_size, provisional);
    if (defer_render)
        m_dormant = true;
    else
        refresh_from_manager();

    // The page it now shows is kept in its row, through the case document.
    if (!m_is_loading_registry && registry() && is_attached() && !object_id().isEmpty()) {
        ObjectEdit shown;
        shown.object_id = object_id();
        shown.section_entries[MetadataSection::Identity] = {
            {QStringLiteral("file_path"), document_reference(path, project_dir())}, {QStringLiteral("page_num"), page}};
        registry()->store_edit(shown);
    }
}

void SelectablePDFItem::adopt_page_size(const QSizeF& size, bool provisional)
{
    // The negated comparisons reject NaN as well as sizes up to 1 by 1, which stand for a page of
    // unknown size.
    if (!(size.width() > 1) || !(size.height() > 1))
        return;
    prepareGeometryChange();
    m_rect = QRectF(QPointF(0, 0), size);
    m_has_rect = true;
    m_provisional = provisional;
    // A provisional size is remembered because it may be written to the row; set_pixmap compares
    // against it to tell a guess from a measured size.
    m_provisional_guess = provisional ? std::optional<QSizeF>(size) : std::nullopt;
    update_handles();
    notify_page_geometry_ready();
}

void SelectablePDFItem::wake_up()
{
    if (m_dormant && !is_render_pending())
        request_render();
}

// Makes sure a picture is there before returning, rendering directly if the item is dormant,
// waiting or empty. Returns false if that render fails.
bool SelectablePDFItem::make_whole()
{
    if (!m_dormant && !is_render_pending() && !m_display.isNull())
        return true;
    return refresh_from_manager() && !m_display.isNull();
}

// Returns true only when the cache had the picture and it was adopted at once. False means either
// that there is nothing to render or that a request is under way and on_page_ready will finish it.
bool SelectablePDFItem::request_render()
{
    PDFManager* pdf = manager();
    if (m_file_path.isEmpty() || m_page < 0 || !pdf)
        return false;
    const bool show_own = container() ? container()->annotations_visible() : true;
    PageRenderService* renders = pdf->render_service();
    const PageRenderKey key = PageRenderKey::of(m_file_path, m_page, double(m_dpi), show_own);
    if (const QImage hit = renders->cached(key); !hit.isNull()) {
        // Clearing the ticket makes on_page_ready ignore an earlier request that is still being
        // rendered.
        render_ticket = 0;
        adopt_render(hit);
        return true;
    }
    // Something is shown during the wait, but only if the item has no real picture; an existing
    // one stays up until the new one replaces it.
    if (m_image.isNull() || (m_image.width() <= 1 && m_image.height() <= 1)) {
        stand_in = renders->stand_in(key.doc_key, m_page);
        update();
    }
    // The connection goes with this item: a render that comes back after the
    // item is gone reaches nobody.
    connect(renders, &PageRenderService::page_ready, this, &SelectablePDFItem::on_page_ready, Qt::UniqueConnection);
    connect(renders, &PageRenderService::request_dropped, this, &SelectablePDFItem::on_request_dropped,
            Qt::UniqueConnection);
    // The returned ticket replaces the former one, so of several requests only the latest is
    // accepted when its picture arrives.
    render_ticket = renders->request(m_file_path, m_page, double(m_dpi), show_own);
    return false;
}

void SelectablePDFItem::on_request_dropped(quint64 ticket)
{
    // Ticket 0 means that nothing is awaited. The signal reaches every connected page item, so
    // each one compares the ticket with its own.
    if (ticket == 0 || ticket != render_ticket)
        return;
    render_ticket = 0;
    // On screen it asks again now; on a scene not shown (built ahead, or of
    // a case closing) it waits dormant for the wake-up that shows it.
    if (scene() && !scene()->views().isEmpty())
        request_render();
    else
        m_dormant = true;
}

// Asks for a slide's pages ahead of building it and returns how many requests were made. Failing
// to read the slide gives 0 and does no further harm, as the pages ask for themselves when they
// attach.
int SelectablePDFItem::request_stored_pages(const QString& slide_id)
{
    DatabaseManager* db = context().database_manager;
    PDFManager* pdf = context().pdf_manager;
    if (!db || !pdf || slide_id.isEmpty())
        return 0;
    QList<std::pair<QString, int>> refs;
    try {
        // Finding the pages visits every row of the slide (6 ms at 10k):
        // a large slide is built in steps anyway, and its pages ask for
        // themselves as they are built.
        if (db->objects().count_slide_objects(slide_id) > READ_AHEAD_MAX_OBJECTS)
            return 0;
        refs = db->objects().get_slide_page_refs(slide_id);
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("stored pages of %1 not read: %2").arg(slide_id, redact_text(QString::fromUtf8(e.what()))));
        return 0;
    }
    PageRenderService* renders = pdf->render_service();
    const double dpi = double(pdf->default_dpi());
    int asked = 0;
    QSet<PageRenderKey> seen;
    for (const auto& [ref, page] : std::as_const(refs)) {
        const QString path = resolve_document_ref(ref);
        // The key has to match the one on_attached asks with, default resolution and annotations
        // shown, or the early render would not be the one the page looks for.
        const PageRenderKey key = PageRenderKey::of(path, page, dpi, true);
        // A page placed several times on a slide is asked for once, and one already in the cache
        // not at all.
        if (seen.contains(key) || !renders->cached(key).isNull())
            continue;
        seen.insert(key);
        renders->request(path, page, dpi, true);
        ++asked;
    }
    return asked;
}

void SelectablePDFItem::on_page_ready(quint64 ticket, const QImage& image)
{
    if (ticket == 0 || ticket != render_ticket)
        return; // an older request, or another item's
    // Cleared before the picture is adopted and the signal goes out, so that code reacting to
    // either can start a new request without having its ticket wiped afterwards.
    render_ticket = 0;
    taken_ticket = ticket;
    if (image.isNull()) {
        logger.warning(
            QStringLiteral("PDF render returned no image for %1 page %2").arg(redact_path(m_file_path)).arg(m_page));
        stand_in = QImage();
        update();
        emit render_settled(false);
        return;
    }
    adopt_render(image);
    emit render_settled(true);
}

// Renders in the calling thread and adopts the result. A failure leaves the present picture and
// any request under way as they are.
bool SelectablePDFItem::refresh_from_manager()
{
    PDFManager* pdf = manager();
    if (m_file_path.isEmpty() || m_page < 0 || !pdf)
        return false;
    const bool show_own = container() ? container()->annotations_visible() : true;
    const QImage image = pdf->get_page_qimage(m_page, double(m_dpi), pdf_book_id(), m_file_path, show_own);
    if (image.isNull()) {
        logger.warning(
            QStringLiteral("PDF render returned no image for %1 page %2").arg(redact_path(m_file_path)).arg(m_page));
        return false;
    }
    // This render supersedes one still under way.
    render_ticket = 0;
    adopt_render(image);
    return true;
}

void SelectablePDFItem::adopt_render(const QImage& image)
{
    set_pixmap(image);
    stand_in = QImage();
    m_dormant = false;
    if (container())
        container()->set_has_annotations(
            PDFPagesRegistry::has_annotations(scene(), pdf_book_id(), pdf_page_id(), m_page, this));
}

// The first real picture settles the page's size, crop and children. A later one, such as the same
// page at another resolution, replaces the pixels and keeps the shown size.
void SelectablePDFItem::set_pixmap(const QImage& image)
{
    if (image.isNull())
        return;
    // A picture of 1 by 1 counts as none, like the placeholder rectangle.
    const bool first = m_image.isNull() || (m_image.width() <= 1 && m_image.height() <= 1);
    const QSizeF old_size = bounding_rect().size();
    if (first) {
        std::optional<QSizeF> keep;
        // The size is chosen in this order: one already known and not provisional, the stored one,
        // and failing both the size of the cropped picture. This way a page that the user resized
        // does not jump back when its picture arrives.
        if (!m_provisional && old_size.width() > 1 && old_size.height() > 1) {
            keep = old_size;
        } else if (const auto meta = registry() ? registry()->get_metadata(object_id()) : std::nullopt) {
            const QVariantMap t = metadata_sections::read(*meta, MetadataSection::Transform);
            const double w = t.value(QStringLiteral("width")).toDouble();
            const double h = t.value(QStringLiteral("height")).toDouble();
            // A stored size that is only the provisional guess written back
            // is no measurement: the picture decides then.
            const bool echo = m_provisional && m_provisional_guess && qFuzzyCompare(w, m_provisional_guess->width()) &&
                qFuzzyCompare(h, m_provisional_guess->height());
            if (w > 1 && h > 1 && !echo)
                keep = QSizeF(w, h);
        }
        m_image = image;
        m_crop = QRectF(QPointF(0, 0), QSizeF(image.size()));
        if (m_stored_crop) {
            // A stored crop made at another resolution covers the same region.
            const double k = m_stored_crop_dpi > 0 ? double(m_dpi) / m_stored_crop_dpi : 1.0;
            const QRectF scaled(m_stored_crop->x() * k, m_stored_crop->y() * k, m_stored_crop->width() * k,
                                m_stored_crop->height() * k);
            const QRectF clipped = scaled.intersected(QRectF(QPointF(0, 0), QSizeF(image.size())));
            if (clipped.width() > 0 && clipped.height() > 0)
                m_crop = clipped;
            m_stored_crop.reset();
        }
        m_provisional = false;
        m_provisional_guess.reset();
        rebuild_display(keep, pos());
        // Children placed against the former size are scaled by the change: from 600 by 800 to 612
        // by 792 the factors are 1.02 and 0.99. The limits above 1 keep the placeholder from
        // giving huge factors.
        const QSizeF new_size = bounding_rect().size();
        if (old_size.width() > 1 && old_size.height() > 1 && new_size != old_size)
            child_host::scale_children(*this, new_size.width() / old_size.width(),
                                       new_size.height() / old_size.height());
        // Children hydrated before the picture came were placed against a
        // page without geometry: place them again now that it has one.
        const bool unsized = old_size.width() <= 1 && old_size.height() <= 1;
        if ((unsized || new_size == old_size) && new_size.width() > 1 && new_size.height() > 1)
            place_children_from_store();
        notify_page_geometry_ready();
        return;
    }
    const QSize old_image = m_image.size();
    m_image = image;
    if (!is_focused && old_image != image.size() && old_image.width() > 0 && old_image.height() > 0) {
        // The crop covers the same part of the page in the new raster: if the picture goes from
        // 1000 to 2000 pixels wide, its x and width double.
        const double kx = double(image.width()) / old_image.width();
        const double ky = double(image.height()) / old_image.height();
        m_crop = QRectF(m_crop.x() * kx, m_crop.y() * ky, m_crop.width() * kx, m_crop.height() * ky);
    }
    rebuild_display(bounding_rect().size(), is_focused ? std::nullopt : std::optional<QPointF>(pos()));
}

// Cuts the shown picture out of m_image and sets the item's rectangle. Without a size it is worked
// out from the crop and m_dpi; without a position the item stays where it is.
void SelectablePDFItem::rebuild_display(std::optional<QSizeF> size, std::optional<QPointF> at)
{
    if (m_image.isNull())
        return;
    // Uncropped, the shown picture is the page itself (shared, not a second copy).
    const QRect region = m_crop.toAlignedRect();
    m_display = region == m_image.rect() ? m_image : m_image.copy(region);
    prepareGeometryChange();
    m_rect = QRectF(QPointF(0, 0),
                    size ? *size : QSizeF(m_crop.width() * 72.0 / m_dpi, m_crop.height() * 72.0 / m_dpi));
    m_has_rect = true;
    const bool was = m_bypass_focus_lock;
    // The lock that holds a page in focus mode is lifted just for this setPos, and its former
    // state is put back.
    m_bypass_focus_lock = true;
    if (at)
        setPos(*at);
    m_bypass_focus_lock = was;
    update_handles();
    update();
}

// Puts the children at the fractions stored in their rows, multiplied by the page's present size:
// a rel_x of 0.25 on a page 600 wide gives x 150. Children without an id or without stored
// fractions stay where they are.
void SelectablePDFItem::place_children_from_store()
{
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    const QRectF ref = norm_reference_rect();
    if (!m || ref.isEmpty())
        return;
    for (QGraphicsItem* child : childItems()) {
        auto* item = dynamic_cast<CanvasObjectItem*>(child);
        if (!item || item->object_id().isEmpty())
            continue;
        const auto meta = m->get_metadata(item->object_id());
        const QVariantMap t = meta ? metadata_sections::read(*meta, MetadataSection::Transform) : QVariantMap();
        if (!t.contains(QStringLiteral("rel_x")) || !t.contains(QStringLiteral("rel_y")))
            continue;
        const bool was = item->is_interacting();
        const bool moving = item->is_moving();
        // The child is marked as interacting so that this placement is not handled as an edit of
        // its own; the mark it had before is restored at the end of the loop.
        item->set_interacting(true);
        item->setPos(t.value(QStringLiteral("rel_x")).toDouble() * ref.width(),
                     t.value(QStringLiteral("rel_y")).toDouble() * ref.height());
        // Placing from the store is no move of the user's: a child left
        // "moving" never settled, and the page's hidden annotations stayed up.
        item->set_moving(moving);
        // rel_rect_x/rel_rect_y repeat the position fractions (as the writers
        // store them); the rectangle keeps its own origin, as at hydration.
        if (t.contains(QStringLiteral("rel_w")) && t.contains(QStringLiteral("rel_h")) && item->item_rect())
            item->set_rect(QRectF(item->item_rect()->topLeft(),
                                  QSizeF(t.value(QStringLiteral("rel_w")).toDouble() * ref.width(),
                                         t.value(QStringLiteral("rel_h")).toDouble() * ref.height())));
        item->set_interacting(was);
    }
}

// The item's origin is the top left corner of the crop, so the whole page starts at negative
// coordinates. At 144 dpi a crop starting at pixel (100, 0) puts the page's left edge at -50.
QRectF SelectablePDFItem::full_item_rect(const QRectF& crop, const QSize& image, double dpi)
{
    const double k = 72.0 / (dpi > 0 ? dpi : 72.0);
    return QRectF(-crop.x() * k, -crop.y() * k, image.width() * k, image.height() * k);
}

// Goes the other way, from item coordinates to pixels. With the page's left edge at -50 and 144
// dpi, a local x of 0 becomes pixel (0 + 50) * 2 = 100. Parts outside the picture are cut off.
QRectF SelectablePDFItem::crop_to_pixel_rect(const QRectF& local, const QRectF& full, double dpi, const QSize& image)
{
    const double s = (dpi > 0 ? dpi : 72.0) / 72.0;
    const QRectF px((local.x() - full.x()) * s, (local.y() - full.y()) * s, local.width() * s, local.height() * s);
    return px.intersected(QRectF(QPointF(0, 0), QSizeF(image)));
}

// The result says whether the case document took the crop as an edit request. It is false both
// when nothing was cropped and when the crop was applied directly below.
bool SelectablePDFItem::crop(const QRectF& scene_crop)
{
    const QRectF full = get_full_item_rect();
    if (m_image.isNull() || mapRectToScene(full).isEmpty())
        return false;
    const QRectF local = mapRectFromScene(scene_crop);
    const QRectF new_crop = crop_to_pixel_rect(local, full, m_dpi, m_image.size());
    if (new_crop.width() <= 0 || new_crop.height() <= 0)
        return false;
    if (request_crop(new_crop, scene_crop.topLeft()))
        return true;
    const double k = 72.0 / m_dpi;
    // Moving the left edge from pixel 0 to 100 at 144 dpi shifts the children by -50, which keeps
    // them over the same spot of the page. This needs the old m_crop, so it comes before the
    // assignment.
    child_host::translate_children(*this, (m_crop.x() - new_crop.x()) * k, (m_crop.y() - new_crop.y()) * k);
    m_crop = new_crop;
    // The page is moved to the corner of the scene rectangle, so the part that remains stays where
    // the user saw it.
    rebuild_display(QSizeF(new_crop.width() * k, new_crop.height() * k), scene_crop.topLeft());
    persist_geometry();
    return false;
}

bool SelectablePDFItem::request_crop(const QRectF& crop, const QPointF& at)
{
    ObjectRegistry* objects = registry();
    // A page with a parent is left to the direct route: the position written below is a scene
    // position, which equals the item's own only at the top level.
    if (!objects || !objects->takes_edit_requests() || object_id().isEmpty() || parentItem())
        return false;
    // Asked of the case document as one write of the page's row and of its
    // children's and one step; the page and its children draw the records
    // it hands back, also on undo and redo.
    const double k = 72.0 / m_dpi;
    const QSizeF size(crop.width() * k, crop.height() * k);
    QList<ObjectEdit> edits;
    ObjectEdit own;
    own.object_id = object_id();
    own.rel_pos = at;
    own.rel_size = size;
    own.rel_rect = QPointF(0, 0);
    own.section_entries[MetadataSection::Transform] = {
        {QStringLiteral("x"), at.x()},           {QStringLiteral("y"), at.y()},
        {QStringLiteral("scene_x"), at.x()},     {QStringLiteral("scene_y"), at.y()},
        {QStringLiteral("rect_x"), 0.0},         {QStringLiteral("rect_y"), 0.0},
        {QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()},
    };
    own.section_entries[MetadataSection::Geometry] = {{QStringLiteral("crop_rect"), rect_list(crop)},
                                                      {QStringLiteral("crop_dpi"), m_dpi}};
    // A page never cropped shows all of it: undo writes that out.
    own.section_implied[MetadataSection::Geometry] = {{QStringLiteral("crop_rect"), rect_list(m_crop)},
                                                      {QStringLiteral("crop_dpi"), m_dpi}};
    edits.append(own);
    // The annotations keep their spot on the page: they move back in it by
    // what it lost on the left and top, and are stored against the page as
    // it is cropped now (fractions of the shown page, points of the file's).
    const QPointF shift((m_crop.x() - crop.x()) * k, (m_crop.y() - crop.y()) * k);
    const QRectF reference(QPointF(0, 0), size);
    const QRectF points = page_coords::page_points_rect(crop, m_dpi);
    for (QGraphicsItem* raw : childItems()) {
        auto* child = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
        if (!child || child->object_id().isEmpty() || child->is_pdf_page())
            continue;
        const QPointF to = child->pos() + shift;
        const QRectF rect = child->rect();
        ObjectEdit moved;
        moved.object_id = child->object_id();
        // Fractions refer to the page as cropped: a child at x 60 on a page now 300 wide gets 0.2.
        // The divisors are positive because crop() has already refused an empty region.
        moved.rel_pos = QPointF(to.x() / reference.width(), to.y() / reference.height());
        if (child->item_rect()) {
            moved.rel_size = QSizeF(rect.width() / reference.width(), rect.height() / reference.height());
            moved.rel_rect = QPointF(rect.x() / reference.width(), rect.y() / reference.height());
        }
        QVariantMap transform{{QStringLiteral("x"), to.x()},
                              {QStringLiteral("y"), to.y()},
                              {QStringLiteral("scene_x"), child->scenePos().x()},
                              {QStringLiteral("scene_y"), child->scenePos().y()}};
        const QVariantMap fractions = page_coords::normalize_to_parent(to.x(), to.y(), rect.width(), rect.height(),
                                                                       reference);
        // Adds the parent-relative values to the same section, so the row's local, scene,
        // fractional and point positions are written together and agree with each other.
        for (auto it = fractions.cbegin(); it != fractions.cend(); ++it)
            transform.insert(it.key(), it.value());
        const QPointF pt = page_coords::scene_to_points(reference, points, to);
        const QSizeF pt_size = page_coords::size_scene_to_points(reference, points, rect.size());
        transform.insert(QStringLiteral("pt_x"), pt.x());
        transform.insert(QStringLiteral("pt_y"), pt.y());
        transform.insert(QStringLiteral("pt_w"), pt_size.width());
        transform.insert(QStringLiteral("pt_h"), pt_size.height());
        moved.section_entries[MetadataSection::Transform] = transform;
        edits.append(moved);
    }
    // Focus mode, still on while its crop is applied, holds the page where
    // it is; the record's place is let through.
    const bool was = m_bypass_focus_lock;
    m_bypass_focus_lock = true;
    objects->request_edits(edits, qh::tr("Crop page"));
    m_bypass_focus_lock = was;
    return true;
}

void SelectablePDFItem::reset_crop_to_full_page()
{
    if (m_image.isNull())
        return;
    m_crop = QRectF(QPointF(0, 0), QSizeF(m_image.size()));
    // With no size passed, the rectangle follows from the full crop and the page returns to its
    // natural size in points. The position is left alone.
    rebuild_display(std::nullopt, std::nullopt);
    persist_geometry();
}

QRectF SelectablePDFItem::get_full_item_rect() const
{
    if (m_image.isNull())
        return m_has_rect ? m_rect : QRectF();
    return full_item_rect(m_crop, m_image.size(), m_dpi);
}

// Outside focus mode this is the cropped page. In focus mode it is the whole page, drawn at the
// scale of the crop, so the visible part keeps its size while the rest appears around it.
QRectF SelectablePDFItem::bounding_rect() const
{
    const QRectF content = m_has_rect ? m_rect : QRectF();
    if (is_focused && !content.isEmpty() && m_crop.width() > 0 && !m_image.isNull()) {
        // Local units per pixel, taken from the shown width: a crop of 600 pixels shown 300 wide
        // gives 0.5, and a picture 1000 pixels wide then spans 500. This respects a page resized
        // by the user, which m_dpi alone would not.
        const double k = content.width() / m_crop.width();
        return QRectF(-m_crop.x() * k, -m_crop.y() * k, m_image.width() * k, m_image.height() * k);
    }
    if (is_focused)
        return get_full_item_rect();
    if (!content.isEmpty())
        return content;
    if (!m_display.isNull())
        return QRectF(0, 0, m_crop.width() * 72.0 / m_dpi, m_crop.height() * 72.0 / m_dpi);
    return QRectF(0, 0, 1, 1);
}

// The rectangle that the children's stored fractions refer to. It uses m_rect and not
// bounding_rect, so entering focus mode does not change what a fraction means.
QRectF SelectablePDFItem::norm_reference_rect() const
{
    // A page still waiting for its picture and its size has no reference yet:
    // its children wait for it instead of being placed against the placeholder.
    if (m_image.isNull() && m_rect.width() <= 1 && m_rect.height() <= 1)
        return {};
    const QRectF content = m_has_rect ? m_rect : QRectF();
    return content.isEmpty() ? get_full_item_rect() : content;
}

QRectF SelectablePDFItem::page_points_rect() const
{
    if (m_image.isNull())
        return {};
    return page_coords::page_points_rect(m_crop, m_dpi);
}

// Fits the view to the cropped part, although the item's bounds cover the whole page in focus
// mode.
QRectF SelectablePDFItem::get_focus_fit_rect() const
{
    const QRectF content = m_has_rect ? m_rect : QRectF();
    return mapRectToScene(content.isEmpty() ? bounding_rect() : content);
}

// The caller's second argument is ignored; the base class receives true in its place whatever was
// passed.
void SelectablePDFItem::set_focus_mode(bool enabled, bool) { CanvasObjectItem::set_focus_mode(enabled, true); }

void SelectablePDFItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    if (is_selection_frozen() && !is_focused)
        painter->setOpacity(painter->opacity() * 0.5);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The picture has to match bounding_rect: in focus mode that spans the whole page and needs
    // m_image, otherwise it spans the crop and needs m_display. Swapping them would stretch the
    // picture.
    if (is_focused && !m_image.isNull())
        painter->drawImage(bounding_rect(), m_image);
    else if (!m_display.isNull())
        painter->drawImage(bounding_rect(), m_display);
    else if (!stand_in.isNull())
        painter->drawImage(bounding_rect(), stand_in);
    else if (is_render_pending())
        painter->fillRect(bounding_rect(), Qt::white); // the paper, until the page arrives
    painter->restore();
}

bool SelectablePDFItem::sync_to_registry() { return m_link_engine->save(false); }

bool SelectablePDFItem::reload_from_registry(const QString& originator_id, const QString& slide_id)
{
    return m_link_engine->reload(originator_id, slide_id);
}

void SelectablePDFItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    // While attach() runs, on_attached() binds the stored page without a render.
    if (is_setting_up())
        return;
    QObject* originator = registry() ? registry()->last_update_originator() : nullptr;
    // An update this page caused itself is ignored, so it does not bind its page again in answer
    // to its own write.
    if (originator == this)
        return;
    const QVariantMap identity = metadata_sections::read(metadata, MetadataSection::Identity);
    const QString ref = identity.value(QStringLiteral("file_path")).toString();
    bool ok = false;
    const int page = identity.value(QStringLiteral("page_num")).toInt(&ok);
    if (ref.isEmpty() || !ok || page < 0)
        return;
    const QString path = resolve_document_ref(ref);
    // Only a real change of document or page goes further, because set_pdf_info renders directly
    // here and would make every unrelated metadata update wait for it.
    if (path != m_file_path || page != m_page)
        set_pdf_info(path, page);
}

void SelectablePDFItem::disconnect_signals()
{
    disconnect(m_dpi_connection);
    disconnect(m_redraw_connection);
    release_page_id();
    CanvasObjectItem::disconnect_signals();
}

QVariantMap SelectablePDFItem::own_geometry() const
{
    // Before the first picture m_crop is just the placeholder, and storing it would replace the
    // crop kept in the row.
    if (m_image.isNull())
        return {};
    return {{QStringLiteral("crop_rect"), rect_list(m_crop)}, {QStringLiteral("crop_dpi"), m_dpi}};
}

// Takes over a stored crop, for example after undo. A missing or malformed one changes nothing,
// and before the first picture it is kept together with its resolution for set_pixmap.
void SelectablePDFItem::apply_own_geometry(const QVariantMap& geometry)
{
    const std::optional<QRectF> crop = list_rect(geometry.value(QStringLiteral("crop_rect")));
    if (!crop)
        return;
    const double dpi = geometry.value(QStringLiteral("crop_dpi")).toDouble();
    if (m_image.isNull()) {
        m_stored_crop = crop;
        m_stored_crop_dpi = dpi;
        return;
    }
    // Scaled from the resolution it was stored at to the present one: 150 to 300 dpi doubles it. A
    // missing resolution reads as 0 and leaves the crop unscaled.
    const double k = dpi > 0 ? double(m_dpi) / dpi : 1.0;
    const QRectF scaled = QRectF(crop->x() * k, crop->y() * k, crop->width() * k, crop->height() * k)
                              .intersected(QRectF(QPointF(0, 0), QSizeF(m_image.size())));
    if (scaled.width() > 0 && scaled.height() > 0 && scaled != m_crop) {
        m_crop = scaled;
        // The shown size stays: in focus the bounds are the whole page's.
        rebuild_display(m_has_rect && !m_rect.isEmpty() ? m_rect.size() : bounding_rect().size(), std::nullopt);
    }
}

void SelectablePDFItem::on_dpi_changed(int dpi)
{
    if (dpi <= 0 || dpi == m_dpi)
        return;
    // Measured before m_dpi changes and passed on, because a size derived from the same pixels
    // would halve when the resolution goes from 150 to 300 dpi.
    const QSizeF keep = bounding_rect().size();
    m_dpi = dpi;
    if (!m_image.isNull() && (m_image.width() > 1 || m_image.height() > 1))
        rebuild_display(keep, std::nullopt);
}

// An empty id acts as a wildcard: with only a book id all shown pages of that book are redrawn,
// and with neither id every page item is.
void SelectablePDFItem::on_redraw_requested(const QString& page_id, const QString& book_id)
{
    if (!page_id.isEmpty() && page_id != pdf_page_id())
        return;
    if (!book_id.isEmpty() && book_id != pdf_book_id())
        return;
    // A redraw asks for a fresh raster, not the one kept.
    if (PDFManager* pdf = manager(); pdf && !m_file_path.isEmpty() && m_page >= 0) {
        // The key is built from the same four values as in request_render, so exactly the raster
        // this page would be given from the cache is discarded.
        const bool show_own = container() ? container()->annotations_visible() : true;
        pdf->render_service()->forget(PageRenderKey::of(m_file_path, m_page, double(m_dpi), show_own));
    }
    refresh_from_manager();
}
