/*
 * Draws a video object on the canvas and keeps its source, clip points and autoplay flag in the
 * container's properties. Setters go through store, which updates the container and then asks the
 * case document to save; restoring from metadata fills the container alone. Frames pushed into the
 * child video item's sink show or hide that item over the poster or plate painted by paint_item.
 * Overlays and timed children share one visibility rule, applied when update_overlays_at is given
 * the playhead.
 */
#include "core/video/video_controller_item.h"
#include "core/runtime/app_context.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/pictures/picture_reader.h"
#include "core/managers/hydrator.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsPixmapItem>
#include <QGraphicsVideoItem>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

namespace {

Logger& logger = get_logger("core.video.video_controller_item");

const QStringList& VIDEO_KEYS()
{
    static const QStringList* keys = new QStringList{QStringLiteral("source_id"), QStringLiteral("clip_in_ms"),
                                                     QStringLiteral("clip_out_ms"), QStringLiteral("video_path"),
                                                     QStringLiteral("autoplay")};
    return *keys;
}

// Turns a stored value into milliseconds, keeping "absent" apart from 0: the text 1500 gives 1500,
// while a null or unparsable value gives nullopt.
std::optional<qint64> as_ms(const QVariant& v)
{
    bool ok = false;
    const qint64 ms = v.toLongLong(&ok);
    if (!v.isValid() || v.isNull() || !ok)
        return std::nullopt;
    return ms;
}

} // namespace

CanvasItemOptions VideoControllerItem::video_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QStringLiteral("Video");
    return o;
}

VideoControllerItem::VideoControllerItem(CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent)
{
    m_rect = QRectF(QPointF(0, 0), DEFAULT_SIZE);
    m_has_rect = true;
    set_entity_type(QStringLiteral("MEDIA"));
    init_container();
    set_is_video(true);
    create_handles();
    // The child belongs to this object through its graphics parent. It starts hidden, so the
    // painted poster or plate shows until a valid frame arrives.
    video_item = new QGraphicsVideoItem(this);
    video_item->setSize(DEFAULT_SIZE);
    video_item->setAspectRatioMode(Qt::KeepAspectRatio);
    // At -100 the live picture stays under the overlays, which sit at -50, and under children left
    // at the default 0.
    video_item->setZValue(LIVE_Z);
    video_item->setVisible(false);
    // The picture is painted by the object; clicks belong to it too.
    video_item->setAcceptedMouseButtons(Qt::NoButton);
    // An invalid frame hides the live item again, which brings the poster or plate back.
    connect(video_item->videoSink(), &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& frame) { on_frame(frame.isValid()); });
}

VideoControllerItem::~VideoControllerItem() = default;

QVideoSink* VideoControllerItem::video_sink() const { return video_item ? video_item->videoSink() : nullptr; }

void VideoControllerItem::keep_aspect_ratio()
{
    if (video_item)
        video_item->setAspectRatioMode(Qt::KeepAspectRatio);
}

void VideoControllerItem::on_frame(bool valid)
{
    if (video_item && video_item->isVisible() != valid)
        video_item->setVisible(valid);
}

QVariant VideoControllerItem::property_value(const char* key) const
{
    CanvasObjectContainer* c = container();
    return c ? c->properties.value(QLatin1String(key)) : QVariant();
}

QString VideoControllerItem::source_id() const { return property_value("source_id").toString(); }
std::optional<qint64> VideoControllerItem::clip_in_ms() const { return as_ms(property_value("clip_in_ms")); }
std::optional<qint64> VideoControllerItem::clip_out_ms() const { return as_ms(property_value("clip_out_ms")); }
QString VideoControllerItem::video_path() const { return property_value("video_path").toString(); }
bool VideoControllerItem::autoplay() const { return property_value("autoplay").toBool(); }

void VideoControllerItem::set_source_id(const QString& id) { store(QStringLiteral("source_id"), id); }
void VideoControllerItem::set_clip_in_ms(qint64 ms) { store(QStringLiteral("clip_in_ms"), ms); }
void VideoControllerItem::set_clip_out_ms(qint64 ms) { store(QStringLiteral("clip_out_ms"), ms); }
void VideoControllerItem::set_video_path(const QString& path) { store(QStringLiteral("video_path"), path); }
void VideoControllerItem::set_autoplay(bool on) { store(QStringLiteral("autoplay"), on); }

// The container is updated first, so the getters return the new value even when the document
// refuses it. An object without an id, without a registry or used as a drawing record stops there,
// and a refused request is only logged.
void VideoControllerItem::store(const QString& key, const QVariant& value)
{
    if (CanvasObjectContainer* c = container())
        c->properties.insert(key, value);
    // Asked of the case document, which writes the section when it differs.
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || is_drawing_record())
        return;
    if (!m->request_sections_stored(object_id(), {{MetadataSection::Video, {{key, value}}}}, this))
        logger.debug(QStringLiteral("video section of %1 not stored").arg(object_id()));
}

