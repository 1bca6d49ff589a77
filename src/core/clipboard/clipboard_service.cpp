/*
 * Carries canvas objects to the clipboard and back. Copies gather items, sort them by stacking and
 * hand them to a short-lived ClipboardManager together with a renderer that paints them through
 * the view. Pastes read one content record and branch on its kind; native objects, pictures and
 * drawings are all turned into records that end in place(), while file paths leave through a
 * signal of the view. place() builds the items, puts them on the scene and registers them with the
 * case document or, failing that, with the undo manager.
 */
#include "core/clipboard/clipboard_service.h"
#include "core/kinds/object_kind.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/stored_metadata.h"
#include "core/clipboard/providers/base_provider.h"
#include "core/diagnostics/logger.h"
#include "core/document/case_document.h"
#include "core/engines/clipboard/export_record.h"
#include "core/engines/clipboard/office_copies.h"
#include "core/engines/clipboard/paste_placement.h"
#include "core/image_tools/stroke_commands.h"
#include "core/managers/matrix.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/services/import/selectable_svg_item.h"
#include "core/services/import/svg_check.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/add_item_command.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.clipboard.clipboard_service"));

using clipboard_content::ContentKind;
using clipboard_content::OfficePart;

// Wraps a bare picture as a record, so that it is pasted by the same path as a native object. One
// pixel becomes one scene unit: a 640 by 480 image gets a geometry of 640 by 480. The origin is
// 0,0, so the shift given to place() becomes the item's position itself.
QVariantMap picture_record(const QImage& image)
{
    return {{QStringLiteral("type"), kinds::stored_type(kinds::ObjectKind::Image)},
            {QStringLiteral("image_data"), clipboard_export::png_base64(image)},
            {QStringLiteral("geometry"),
             QVariantMap{{QStringLiteral("x"), 0.0},
                         {QStringLiteral("y"), 0.0},
                         {QStringLiteral("w"), double(image.width())},
                         {QStringLiteral("h"), double(image.height())}}}};
}

// The stroke a native record carried; the factory rebuilds outline and
// colours, the stroke is restyled through the same setters as the menu's.
void apply_stroke(CanvasObjectItem& item, const QVariantMap& record)
{
    if (const QVariant width = record.value(QStringLiteral("pen_width")); width.isValid()) {
        // The range is tested before rounding: 2.6 is set as 3, but 0.6 is dropped although it
        // would round to 1. Text that is no number converts to 0 and is dropped too; the item then
        // keeps the width the factory gave it.
        const double px = width.toDouble();
        if (std::isfinite(px) && px >= 1 && px <= 1000)
            stroke_commands::set_item_pen_width(item, int(std::lround(px)));
    }
    if (record.contains(QStringLiteral("pen_style")))
        if (const auto style = stored_metadata::pen_style_from_stored(record.value(QStringLiteral("pen_style"))))
            stroke_commands::set_item_pen_style(item, *style);
}

QList<QGraphicsItem*> in_stacking_order(QList<QGraphicsItem*> items)
{
    // Selection order is not stacking order. The sort is stable, so items with equal z values keep
    // the order they came in: z values 1, 0, 1 become 0, 1, 1 with the two ones unswapped.
    std::stable_sort(items.begin(), items.end(),
                     [](const QGraphicsItem* a, const QGraphicsItem* b) { return a->zValue() < b->zValue(); });
    return items;
}

// Paints the items with nothing left out, unlike alone_renderer_of. The view is held by a QPointer
// because the function may be kept longer than the view lives; a null image is returned once it is
// gone.
scene_serializer::Renderer renderer_of(GlobalStageCanvas* view)
{
    QPointer<GlobalStageCanvas> guarded(view);
    return [guarded](const QList<QGraphicsItem*>& items, const QRectF& area) {
        return guarded ? guarded->render_to_image(items, nullptr, area) : QImage();
    };
}

