/*
 * Turns files into graphics scenes that a print job can draw, one item for each PDF page or
 * picture. load() opens the documents and hands out keys; scene_for() builds the scene of a key on
 * first use and keeps it. Page items share the open documents and one render cache, and render at
 * a resolution taken from the painter that draws them. The scenes belong to PrintFileSources, so
 * pointers from scene_for() end with the next load() or clear().
 */
#include "core/services/printing/print_file_sources.h"

#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/printing/source_keys.h"
#include "core/pictures/picture_reader.h"
#include "core/registries/image_file_registry.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/printing/print_targets.h"
#include "core/storage/database_manager.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace print_file_sources {

namespace {

Logger& log()
{
    static Logger& logger = get_logger(u"core.services.printing.print_file_sources"_s);
    return logger;
}

// The determinant is the factor by which the transform scales areas, so its root is the scale
// along a line, whatever the rotation. A scale of 300/72 both ways gives about 17.36, root 4.167,
// times 72 is 300 dpi.
double painter_resolution(const QPainter* painter)
{
    if (!painter)
        return MAX_RENDER_DPI;
    const double dpi = 72.0 * std::sqrt(std::abs(painter->deviceTransform().determinant()));
    // A transform that collapses to a line or point has determinant 0 and would ask for a render
    // of no size; it gets the maximum instead.
    return std::isfinite(dpi) && dpi > 0.0 ? dpi : MAX_RENDER_DPI;
}

void draw_scaled(QPainter* painter, const QRectF& rect, const QImage& image)
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(rect, image);
    painter->restore();
}

} // namespace

double resolution_bucket(double dpi)
{
    const double steps = std::max(1.0, std::nearbyint(dpi / DPI_STEP));
    return std::clamp(steps * DPI_STEP, MIN_RENDER_DPI, MAX_RENDER_DPI);
}

QSizeF image_size_pt(const QImage& image)
{
    // Whole dots per inch: an image's density is stored as whole dots per
    // metre, so 96 dpi reads back as 96.012.
    double density = std::round(image.dotsPerMeterX() * 0.0254);
    // An image without a density reads as 0, which would divide by zero below.
    if (!(density > 0.0))
        density = DEFAULT_IMAGE_DPI;
    // Pixels to points: 960 pixels at 96 dpi are 960 * 72 / 96 = 720 points. Each side is at least
    // one point, so the item never has an empty rectangle.
    const double scale = 72.0 / density;
    return {std::max(1.0, image.width() * scale), std::max(1.0, image.height() * scale)};
}

RenderCache::RenderCache(int capacity) : m_capacity(std::max(1, capacity)) {}

// A hit moves its entry to the back, which keeps the least recently used one at the front for
// store() to evict. A miss gives a null image.
QImage RenderCache::find(const Key& key)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
    if (it == m_entries.end())
        return {};
    // Moved out before the erase, which invalidates the iterator.
    auto entry = std::move(*it);
    m_entries.erase(it);
    m_entries.push_back(std::move(entry));
    return m_entries.back().second;
}

void RenderCache::store(const Key& key, const QImage& image)
{
    // Any older entry for the key goes first, so a key occurs once and the new image counts as the
    // latest used.
    std::erase_if(m_entries, [&](const auto& e) { return e.first == key; });
    m_entries.emplace_back(key, image);
    // The capacity is at least 1, so the image just stored is never the one evicted.
    while (int(m_entries.size()) > m_capacity)
        m_entries.erase(m_entries.begin());
}

// Stands in for a page or picture without an image, so its place in the layout stays visible.
void paint_placeholder(QPainter* painter, const QRectF& rect)
{
    painter->save();
    QPen pen(QColor(150, 150, 150), 0.8);
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(QColor(238, 238, 238));
    painter->drawRect(rect);
    painter->restore();
}