// Missing and null keys leave the container's current value alone. The values bypass store, so
// loading an object does not ask the document to save what was just read.
void VideoControllerItem::restore_video_meta(const QVariantMap& video)
{
    CanvasObjectContainer* c = container();
    if (!c)
        return;
    for (const QString& key : VIDEO_KEYS()) {
        const QVariant v = video.value(key);
        if (!v.isValid() || v.isNull())
            continue;
        c->properties.insert(key, key == QLatin1String("autoplay") ? QVariant(v.toBool()) : v);
    }
}

void VideoControllerItem::set_poster(const QImage& poster)
{
    poster_image = poster;
    update();
}

void VideoControllerItem::fit_live_surface()
{
    if (!video_item)
        return;
    const QRectF r = bounding_rect();
    video_item->setOffset(r.topLeft());
    video_item->setSize(r.size());
}

void VideoControllerItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // The base class goes first, since fit_live_surface reads the rectangle it has just changed.
    CanvasObjectItem::apply_rect_change(rect, originator);
    // The live picture follows a resized frame (overlays keep the default
    // 640 x 360 layout).
    fit_live_surface();
}

void VideoControllerItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = bounding_rect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!poster_image.isNull()) {
        painter->fillRect(r, QColor(12, 12, 14));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Scales the poster to fit and centres it: a 1440 x 1080 poster in a 640 x 360 frame
        // becomes 480 x 360, with 80 units of dark fill left at each side.
        const QSizeF fitted = QSizeF(poster_image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        const QRectF target(r.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->drawImage(target, poster_image);
        painter->restore();
        return;
    }
    painter->setPen(QPen(QColor(90, 92, 100), 1));
    painter->setBrush(QColor(26, 27, 32));
    painter->drawRoundedRect(r, 6, 6);
    const QPointF c = r.center();
    // Sizing from the shorter side keeps the disc inside narrow frames; at 640 x 360 the radius is
    // 57.6.
    const double rad = 0.16 * std::min(r.width(), r.height());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(60, 62, 72));
    painter->drawEllipse(c, rad, rad);
    const QPointF tri[3] = {
        {c.x() - 0.35 * rad, c.y() - 0.5 * rad}, {c.x() - 0.35 * rad, c.y() + 0.5 * rad}, {c.x() + 0.55 * rad, c.y()}};
    painter->setBrush(QColor(220, 222, 228));
    painter->drawPolygon(tri, 3);
    // The caption's box is as tall as its font on this device, and the font
    // shrinks to the room left under the play mark: a fixed 24-unit box cut
    // the word in half on a full-size frame.
    const double caption_top = c.y() + rad + 6;
    // A frame 640 x 360 leaves 360 - 4 - 243.6 = 112.4 units. In a wide frame 28 high the result
    // is negative (-0.48) and no caption is drawn.
    const double room = r.bottom() - 4 - caption_top;
    QFont font = painter->font();
    font.setPointSizeF(std::max(9.0, 0.5 * rad));
    QFontMetricsF metrics(font, painter->device());
    if (metrics.height() > room && room > 0) {
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * room / metrics.height()));
        metrics = QFontMetricsF(font, painter->device());
    }
    if (room > 0 && metrics.height() <= room + 0.5) {
        painter->setFont(font);
        painter->setPen(QColor(170, 173, 182));
        const QString name = container() ? container()->element_name() : QStringLiteral("Video");
        const QRectF caption(r.left() + 4, caption_top, r.width() - 8, metrics.height());
        painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                          metrics.elidedText(name, Qt::ElideRight, caption.width()));
    }
    painter->restore();
}

// One renderer shared by all video objects, held in a function-local static so that it exists
// before its first use. PDF overlays are rendered while set_media_overlays runs, so setting a
// renderer later does not bring back skipped rows.
VideoControllerItem::PageRenderer& VideoControllerItem::page_renderer()
{
    static PageRenderer renderer;
    return renderer;
}

void VideoControllerItem::set_overlay_page_renderer(PageRenderer renderer) { page_renderer() = std::move(renderer); }

