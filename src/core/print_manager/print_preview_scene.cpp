/*
 * Lays a print job out as graphics items in one scene, with the sheets stacked downwards. build()
 * drops the excluded keys, counts the sheets and calls add_sheet() for each index; that works out
 * the page, content box and cells, then has add_cell() turn each key into a source scene fitted to
 * its cell. The geometry is fixed at build time, while PreviewSourceItem draws the source scene
 * anew on each paint. Items made here carry a source key and a chrome flag as item data, so
 * screen-only items can be found without knowing their types. The queries read the item list or
 * m_sheets, so they answer for the last build.
 */
#include "core/print_manager/print_preview_scene.h"

#include "core/diagnostics/logger.h"
#include "core/engines/printing/handouts.h"
#include "core/engines/printing/paper.h"
#include "core/engines/printing/print_request.h"
#include "core/engines/printing/selection.h"
#include "core/services/printing/print_targets.h"

#include <QGraphicsRectItem>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <exception>

namespace printing = qh::printing;

namespace {

Logger& logger = get_logger(QStringLiteral("core.managers.print_manager.print_preview_scene"));

const QColor PAPER_FILL(255, 255, 255);
const QColor PAPER_EDGE(120, 120, 120);
const QColor GUIDE_LINE(170, 190, 220);
const QColor PLATE_FILL(238, 238, 238);
const QColor PLATE_EDGE(150, 150, 150);
const QColor CHECK_EDGE(60, 60, 60);
const QColor CHECK_MARK(30, 110, 30);

QPen guide_pen()
{
    QPen pen(GUIDE_LINE, 0.8, Qt::DashLine);
    // A cosmetic pen keeps its width in device pixels at any zoom; otherwise the guides would
    // thicken as the user zooms in.
    pen.setCosmetic(true);
    return pen;
}

// `keys` may be empty or several keys joined by commas, so the source key of a chrome item is not
// always one key that can be looked up.
void mark_chrome(QGraphicsItem* item, const QString& keys)
{
    item->setData(PrintPreviewScene::SOURCE_KEY_ROLE, keys);
    item->setData(PrintPreviewScene::CHROME_ROLE, true);
}

} // namespace

void paint_print_placeholder(QPainter* painter, const QRectF& area)
{
    painter->save();
    painter->setBrush(PLATE_FILL);
    painter->setPen(QPen(PLATE_EDGE, 0.8, Qt::DashLine));
    painter->drawRect(area);
    painter->restore();
}

// Without a cell the target doubles as the cell, which is both the bounding box and the clip. A
// null source is allowed and draws the plate. The source scene is not owned.
PreviewSourceItem::PreviewSourceItem(QGraphicsScene* source, const QRectF& source_rect, const QRectF& target,
                                     const std::optional<QRectF>& cell, const QString& key)
    : m_source(source), m_source_rect(source_rect), m_target(target), m_cell(cell.value_or(target))
{
    setData(PrintPreviewScene::SOURCE_KEY_ROLE, key);
    setData(PrintPreviewScene::CHROME_ROLE, false);
}

void PreviewSourceItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // A source scene deleted while laid out paints the plate, like one
    // that never resolved.
    if (!m_source || m_source_rect.isEmpty()) {
        paint_print_placeholder(painter, m_cell);
        return;
    }
    painter->save();
    // Intersecting keeps a clip the caller has already set. A target larger than the cell is cut
    // at the cell's edge instead of running into its neighbours or outside boundingRect().
    painter->setClipRect(m_cell, Qt::IntersectClip);
    // The fit already kept the aspect ratio.
    m_source->render(painter, m_target, m_source_rect, Qt::IgnoreAspectRatio);
    painter->restore();
}

PageCheck::PageCheck(const QString& source_key, bool checked) : m_key(source_key), m_checked(checked)
{
    // Only the position follows the view's transform; the box itself is drawn in device pixels.
    setFlag(ItemIgnoresTransformations, true);
    setAcceptedMouseButtons(Qt::NoButton);
    setData(PrintPreviewScene::SOURCE_KEY_ROLE, source_key);
    setData(PrintPreviewScene::CHROME_ROLE, true);
}

void PageCheck::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(CHECK_EDGE, 1.2));
    painter->setBrush(QColor(255, 255, 255, 235));
    painter->drawRoundedRect(boundingRect(), 3.0, 3.0);
    if (m_checked) {
        QPen tick(CHECK_MARK, 2.2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter->setPen(tick);
        painter->setBrush(Qt::NoBrush);
        // The tick is given in fractions of the box: with 18 px it runs from (3.96, 9.36) down to
        // (7.56, 13.32) and up to (14.4, 5.04).
        const double s = CHECK_PX;
        QPainterPath mark(QPointF(0.22 * s, 0.52 * s));
        mark.lineTo(0.42 * s, 0.74 * s);
        mark.lineTo(0.80 * s, 0.28 * s);
        painter->drawPath(mark);
    }
    painter->restore();
}

