/*
 * Turns canvas items into export records in one pass, in list order, while growing the union of
 * their rectangles. Each item is tried as a page or video, then as reader text, SVG and flagged
 * highlight, and ends as a plain picture if nothing matched. Pages and videos pull in their own
 * highlight children, so such a child is skipped when it is also in the list. Painting is left to
 * the caller's function; without one, records still appear but may lack a picture.
 */
#include "core/clipboard/scene_serializer.h"

#include "core/canvas/canvas_object_item.h"

#include <QSet>

namespace scene_serializer {

using clipboard_export::Blend;
using clipboard_export::ExportKind;
using clipboard_export::ExportRecord;

namespace {

CanvasObjectItem* canvas_object(const QGraphicsItem* item)
{
    if (!item)
        return nullptr;
    // The cast only serves to get a mutable object from a const item. An item that is no graphics
    // object gives null, which qobject_cast passes on.
    return qobject_cast<CanvasObjectItem*>(const_cast<QGraphicsItem*>(item)->toGraphicsObject());
}

QString fill_colour(const CanvasObjectItem* item)
{
    QColor colour = item ? item->custom_brush_color().value_or(item->brush().color()) : QColor();
    // A default brush has a valid black colour but the style NoBrush, so validity alone would turn
    // an unfilled highlight black instead of yellow. A custom colour counts whatever the brush
    // style is.
    if (!colour.isValid() || (item && item->brush().style() == Qt::NoBrush && !item->custom_brush_color()))
        colour = QColor(Qt::yellow);
    return colour.name(QColor::HexRgb);
}

void set_picture(ExportRecord& r, const QImage& picture, bool with_opacity)
{
    // On a null picture or a failed encoding the record stays untouched: its kind is not changed
    // to Image and `opaque` stays unset.
    if (picture.isNull())
        return;
    const QString data = clipboard_export::png_base64(picture);
    if (data.isEmpty())
        return;
    r.kind = ExportKind::Image;
    r.image_data = data;
    if (with_opacity)
        r.opaque = clipboard_export::is_pixmap_opaque(picture);
}

void append_highlights_of(const CanvasObjectItem* page, bool opaque, SceneObjects& out)
{
    for (QGraphicsItem* child : page->childItems()) {
        if (!child->isVisible() || !is_highlight_item(child))
            continue;
        const QRectF rect = content_rect_in_scene(child);
        if (rect.isEmpty())
            continue;
        out.united = out.united.isNull() ? rect : out.united.united(rect);
        ExportRecord h;
        h.kind = ExportKind::Highlight;
        h.geometry = rect;
        h.color = fill_colour(canvas_object(child));
        h.on_top = opaque;
        h.blend = opaque ? Blend::Multiply : Blend::Normal;
        out.records.append(h);
    }
}

} // namespace

bool is_highlight_item(const QGraphicsItem* item)
{
    const CanvasObjectItem* c = canvas_object(item);
    if (!c)
        return false;
    return c->is_highlight() || c->element_name().contains(QLatin1String("highlight"), Qt::CaseInsensitive) ||
        c->container_element_name().contains(QLatin1String("highlight"), Qt::CaseInsensitive);
}

QRectF content_rect_in_scene(const QGraphicsItem* item)
{
    if (!item)
        return {};
    if (const CanvasObjectItem* c = canvas_object(item)) {
        // An empty own rectangle falls through to the item's scene bounds, as for items of other
        // types.
        const QRectF own = c->bounding_rect();
        if (!own.isEmpty())
            return c->mapRectToScene(own);
    }
    return item->sceneBoundingRect();
}

SceneObjects build_scene_objects(const QList<QGraphicsItem*>& items, const QGraphicsItem* leave_out,
                                 const Renderer& renderer)
{
    SceneObjects out;
    // Lets the loop ask quickly whether a highlight's parent is being exported too.
    const QSet<const QGraphicsItem*> given(items.begin(), items.end());
    const auto render = [&](QGraphicsItem* item) { return renderer ? renderer({item}, {}) : QImage(); };
    for (QGraphicsItem* item : items) {
        if (!item || item == leave_out || !item->isVisible())
            continue;
        const QRectF rect = content_rect_in_scene(item);
        if (rect.isEmpty())
            continue;
        CanvasObjectItem* c = canvas_object(item);
        const CanvasObjectItem* parent = canvas_object(item->parentItem());
        // Exported with its page or video below.
        if (is_highlight_item(item) && parent && given.contains(item->parentItem()) &&
            (parent->is_pdf_page() || parent->is_video()))
            continue;
        out.united = out.united.isNull() ? rect : out.united.united(rect);
        ExportRecord r;
        r.element_name = c ? c->element_name() : QStringLiteral("Unknown");
        r.geometry = rect;
        if (c && (c->is_pdf_page() || c->is_video())) {
            QImage picture = c->original_picture();
            if (picture.isNull())
                picture = render(item);
            set_picture(r, picture, true);
            out.records.append(r);
            // Appended after the page's own record. A page without a picture has no opacity value
            // and counts as transparent, so its highlights get the normal blend.
            append_highlights_of(c, r.opaque.value_or(false), out);
            continue;
        }
        if (c) {
            // A transcript travels as its picture and its text.
            if (std::optional<QString> html = c->reader_html()) {
                const QImage picture = render(item);
                set_picture(r, picture, true);
                // Must follow set_picture, which sets the kind to Image. The text is exported even
                // when the picture is missing.
                r.kind = ExportKind::Transcript;
                r.text_html = *html;
                out.records.append(r);
                continue;
            }
            if (const QByteArray svg = c->property("svg_data").toByteArray(); !svg.isEmpty()) {
                r.kind = ExportKind::Svg;
                r.svg_data = QString::fromUtf8(svg);
                out.records.append(r);
                continue;
            }
        }
        // Only the flag counts here; an item that is a highlight by name alone goes on to be
        // exported as a picture.
        if (c && c->is_highlight()) {
            r.kind = ExportKind::Highlight;
            r.color = fill_colour(c);
            out.records.append(r);
            continue;
        }
        set_picture(r, render(item), false);
        out.records.append(r);
    }
    return out;
}

} // namespace scene_serializer