// Replaces the whole set: the earlier overlay items are deleted, which also takes them off the
// scene, before new ones are made. Each new item is a hidden child until update_overlays_at
// reaches its window.
void VideoControllerItem::set_media_overlays(const QVariantList& rows)
{
    for (Timed& t : overlays)
        delete t.item;
    overlays.clear();
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        const std::optional<qint64> start = as_ms(row.value(QStringLiteral("start_ms")));
        const std::optional<qint64> end = as_ms(row.value(QStringLiteral("end_ms")));
        const QString ref = row.value(QStringLiteral("ref")).toString();
        if (!start || !end || ref.isEmpty() || !QFileInfo(ref).isFile())
            continue;
        // A PDF shows its first page, a picture itself.
        QImage image;
        if (ref.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            const PageRenderer& render = page_renderer();
            image = render ? render(ref) : QImage();
            if (image.isNull()) {
                logger.warning(QStringLiteral("overlay PDF render failed for %1: %2")
                                   .arg(redact_path(ref),
                                        render ? QStringLiteral("the first page could not be rendered")
                                               : QStringLiteral("no page renderer")));
                continue;
            }
        } else {
            image = picture_reader::read(ref).image;
        }
        if (image.isNull())
            continue;
        // Overlays are laid out in the fixed default box: a 1000 x 1000 picture becomes 360 x 360
        // with an offset of 140, 0.
        const QImage fitted = image.scaled(DEFAULT_SIZE.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto* pic = new QGraphicsPixmapItem(QPixmap::fromImage(fitted), this);
        pic->setOffset((DEFAULT_SIZE.width() - fitted.width()) / 2.0, (DEFAULT_SIZE.height() - fitted.height()) / 2.0);
        pic->setZValue(OVERLAY_Z);
        pic->setVisible(false);
        overlays.push_back(Timed{*start, *end, pic, {}, false});
    }
    // Rows starting at the same moment keep the order they came in.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const Timed& a, const Timed& b) { return a.start_ms < b.start_ms; });
}

QList<QGraphicsItem*> VideoControllerItem::overlay_items() const
{
    QList<QGraphicsItem*> out;
    for (const Timed& t : overlays)
        out << t.item;
    return out;
}

QList<VideoControllerItem::TimedChild> VideoControllerItem::timed_children() const
{
    QList<TimedChild> out;
    // Children that were QObjects and have since been destroyed are left out; a plain item has no
    // guard to test and is listed until removed.
    for (const Timed& t : timed_windows)
        if (!t.is_object || t.guard)
            out.append({t.start_ms, t.end_ms, t.item});
    return out;
}

// Giving a child again replaces its window and moves it to the end of the list. Ends in the wrong
// order are swapped, so 5000 to 2000 is stored as 2000 to 5000.
void VideoControllerItem::add_timed_child(QGraphicsItem* child, qint64 start_ms, qint64 end_ms)
{
    if (!child)
        return;
    remove_timed_child(child);
    // Only a QGraphicsObject can be tracked by a QPointer; a plain item must be taken out with
    // remove_timed_child before it is deleted, because its raw pointer is used as it stands.
    QObject* object = child->toGraphicsObject();
    Timed t{std::min(start_ms, end_ms), std::max(start_ms, end_ms), child, object, object != nullptr};
    timed_windows.push_back(t);
}

void VideoControllerItem::remove_timed_child(QGraphicsItem* child)
{
    // Compares addresses without following them, so a child that is already gone can still be
    // removed.
    timed_windows.erase(std::remove_if(timed_windows.begin(), timed_windows.end(),
                                       [child](const Timed& t) { return t.item == child; }),
                        timed_windows.end());
}

void VideoControllerItem::update_overlays_at(qint64 g)
{
    const auto reveal = [g](const Timed& t) {
        // Skips a child whose object has been destroyed, as its item pointer must no longer be
        // followed.
        if (t.is_object && !t.guard)
            return;
        // The end is excluded: with windows 1000 to 2000 and 2000 to 3000, only the second shows
        // at 2000, and a window of zero length never shows.
        const bool want = t.start_ms <= g && g < t.end_ms;
        // Plain graphics visibility: the playhead never writes the case.
        if (t.item->isVisible() != want)
            t.item->setVisible(want);
    };
    for (const Timed& t : overlays)
        reveal(t);
    for (const Timed& t : timed_windows)
        reveal(t);
}

int VideoControllerItem::update_overlays_for_source(const MatrixSlideObjects& registry, const QString& source_id,
                                                    qint64 global_ms)
{
    // Counts the objects brought to the playhead, whether or not anything in them changed
    // visibility.
    int moved = 0;
    for (CanvasObjectItem* item : registry.get_all_controllers()) {
        auto* video = qobject_cast<VideoControllerItem*>(item);
        if (!video || video->is_being_deleted() || video->source_id() != source_id)
            continue;
        video->update_overlays_at(global_ms);
        ++moved;
    }
    return moved;
}

void register_video_item_types(Hydrator& types)
{
    types.register_type(kinds::ObjectKind::Video, [](const HydrationRow& r) -> CanvasObjectItem* {
        CanvasItemOptions o = VideoControllerItem::video_options();
        o.object_id = r.object_id;
        auto* item = make_canvas_item<VideoControllerItem>(std::move(o), r.parent);
        // The stored section and name are applied after construction; an empty name leaves the one
        // the object already has.
        item->restore_video_meta(r.metadata.value(QStringLiteral("video")).toMap());
        const QString name =
            r.metadata.value(QStringLiteral("identity")).toMap().value(QStringLiteral("element_name")).toString();
        if (!name.isEmpty())
            item->set_element_name(name);
        return item;
    });
}
