/*
 * Searches the loaded PDF's text and marks the hits of the page in view on the focused item.
 * search() fills m_matches with the hits of all pages in one flat list, step() moves m_current
 * through it, and update_highlights() turns the current page's part into boxes on the layer.
 * m_current is reset to -1 whenever the list is emptied.
 */
#include "core/focus/focus_search_controller.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/focus/focus_items.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/runtime/app_context.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"

#include <QGraphicsScene>

namespace {

Logger& logger = get_logger("core.focus.focus_search_controller");

} // namespace

FocusSearchController::FocusSearchController(PDFService* service, QObject* parent) : QObject(parent), m_service(service)
{
}

CanvasObjectItem* FocusSearchController::focused_item() const { return m_item.data(); }

SearchHighlightItem* FocusSearchController::highlight_layer() const { return m_layer.data(); }

// Clears the search, then replaces the layer. The new layer is a child of the item, so it moves
// and is deleted with it. With a null item there is no layer, and a search still counts its hits
// without drawing them.
void FocusSearchController::set_focused_item(CanvasObjectItem* item)
{
    clear();
    if (SearchHighlightItem* old = m_layer.data()) {
        if (old->scene())
            old->scene()->removeItem(old);
        old->setParentItem(nullptr);
        old->deleteLater();
    }
    m_layer = nullptr;
    m_item = item;
    if (item)
        m_layer = new SearchHighlightItem(item);
}

void FocusSearchController::clear()
{
    m_query.clear();
    m_matches.clear();
    m_current = -1;
    if (m_layer)
        m_layer->clear();
}

int FocusSearchController::current_page() const
{
    // A negative page number means the item names no page; the PDF manager's page is used then, or
    // 0 without a manager.
    if (m_item && m_item->pdf_page_num() >= 0)
        return m_item->pdf_page_num();
    const PDFManager* manager = context().pdf_manager;
    return manager ? manager->current_page() : 0;
}

// Returns the number of hits in the whole document, not on the page. A blank query, no loaded PDF
// or a failed search gives 0 and removes the old boxes.
int FocusSearchController::search(const QString& raw)
{
    const QString query = raw.left(MAX_QUERY_LENGTH);
    m_query = query;
    m_matches.clear();
    m_current = -1;
    PDFService* service = m_service ? m_service.data() : context().pdf_service.data();
    if (query.trimmed().isEmpty() || !service || !service->is_pdf_loaded()) {
        if (m_layer)
            m_layer->clear();
        return 0;
    }
    try {
        m_matches = search_matches::flatten(service->search_text(query));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("search failed: %1").arg(QString::fromUtf8(e.what())));
        m_matches.clear();
    }
    if (m_matches.isEmpty()) {
        if (m_layer)
            m_layer->clear();
        return 0;
    }
    m_current = search_matches::first_on_page(m_matches, current_page());
    update_highlights();
    return int(m_matches.size());
}

// Returns the position counted from 1 and the total: with 5 hits and m_current at 2 the answer is
// {3, 5}. Without hits it is {0, 0}.
QPair<int, int> FocusSearchController::step(int delta)
{
    if (m_matches.isEmpty())
        return {0, 0};
    m_current = search_matches::step(m_current, int(m_matches.size()), delta);
    const int page = m_matches[m_current].page;
    PDFManager* manager = context().pdf_manager;
    if (page != current_page() && manager)
        manager->set_page(page); // the focused page refresh redraws the boxes
    else
        update_highlights();
    return {m_current + 1, int(m_matches.size())};
}

bool FocusSearchController::is_indexing() const
{
    if (!m_item)
        return false;
    const QString path = m_item->file_path();
    const OcrManager* ocr = context().ocr_manager;
    if (path.isEmpty() || !ocr)
        return false;
    try {
        return ocr->is_indexing(path);
    } catch (...) {
        return false;
    }
}

void FocusSearchController::on_page_changed(int)
{
    if (!m_matches.isEmpty())
        update_highlights();
}

// PDF points to item units. With the page at (10, 20) and a scale of 2, a hit at (5, 5) of 30 x 12
// becomes a box at (20, 30) of 60 x 24.
QRectF FocusSearchController::to_item_rect(const QRectF& points, const QRectF& full, double scale)
{
    return QRectF(full.x() + points.left() * scale, full.y() + points.top() * scale, points.width() * scale,
                  points.height() * scale);
}

void FocusSearchController::update_highlights()
{
    if (!m_layer || !m_item)
        return;
    const search_matches::PageView view = search_matches::on_page(m_matches, current_page(), m_current);
    // The full page as the item shows it, and points per item unit.
    QRectF full = m_item->get_full_item_rect();
    // Item units per point; other items than PDF pages keep 1.
    double scale = 1.0;
    if (auto* page = qobject_cast<SelectablePDFItem*>(m_item.data())) {
        const QImage image = page->original_image();
        if (!image.isNull() && page->dpi() > 0) {
            // Pixels to points, at 72 to the inch: an image 1700 pixels wide at 200 dpi is 612
            // points. Shown 1224 units wide, it gives a scale of 2.
            const double width_pt = image.width() * 72.0 / page->dpi();
            const QRectF shown = page->bounding_rect();
            if (page->is_focused && shown.width() > 0)
                full = shown;
            scale = width_pt > 0 ? full.width() / width_pt : 1.0;
        }
    }
    QList<QRectF> rects;
    // Keeps the order of view.rects, because view.current is an index into it.
    for (const QRectF& r : view.rects)
        rects.append(to_item_rect(r, full, scale));
    m_layer->set_highlights(rects, view.current);
}
