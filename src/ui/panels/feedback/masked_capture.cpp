/*
 * Builds a picture of the program's windows in which sensitive regions are cut from the drawing
 * area before rendering and then filled with labelled boxes. capture() handles one window: three
 * collectors search its children for canvas items, panels and surfaces to hide, an optional
 * callback adds more, and the sum is subtracted from the clip given to the renderer. capture_all()
 * does this for each window listed by app_windows() and joins the results on one backdrop. Regions
 * are in the coordinates of the window being captured, and they must be gathered first because the
 * clip is made from them.
 */
#include "ui/panels/feedback/masked_capture.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/engines/feedback/content_mask.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/object_kinds.h"
#include "core/registries/panel_spec.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>

#include <exception>

namespace masked_capture {
namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("ui.panels.feedback.capture"));
    return instance;
}

// The stored type: an item's element name doubles as the name the user gave
// it ("privileged memo.png"), so it is only the fallback.
std::optional<QString> item_type(const QGraphicsItem* item)
{
    const auto* object = dynamic_cast<const CanvasObjectItem*>(item);
    if (!object)
        return std::nullopt;
    // The type stored on the node comes first. A missing matrix, an empty object id, an unknown
    // node or a node without a type all fall through to the item's own type below.
    if (MatrixSlideObjects* matrix = MatrixSlideObjects::of(object); matrix && !object->object_id().isEmpty())
        if (const NodePtr node = matrix->get_node(object->object_id()))
            if (auto stored = type_of(node.get()))
                return stored;
    return type_of(object);
}

// Visible inside the window: shown with all its parents up to it.
bool shown_in(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->isVisible())
            return false;
        if (w == window)
            return true;
    }
    // The parent chain ended without meeting the window, so the widget lies outside it. Callers
    // rely on this check before rect_in(), because mapTo() needs the window to be an ancestor.
    return false;
}

QRect rect_in(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

QString shown_label(const QString& label)
{
    // The table holds source strings and the translation is looked up at each call, so the labels
    // are not frozen in the language of the first capture.
    static const QHash<QString, const char*> placeholders = {
        {QStringLiteral("Document"), QT_TRANSLATE_NOOP("QuillHarbor", "Document")},
        {QStringLiteral("Image"), QT_TRANSLATE_NOOP("QuillHarbor", "Image")},
        {QStringLiteral("Video"), QT_TRANSLATE_NOOP("QuillHarbor", "Video")},
        {QStringLiteral("Transcript"), QT_TRANSLATE_NOOP("QuillHarbor", "Transcript")},
        {QStringLiteral("Map"), QT_TRANSLATE_NOOP("QuillHarbor", "Map")},
        {QStringLiteral("Timeline"), QT_TRANSLATE_NOOP("QuillHarbor", "Timeline")},
        {QStringLiteral("Content"), QT_TRANSLATE_NOOP("QuillHarbor", "Content")},
    };
    // Region labels are of mixed kinds, so they are tried in order: placeholder, panel id, surface
    // id. Text that matches none, such as a label from the case-text callback, is drawn as it
    // stands.
    if (const auto it = placeholders.constFind(label); it != placeholders.cend())
        return qh::tr(*it);
    if (panel_spec(label))
        return panel_title(label);
    if (surfaces::surface(label))
        return surfaces::title(label);
    return label;
}

} // namespace

bool should_mask(const QGraphicsItem* item) { return feedback::should_mask_type(item_type(item)); }

QString label_for(const QGraphicsItem* item) { return feedback::placeholder_label(item_type(item)); }

QList<MaskedRegion> masked_regions(QWidget* window)
{
    QList<MaskedRegion> regions;
    if (!window)
        return regions;
    for (QGraphicsView* view : window->findChildren<QGraphicsView*>()) {
        if (!view->scene() || !shown_in(view->viewport(), window))
            continue;
        // Item outlines come out of mapFromScene() in viewport coordinates, and this offset moves
        // them into the window's. With the viewport at (200, 50), an outline corner at (10, 20)
        // becomes (210, 70).
        const QPoint at = view->viewport()->mapTo(window, QPoint(0, 0));
        const QRect port = view->viewport()->rect();
        for (QGraphicsItem* item : view->scene()->items()) {
            if (!item->isVisible() || !should_mask(item))
                continue;
            // The item's own outline: a rotated object gives a rotated box.
            const QPolygon outline = view->mapFromScene(item->mapToScene(item->boundingRect()));
            // Items scrolled out of sight need no hole. The test runs before the translation
            // because port is also in viewport coordinates.
            if (!outline.boundingRect().intersects(port))
                continue;
            regions.append({outline.translated(at), label_for(item)});
        }
    }
    return regions;
}

QList<MaskedRegion> panel_regions(QWidget* window)
{
    QList<MaskedRegion> regions;
    if (!window)
        return regions;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString id = widget->property(PANEL_ID_PROPERTY).toString();
        if (id.isEmpty())
            continue;
        const PanelSpec* spec = panel_spec(id);
        // Masking is the default for a registered panel: it is left visible when its spec says
        // screenshot_safe. An id with no spec adds no region here.
        if (!spec || spec->screenshot_safe || widget->width() <= 0 || widget->height() <= 0 ||
            !shown_in(widget, window))
            continue;
        regions.append({QPolygon(rect_in(widget, window)), id});
    }
    return regions;
}