// Each item alone: the canvas objects standing on it are left out (its own
// parts, a video's frame, a transcript's text, are painted).
void add_object_descendants(const QGraphicsItem* item, QList<QGraphicsItem*>& out)
{
    // The walk stops at each canvas object it finds and does not list that object's own children.
    // Other children are searched further down, so an object nested inside a plain part is still
    // found.
    for (QGraphicsItem* child : item->childItems()) {
        if (qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()))
            out.append(child);
        else
            add_object_descendants(child, out);
    }
}

scene_serializer::Renderer alone_renderer_of(GlobalStageCanvas* view)
{
    QPointer<GlobalStageCanvas> guarded(view);
    return [guarded](const QList<QGraphicsItem*>& items, const QRectF& area) {
        if (!guarded)
            return QImage();
        // Collected anew at each call, for the items being painted at that moment, so a copy of
        // several objects gets the right list for each picture.
        QList<QGraphicsItem*> left_out;
        for (const QGraphicsItem* item : items)
            add_object_descendants(item, left_out);
        return guarded->render_to_image(items, &left_out, area);
    };
}

// In scene coordinates, so it follows the current scroll and zoom. The view must not be null.
QPointF viewport_centre(const GlobalStageCanvas* view) { return view->mapToScene(view->viewport()->rect().center()); }

} // namespace

ClipboardService::PasteMode ClipboardService::paste_mode_from_string(const QString& mode)
{
    return mode == QLatin1String("pixels") ? PasteMode::Pixels : PasteMode::Native;
}

ClipboardService::ClipboardService(const ClipboardServiceParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

QRectF ClipboardService::canvas_rect(const GlobalStageCanvas* view)
{
    if (!view)
        return {};
    // Never the scene's rectangle first: it grows with panning and focus.
    if (const QRectF page = view->canvas_rect(); page.isValid() && !page.isEmpty())
        return page;
    return view->scene() ? view->scene()->sceneRect() : QRectF();
}

bool ClipboardService::copy_selection(GlobalStageCanvas* view)
{
    if (!view || !m_parts.provider || !m_parts.selection)
        return false;
    // A page copies as its picture alone; the marks on it travel only when
    // they are selected too, each as a free object where it stood.
    QList<QGraphicsItem*> items;
    // Null entries are skipped, since the sort reads the z value of every item in the list.
    for (CanvasObjectItem* item : m_parts.selection->get_selected_items())
        if (item)
            items.append(item);
    if (items.isEmpty())
        return false;
    return ClipboardManager(*m_parts.provider)
        .copy_items(in_stacking_order(items), canvas_rect(view), nullptr, alone_renderer_of(view));
}

bool ClipboardService::special_copy(GlobalStageCanvas* view, SpecialCopy kind)
{
    if (!view || !view->scene() || !m_parts.provider)
        return false;
    // The page's own item is kept out of the item list and handed over separately as the one to
    // leave out.
    QGraphicsItem* background = view->canvas_item();
    QList<QGraphicsItem*> items;
    if (m_parts.selection)
        for (CanvasObjectItem* item : m_parts.selection->get_selected_items())
            if (item && item != background)
                items.append(item);
    // Must be read before the loop below fills the list. A selection of the page item alone also
    // counts as empty here, because that item was skipped, and so leads to a whole-slide copy.
    const bool whole_slide = items.isEmpty();
    // Only visible top-level canvas objects are taken; an object standing on another is not listed
    // a second time. Helper items of the scene that are no canvas objects fail the cast.
    if (whole_slide)
        for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
            if (item != background && item->isVisible() && !item->parentItem() &&
                qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()))
                items.append(item);
    // A standard exception from building the copy ends here as a logged error and a false result,
    // so it does not reach the caller.
    try {
        return ClipboardManager(*m_parts.provider)
            .special_copy(kind, in_stacking_order(items), canvas_rect(view), background, renderer_of(view),
                          whole_slide);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("ClipboardService: Error in special_copy (%1): %2")
                         .arg(special_copy_name(kind), QString::fromUtf8(e.what())));
        return false;
    }
}