PrintPreviewScene::PrintPreviewScene(QObject* parent) : QGraphicsScene(parent) {}

// Takes effect at the next build(); items already laid out keep the rectangle they were given.
void PrintPreviewScene::set_source_rect(SourceRect source_rect) { m_source_rect_of = std::move(source_rect); }

QList<PreviewSheet> PrintPreviewScene::build(const printing::PrintRequest& request, const QStringList& keys,
                                             const SourceSceneResolver& resolver)
{
    // clear() deletes the items, so pointers taken earlier from source_items(), checks() or
    // chrome_items() dangle after this. The source scenes are not touched.
    clear();
    m_sheets.clear();
    m_resolver = resolver;
    m_all_keys = keys;

    const QStringList laid = printing::included(keys, request.excluded);
    const printing::Layout& layout = request.layout;
    // add_sheet() dereferences the same lookup unchecked, so an unknown paper has to stop here.
    // The keys are stored by now, and all_keys() still answers for the refused job.
    if (!printing::paper_named(layout.paper)) {
        logger.warning(QStringLiteral("preview: unknown paper '%1'; nothing to lay out").arg(layout.paper));
        return m_sheets;
    }
    const int count = printing::sheet_count(int(laid.size()), request.per_sheet);
    for (int i = 0; i < count; ++i)
        add_sheet(request, laid, i);
    // Qt's automatic scene rectangle only grows. Setting it lets the scrollable area shrink when a
    // shorter job follows a longer one.
    if (!m_sheets.isEmpty())
        setSceneRect(itemsBoundingRect());
    return m_sheets;
}

void PrintPreviewScene::add_sheet(const printing::PrintRequest& request, const QStringList& keys, int index)
{
    const printing::Layout& layout = request.layout;
    const QRectF paper = printing::sheet_rect(*printing::paper_named(layout.paper), layout.orientation);
    // Sheets share one x and are told apart by y: with paper 842 points high and the gap of 28,
    // index 2 starts at 2 * 870 = 1740.
    const QRectF page = paper.translated(0.0, index * (paper.height() + SHEET_GAP));
    const QRectF content = printing::sheet_content_rect(page, layout.margins, index);

    PreviewSheet sheet;
    sheet.index = index;
    sheet.page = page;
    // Margins that leave no room still give a sheet with its paper drawn, but no keys are placed
    // on it. empty_sheets() reports it, and sheet_of() cannot find the keys that would have been
    // there.
    if (content.isEmpty()) {
        m_sheets.append(sheet);
        auto* paper_item = addRect(page, QPen(PAPER_EDGE, 1.0), PAPER_FILL);
        paper_item->setZValue(-100);
        mark_chrome(paper_item, {});
        return;
    }
    sheet.content = content;
    sheet.cells = printing::cells(content, request.per_sheet, request.gutter);
    // Five keys at four per sheet give keys 0 to 3 to index 0 and key 4 to index 1; mid() cuts the
    // last slice short.
    sheet.sources = keys.mid(index * request.per_sheet, request.per_sheet);
    m_sheets.append(sheet);

    auto* paper_item = addRect(page, QPen(PAPER_EDGE, 1.0), PAPER_FILL);
    // Stacking is paper at -100, guides at -99, sources at 0 and tick boxes at 50, so a source
    // never hides its own tick box.
    paper_item->setZValue(-100);
    mark_chrome(paper_item, sheet.sources.join(QLatin1Char(',')));
    auto* margin = addRect(content, guide_pen(), Qt::NoBrush);
    margin->setZValue(-99);
    mark_chrome(margin, {});

    // The last sheet may have more cells than keys; the cells left over get no guide, source or
    // tick box.
    for (int c = 0; c < sheet.cells.size() && c < sheet.sources.size(); ++c) {
        const QRectF& cell = sheet.cells.at(c);
        if (request.per_sheet > 1) {
            auto* guide = addRect(cell, guide_pen(), Qt::NoBrush);
            guide->setZValue(-99);
            mark_chrome(guide, {});
        }
        add_cell(request, cell, sheet.sources.at(c));
        // Excluded keys were dropped before layout, so a key that gets here is printing and its
        // box starts ticked.
        auto* check = new PageCheck(sheet.sources.at(c));
        check->setZValue(50);
        check->setPos(cell.topLeft() + QPointF(CHECK_INSET, CHECK_INSET));
        addItem(check);
    }
}