PdfPageItem::PdfPageItem(std::shared_ptr<PdfDocument> document, int page_index, const QSizeF& size_pt,
                         std::shared_ptr<RenderCache> cache, QString path)
    : m_document(std::move(document)),
      m_page(page_index),
      m_size(std::max(1.0, size_pt.width()), std::max(1.0, size_pt.height())),
      m_cache(std::move(cache)),
      m_path(std::move(path))
{
}

QRectF PdfPageItem::boundingRect() const { return {QPointF(0, 0), m_size}; }

// Looks in the cache first and renders only on a miss, at the bucket's resolution rather than the
// painter's exact one; the image is then scaled into the item's rectangle. No exception derived
// from std::exception leaves the render, since Qt calls this while drawing a scene.
void PdfPageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double bucket = resolution_bucket(painter_resolution(painter));
    // The key holds the document's address, so it means something only while that document lives;
    // clear() empties the cache for this reason.
    const RenderCache::Key key{m_document.get(), m_page, bucket};
    QImage image = m_cache ? m_cache->find(key) : QImage();
    if (image.isNull() && m_document) {
        try {
            image = m_document->render_page_qimage(m_page, bucket);
        } catch (const std::exception& e) {
            log().warning(u"could not render page %1 of %2: %3"_s.arg(m_page).arg(
                redact_path(m_path), redact_text(QString::fromUtf8(e.what()))));
            image = QImage();
        }
        // Failed renders are not stored, so the next paint tries again.
        if (!image.isNull() && m_cache)
            m_cache->store(key, image);
    }
    if (image.isNull())
        paint_placeholder(painter, boundingRect());
    else
        draw_scaled(painter, boundingRect(), image);
}

ImageFileItem::ImageFileItem(QImage image, const QSizeF& size_pt)
    : m_image(std::move(image)), m_size(std::max(1.0, size_pt.width()), std::max(1.0, size_pt.height()))
{
}

QRectF ImageFileItem::boundingRect() const { return {QPointF(0, 0), m_size}; }

// The picture is already in memory at full size, so it is scaled at each paint without the render
// cache.
void ImageFileItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_image.isNull())
        paint_placeholder(painter, boundingRect());
    else
        draw_scaled(painter, boundingRect(), m_image);
}

} // namespace print_file_sources

namespace {

Logger& sources_log()
{
    static Logger& logger = get_logger(u"core.services.printing.print_file_sources"_s);
    return logger;
}

// One item, its bounds the scene's rectangle and declared print area.
std::shared_ptr<QGraphicsScene> one_item_scene(QGraphicsItem* item)
{
    auto scene = std::make_shared<PrintAreaScene>(item->boundingRect());
    // The scene takes ownership of the item and deletes it with itself.
    scene->addItem(item);
    return scene;
}

} // namespace

PrintFileSources::PrintFileSources(PDFPagesRegistry* pages, ImageFileRegistry* images)
    : m_pages(pages), m_images(images), m_cache(std::make_shared<print_file_sources::RenderCache>())
{
}

PrintFileSources::~PrintFileSources() { clear(); }

void PrintFileSources::record(const QString& key, const QString& path, int index)
{
    // A key recorded again keeps its first place in the order, while its path and index are
    // replaced.
    if (!m_records.contains(key))
        m_order.append(key);
    m_records.insert(key, {path, index});
}