bool ClipboardService::copy_test_payload(const QString& kind)
{
    if (!m_parts.provider)
        return false;
    // Needs no view or selection; the clipboard's content is replaced by a payload built for the
    // given kind.
    m_parts.provider->set_mime_data(office_copies::CopyToPowerPointService::build_mime(
        office_copies::test_payload(kind), office_copies::TEST_PAYLOAD_WIDTH, office_copies::TEST_PAYLOAD_HEIGHT));
    return true;
}

QList<CanvasObjectItem*> ClipboardService::paste_items(GlobalStageCanvas* view, PasteMode mode)
{
    if (!view || !view->scene() || !m_parts.provider)
        return {};
    const std::optional<clipboard_content::ClipboardContent> content =
        ClipboardManager(*m_parts.provider).get_clipboard_content();
    if (!content)
        return {};
    const QPointF centre = viewport_centre(view);
    ContentKind kind = content->kind;
    // An office object is pasted as the part that came with it: drawing, HTML or, for every other
    // part, picture. After this the switch sees one of the ordinary kinds.
    if (kind == ContentKind::PowerPointObject)
        kind = content->part == OfficePart::Svg ? ContentKind::Svg
            : content->part == OfficePart::Html ? ContentKind::Html
                                                : ContentKind::Image;
    switch (kind) {
    case ContentKind::NativeObjects: {
        QRectF source;
        // The frame around all records, from which one common shift is worked out, so the objects
        // keep their distances to each other. Records at 0,0 sized 100 by 50 and at 150,20 sized
        // 50 by 50 give a frame of 200 by 70.
        for (const QVariantMap& record : content->objects)
            source = source.isNull() ? paste_placement::record_geometry(record)
                                     : source.united(paste_placement::record_geometry(record));
        const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
        return place(view, content->objects, paste_placement::native_shift(source, visible, canvas_rect(view)),
                     content->own_copy ? NamedFiles::AsCopied : NamedFiles::InsideOpenCase);
    }
    case ContentKind::FilePaths:
        // Exactly as files dropped on empty canvas: the intake copies them in.
        for (qsizetype i = 0; i < content->paths.size(); ++i)
            emit view->path_dropped(content->paths[i], centre + QPointF(20.0 * double(i), 20.0 * double(i)));
        return {};
    case ContentKind::Image:
        return paste_picture(view, content->image, centre);
    case ContentKind::Svg:
        return paste_svg(view, content->svg, mode, centre);
    case ContentKind::Html: {
        const clipboard_content::HtmlPicture picture = clipboard_content::html_picture(content->html);
        return paste_picture(view, picture.image, centre);
    }
    case ContentKind::PowerPointObject:
    case ContentKind::Text:
        break;
    }
    return {};
}

QList<CanvasObjectItem*> ClipboardService::paste_picture(GlobalStageCanvas* view, const QImage& image,
                                                         const QPointF& centre)
{
    // Also the way out for HTML that yielded no picture.
    if (image.isNull())
        return {};
    return place(view, {picture_record(image)}, paste_placement::centred_top_left(centre, QSizeF(image.size())));
}