void PrintPreviewScene::add_cell(const printing::PrintRequest& request, const QRectF& cell, const QString& key)
{
    // With no resolver the cell keeps its guide and tick box but gets no source item, not even a
    // plate.
    if (!m_resolver)
        return;
    QGraphicsScene* source = nullptr;
    try {
        source = m_resolver(key);
    } catch (const std::exception&) {
        logger.warning(QStringLiteral("preview: could not resolve a source scene"));
        // A failing source costs only its own cell: it falls through to the plate and the rest of
        // the sheet is still laid out.
        source = nullptr;
    }
    const QRectF source_rect = source
        ? (m_source_rect_of ? m_source_rect_of(source) : print_targets::source_rect(source, nullptr))
        : QRectF();
    PreviewSourceItem* item = nullptr;
    if (!source || source_rect.isEmpty()) {
        // The null source makes paint() draw the plate over the whole cell. The item still carries
        // its key.
        item = new PreviewSourceItem(nullptr, cell, cell, cell, key);
    } else {
        const printing::Layout& layout = request.layout;
        const QRectF target =
            printing::fit_transform(source_rect, cell, layout.scale_mode, layout.scale_percent).mapRect(source_rect);
        item = new PreviewSourceItem(source, source_rect, target, cell, key);
    }
    item->setZValue(0);
    addItem(item);
}

QList<PreviewSourceItem*> PrintPreviewScene::source_items(const std::optional<PreviewSheet>& sheet) const
{
    QList<PreviewSourceItem*> out;
    // items() answers in descending stacking order; the build order is wanted.
    const QList<QGraphicsItem*> all = items(Qt::AscendingOrder);
    for (QGraphicsItem* item : all) {
        auto* source = dynamic_cast<PreviewSourceItem*>(item);
        if (!source)
            continue;
        // Matching is by position, not by key. The gap between sheets keeps a cell from touching a
        // neighbouring page.
        if (sheet && !source->cell().intersects(sheet->page))
            continue;
        out.append(source);
    }
    return out;
}

// Several keys may resolve to the same scene, which is listed once, at its first place in build
// order. Scenes deleted since the build read as null and are skipped.
QList<QGraphicsScene*> PrintPreviewScene::source_scenes() const
{
    QList<QGraphicsScene*> out;
    QSet<QGraphicsScene*> seen;
    for (PreviewSourceItem* item : source_items()) {
        QGraphicsScene* source = item->source();
        if (source && !seen.contains(source)) {
            seen.insert(source);
            out.append(source);
        }
    }
    return out;
}

QList<QGraphicsItem*> PrintPreviewScene::chrome_items() const
{
    QList<QGraphicsItem*> out;
    for (QGraphicsItem* item : items(Qt::AscendingOrder))
        if (item->data(CHROME_ROLE).toBool())
            out.append(item);
    return out;
}

QList<PageCheck*> PrintPreviewScene::checks() const
{
    QList<PageCheck*> out;
    for (QGraphicsItem* item : items(Qt::AscendingOrder))
        if (auto* check = dynamic_cast<PageCheck*>(item))
            out.append(check);
    return out;
}

// An item that ignores transformations still reports its bounds as if unscaled: at 2x zoom the box
// covers 9 scene points on screen, while this tests 18.
std::optional<QString> PrintPreviewScene::check_at(const QPointF& scene_point) const
{
    for (PageCheck* check : checks())
        if (check->sceneBoundingRect().contains(scene_point))
            return check->source_key();
    return std::nullopt;
}

// A key placed more than once is answered with its first sheet.
std::optional<PreviewSheet> PrintPreviewScene::sheet_of(const QString& key) const
{
    for (const PreviewSheet& sheet : m_sheets)
        if (sheet.sources.contains(key))
            return sheet;
    return std::nullopt;
}

std::optional<QRectF> PrintPreviewScene::cell_of(const QString& key) const
{
    const std::optional<PreviewSheet> sheet = sheet_of(key);
    if (!sheet)
        return std::nullopt;
    // Cells and sources run in parallel, so the key's place in one list is its place in the other.
    const qsizetype at = sheet->sources.indexOf(key);
    if (at < 0 || at >= sheet->cells.size())
        return std::nullopt;
    return sheet->cells.at(at);
}

QList<PreviewSheet> PrintPreviewScene::empty_sheets() const
{
    QList<PreviewSheet> out;
    for (const PreviewSheet& sheet : m_sheets)
        if (sheet.is_empty())
            out.append(sheet);
    return out;
}