// Replaces everything loaded before. A file that cannot be opened or identified is logged and
// skipped, and the others still load; the keys come back in the order of the paths, with a
// document's pages in page order.
QStringList PrintFileSources::load(const QStringList& paths)
{
    clear();
    QStringList keys;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const std::optional<FormatKind> kind = file_format_registry::kind_for(path);
        if (kind == FormatKind::DOCUMENT) {
            // A path listed twice is opened once and shares the document.
            std::shared_ptr<PdfDocument> document = m_documents.value(path);
            if (!document) {
                try {
                    document = open_pdf(path);
                } catch (const std::exception& e) {
                    sources_log().warning(u"print: could not open %1: %2"_s.arg(
                        redact_path(path), redact_text(QString::fromUtf8(e.what()))));
                    continue;
                }
                if (!document) {
                    sources_log().warning(u"print: could not open %1"_s.arg(redact_path(path)));
                    continue;
                }
                m_documents.insert(path, document);
            }
            PDFPagesRegistry* registry = m_pages;
            if (!registry) {
                sources_log().warning(u"print: no page identities for %1"_s.arg(redact_path(path)));
                continue;
            }
            const QString book = registry->get_pdf_book_id(path);
            for (int index = 0; index < document->page_count(); ++index) {
                // A document of three pages adds three keys, recorded with indexes 0, 1 and 2.
                const QString key = qh::printing::page_key(registry->get_pdf_page_id(path, index, book));
                record(key, path, index);
                keys.append(key);
            }
        } else if (kind == FormatKind::IMAGE) {
            if (!m_images) {
                sources_log().warning(u"print: no picture identities for %1"_s.arg(redact_path(path)));
                continue;
            }
            const QString key = qh::printing::image_key(m_images->get_image_file_id(path));
            // A picture has no pages; scene_for() does not read its index.
            record(key, path, 0);
            keys.append(key);
        } else {
            sources_log().info(u"print: %1 is not a printable file"_s.arg(redact_path(path)));
        }
    }
    return keys;
}

void PrintFileSources::clear()
{
    // The order matters: scenes hold items that share the documents, so they go before the
    // documents are closed. The cache goes too, because a later document could get the address of
    // an old one and match its keys.
    m_scenes.clear();
    m_cache->clear();
    for (const std::shared_ptr<PdfDocument>& document : std::as_const(m_documents)) {
        // A failing close must not keep the remaining documents open, nor escape through the
        // destructor, which calls this.
        try {
            document->close();
        } catch (const std::exception&) {
        }
    }
    m_documents.clear();
    m_records.clear();
    m_order.clear();
}

// An unknown key gives an empty path.
QString PrintFileSources::path_of(const QString& key) const { return m_records.value(key).path; }

// Returns the kept scene, or builds one from the record that load() made; the key's parsed kind
// decides between page and picture. Null for an unknown key or a source that cannot be read.
// Failures are not kept, so a later call tries again.
QGraphicsScene* PrintFileSources::scene_for(const QString& key)
{
    if (const auto it = m_scenes.constFind(key); it != m_scenes.constEnd())
        return it->get();
    const auto record = m_records.constFind(key);
    if (record == m_records.constEnd())
        return nullptr;
    qh::printing::SourceKey parsed;
    try {
        parsed = qh::printing::parse(key);
    } catch (const qh::printing::SourceKeyError&) {
        sources_log().warning(u"print: unreadable file source key"_s);
        return nullptr;
    }
    std::shared_ptr<QGraphicsScene> scene;
    if (parsed.kind == qh::printing::SourceKind::Page) {
        const std::shared_ptr<PdfDocument> document = m_documents.value(record->path);
        if (!document)
            return nullptr;
        scene = one_item_scene(new print_file_sources::PdfPageItem(
            document, record->index, document->page_point_size(record->index), m_cache, record->path));
    } else if (parsed.kind == qh::printing::SourceKind::Image) {
        // Pictures are read here and not in load(), so an unreadable one still has a key but gets
        // no scene.
        const QImage image = picture_reader::read(record->path).image;
        if (image.isNull()) {
            sources_log().warning(u"print: could not read %1"_s.arg(redact_path(record->path)));
            return nullptr;
        }
        scene = one_item_scene(new print_file_sources::ImageFileItem(image, print_file_sources::image_size_pt(image)));
    } else {
        return nullptr;
    }
    // The map's shared pointer keeps the scene alive behind the raw pointer returned.
    m_scenes.insert(key, scene);
    return scene.get();
}