QList<CanvasObjectItem*> ClipboardService::paste_svg(GlobalStageCanvas* view, const QByteArray& svg, PasteMode mode,
                                                     const QPointF& centre)
{
    // Checked like a dropped file before anything draws it.
    const svg_check::Result checked = svg_check::check(svg);
    if (checked.problem != svg_check::Problem::None) {
        logger.info(QStringLiteral("pasted SVG refused"));
        return {};
    }
    // Reads the bytes the check returned, not the ones from the clipboard; the record below stores
    // the same bytes.
    QSvgRenderer renderer(checked.bytes);
    if (!renderer.isValid())
        return {};
    QSize size = renderer.defaultSize();
    // Each side falls back on its own: a drawing of 0 by 50 becomes 200 by 50.
    if (size.width() <= 0)
        size.setWidth(200);
    if (size.height() <= 0)
        size.setHeight(200);
    if (mode == PasteMode::Pixels) {
        const QSize raster = paste_placement::clamp_raster_size(size.width(), size.height());
        QImage image(raster, QImage::Format_ARGB32_Premultiplied);
        // QImage reports a failed allocation as a null image, on which no painter could start.
        if (image.isNull()) {
            logger.info(QStringLiteral("ClipboardService: SVG rasterization failed: cannot allocate %1x%2 image")
                            .arg(raster.width())
                            .arg(raster.height()));
            return {};
        }
        // A new QImage holds uninitialised memory, which would show through wherever the drawing
        // paints nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(raster)));
        // Ended first, so that no painter is still active on the image when it is encoded.
        painter.end();
        return paste_picture(view, image, centre);
    }
    // At its own size, but no larger than a drawing takes from its file.
    QSizeF side(size);
    constexpr double most = SelectableSvgItem::MAX_DEFAULT_SIDE;
    // Both sides shrink by one factor: a drawing twice the limit wide and exactly the limit high
    // ends at the limit by half the limit.
    if (side.width() > most || side.height() > most)
        side.scale(most, most, Qt::KeepAspectRatio);
    const QVariantMap record{{QStringLiteral("type"), QStringLiteral("SVG")},
                             {QStringLiteral("svg_data"), QString::fromUtf8(checked.bytes)},
                             {QStringLiteral("geometry"),
                              QVariantMap{{QStringLiteral("x"), 0.0},
                                          {QStringLiteral("y"), 0.0},
                                          {QStringLiteral("w"), side.width()},
                                          {QStringLiteral("h"), side.height()}}}};
    return place(view, {record}, paste_placement::centred_top_left(centre, side));
}

// Builds, adds and registers the records' items. A record the factory cannot build is passed over
// and the rest still land, so the result may be shorter than the input.
QList<CanvasObjectItem*> ClipboardService::place(GlobalStageCanvas* view, const QList<QVariantMap>& records,
                                                 const QPointF& shift, NamedFiles files)
{
    QList<CanvasObjectItem*> added;
    QList<QGraphicsObject*> placed;
    QStringList ids;
    QList<ObjectEdit> edits;
    for (const QVariantMap& record : records) {
        PastedObject pasted = CanvasObjectFactory::create_from_metadata(record, nullptr, files, m_parts.registry);
        if (!pasted)
            continue;
        // Ownership passes from the holder to the scene with the addItem call that follows.
        CanvasObjectItem* item = pasted.release();
        view->scene()->addItem(item);
        // A record at 30,40 with a shift of 20,20 lands at 50,60. Position and stroke are set
        // before the edit is taken below, since the edit is read from the item as it then stands.
        item->setPos(paste_placement::record_geometry(record).topLeft() + shift);
        apply_stroke(*item, record);
        // Where it lands, with its outline, as the end of a drag stores it.
        if (std::optional<ObjectEdit> edit = Matrix::stage_edit_of(*item))
            edits.append(std::move(*edit));
        ids.append(item->object_id());
        placed.append(item);
        added.append(item);
    }
    if (placed.isEmpty())
        return {};
    // One undo step of the pasted objects' records takes the whole paste
    // back; they are selected, as every placed object is.
    CaseDocument* document = m_parts.document ? m_parts.document() : nullptr;
    // When the document does not adopt the objects, control falls through to the path used without
    // one.
    if (document && document->adopt_added(ids, edits, qh::tr("Paste"))) {
        if (SelectionManager* selection = m_parts.selection) {
            for (CanvasObjectItem* item : std::as_const(added))
                selection->select_item(item, item == added.first());
            selection->notify_selection();
        }
        return added;
    }
    // Without a case document the items store what they show themselves.
    for (CanvasObjectItem* item : std::as_const(added)) {
        CoordinateEngine::commit_pdf_child(*item);
        item->persist_geometry();
    }
    // With no undo manager the objects stay on the scene, but this path records no step for them.
    if (m_parts.undo)
        m_parts.undo->push(new AddItemCommand(placed, view->scene(), m_parts.selection, qh::tr("Paste")));
    return added;
}