QList<MaskedRegion> surface_regions(QWidget* window)
{
    QList<MaskedRegion> regions;
    if (!window)
        return regions;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Case content drawn outside the canvas (the print preview's sheets).
        if (const QString label = widget->property(CASE_CONTENT_PROPERTY).toString();
            !label.isEmpty() && widget->width() > 0 && widget->height() > 0 && shown_in(widget, window)) {
            regions.append({QPolygon(rect_in(widget, window)), label});
            // One region is enough, so a widget covered through its content label skips the
            // surface check. A label on a hidden or empty widget does not stop that check.
            continue;
        }
        const QString id = widget->property(SURFACE_ID_PROPERTY).toString();
        if (id.isEmpty())
            continue;
        const SurfaceSpec* spec = surfaces::surface(id);
        if (!spec || !spec->masks_case_content || !shown_in(widget, window))
            continue;
        regions.append({QPolygon(rect_in(widget, window)), id});
    }
    return regions;
}

std::optional<MaskedRegion> widget_region(const QWidget* widget, const QWidget* window, const QString& label)
{
    if (!widget || !window || widget->width() <= 0 || widget->height() <= 0 || !shown_in(widget, window))
        return std::nullopt;
    return MaskedRegion{QPolygon(rect_in(widget, window)), label};
}

QImage render_clipped(QWidget* window, const QRegion& clip)
{
    const qreal ratio = window->devicePixelRatioF();
    // The image is sized in device pixels but painted in logical ones. An 800 x 600 window at
    // ratio 1.5 gives a 1200 x 900 image, while the clip keeps its window coordinates.
    QImage image(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // QImage memory starts uninitialised. Clearing it leaves the clipped holes transparent instead
    // of holding random pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setClipRegion(clip);
    window->render(&painter, QPoint(), clip, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

void paint_masks(QPainter& painter, const QList<MaskedRegion>& regions)
{
    // Clipping is switched off because a painter passed in with a clip that excludes the holes
    // would also drop the boxes meant to fill them.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    for (const MaskedRegion& region : regions) {
        painter.setPen(QPen(QColor(120, 128, 138), 1));
        painter.setBrush(QColor(58, 62, 68));
        painter.drawPolygon(region.polygon);
        const QRect box = region.polygon.boundingRect();
        // Smaller boxes stay blank because the text would not fit. A polygon made from a QRect has
        // its far corner at x + width, so its bounding box is one pixel larger: a widget 43 pixels
        // wide gives 44 and passes.
        if (box.width() >= 44 && box.height() >= 44) {
            painter.setPen(QColor(228, 232, 238));
            painter.drawText(box, Qt::AlignCenter, shown_label(region.label));
        }
    }
}

QImage capture(QWidget* window, const Renderer& renderer, const RegionSource& case_text)
{
    if (!window)
        return {};
    QList<MaskedRegion> regions = masked_regions(window);
    regions += panel_regions(window);
    regions += surface_regions(window);
    if (case_text)
        regions += case_text(window);
    QRegion clip(window->rect());
    // Overlapping regions do no harm, since subtracting an area that is already gone changes
    // nothing.
    for (const MaskedRegion& region : regions)
        clip -= QRegion(region.polygon);
    QImage image;
    // Any exception from the renderer ends in a logged warning and a null image, so taking
    // feedback cannot bring the program down this way. An empty renderer lands here too, as
    // std::bad_function_call.
    try {
        image = renderer(window, clip);
    } catch (const std::exception& error) {
        logger().warning(
            QStringLiteral("could not capture the window for feedback — %1").arg(QString::fromUtf8(error.what())));
        return {};
    } catch (...) {
        logger().warning(
            QStringLiteral("could not capture the window for feedback — %1").arg(QStringLiteral("unknown")));
        return {};
    }
    if (image.isNull())
        return {};
    // The masks are painted in window coordinates, so a custom renderer must return an image with
    // the window's logical size and the matching device pixel ratio.
    if (!regions.isEmpty()) {
        QPainter painter(&image);
        paint_masks(painter, regions);
    }
    return image;
}

QList<QWidget*> app_windows()
{
    QWidget* main = context().main_window.data();
    QWidget* active = QApplication::activeWindow();
    QList<QWidget*> middle;
    bool has_main = false, has_active = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0 ||
            w->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Drawer)
            continue;
        // The courtroom output is nothing but the slide: left out whole.
        if (w->inherits("ProjectorWindow"))
            continue;
        // The main window is tested first, so when it is also the active one it is listed once, at
        // the back. The flags are set after the filters above, which keeps a hidden or excluded
        // window from being added later.
        if (w == main)
            has_main = true;
        else if (w == active)
            has_active = true;
        else
            middle.append(w);
    }
    QList<QWidget*> windows;
    if (has_main)
        windows.append(main);
    windows += middle;
    if (has_active)
        windows.append(active);
    return windows;
}

QImage capture_all(const Renderer& renderer, const RegionSource& case_text)
{
    const QList<QWidget*> windows = app_windows();
    if (windows.isEmpty())
        return {};
    if (windows.size() == 1)
        return capture(windows.first(), renderer, case_text);
    QRect united;
    // The canvas is the union of the windows on the desktop. A main window at (100, 100) sized 800
    // x 600 and a dialog at (700, 500) sized 400 x 300 give 1000 x 700, with the dialog drawn at
    // (600, 400).
    for (QWidget* w : windows)
        united |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (united.isEmpty())
        return {};
    const qreal ratio = windows.first()->devicePixelRatioF();
    QImage image(united.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(18, 19, 22));
    QPainter painter(&image);
    for (QWidget* w : windows) {
        const QImage one = capture(w, renderer, case_text);
        // A window that could not be rendered is skipped and the others are still composed. Later
        // windows cover earlier ones, so the order from app_windows() decides what is on top.
        if (!one.isNull())
            painter.drawImage(w->mapToGlobal(QPoint(0, 0)) - united.topLeft(), one);
    }
    // The painter must let go of the image before it is returned, because a QImage should not be
    // moved away under an active painter.
    painter.end();
    return image;
}

} // namespace masked_capture
