/*
 * Draws a cropped picture on the canvas and keeps its crop, file version and name in step with the
 * stored record. The full source stays in m_pixmap, m_crop selects source pixels from it, and
 * m_rect is the item rectangle they fill, so cropping discards no pixels. m_display caches the
 * crop at screen size and is cleared when the picture or crop changes, which makes the next screen
 * paint render it again. A crop is either requested from the registry as a set of edits or applied
 * here at once with an undo command. Switching versions reloads the pixels from another file and
 * fits the crop to them.
 */
#include "core/services/import/selectable_image_item.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/child_host.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/hydrator.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"
#include "core/services/import/picture_crop.h"
#include "core/pictures/picture_reader.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

Logger& logger = get_logger("core.services.import.selectable_image_item");

QRectF whole(const QPixmap& pixmap)
{
    return pixmap.isNull() ? QRectF(0, 0, 1, 1) : QRectF(QPointF(0, 0), QSizeF(pixmap.size()));
}

// The device pixels `target` covers under the painter, never more than the
// crop has (a larger rendering would only repeat source pixels).
QSize device_size(const QRectF& target, const QPainter& painter, const QRectF& crop)
{
    const QTransform t = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The length of the transformed unit vector gives the scale under rotation as well: turned by
    // 90 degrees at zoom 2, m11 is 0 and m12 is 2, and the result is still 2.
    const double sx = std::hypot(t.m11(), t.m12()) * ratio;
    const double sy = std::hypot(t.m21(), t.m22()) * ratio;
    const int max_w = std::max(1, int(std::ceil(crop.width())));
    const int max_h = std::max(1, int(std::ceil(crop.height())));
    // A target 300 units wide at zoom 2 on a screen of ratio 1.5 covers 900 device pixels; a crop
    // 640 pixels wide limits that to 640. The lower bound of 1 keeps a picture zoomed far out from
    // asking for an empty rendering.
    return QSize(std::clamp(int(std::lround(target.width() * sx)), 1, max_w),
                 std::clamp(int(std::lround(target.height() * sy)), 1, max_h));
}

} // namespace

CanvasItemOptions SelectableImageItem::image_options(ObjectRegistry* registry)
{
    CanvasItemOptions o;
    o.registry = registry;
    // The stored type comes from this name when the object is first
    // registered; the shown name ("Image: <file>") is set afterwards, so a
    // file called "video still.png" is still stored as an image.
    o.element_name = QStringLiteral("Image");
    return o;
}

// The crop starts as the whole picture. It is taken from the parameter and not from m_pixmap, so
// it does not depend on the order in which the members are initialised.
SelectableImageItem::SelectableImageItem(const QPixmap& pixmap, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), m_pixmap(pixmap), m_crop(whole(pixmap))
{
}

void SelectableImageItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // A rebuilt picture has its stored size (and crop) already.
    if (!m_has_rect)
        m_rect = QRectF(QPointF(0, 0), m_crop.size());
    m_has_rect = true;
    set_entity_type(QStringLiteral("MEDIA"));
    init_container();
    create_handles();
    // The orientation is read along with the path because apply_versions decodes with it later.
    // Without a stored record both members keep the values they had.
    if (const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt) {
        const QVariantMap source = metadata_sections::read(*stored, MetadataSection::Source);
        m_file_path = shown_path(source);
        m_orientation = stored_orientation(source);
    }
}

// Picks the file to show from a Source section: the edited one when it is active and on disk, then
// the native one when it is on disk, then file_path. That last one is not checked, so the result
// may be empty or name a missing file.
QString SelectableImageItem::shown_path(const QVariantMap& source)
{
    const auto path_of = [&](const char* key) {
        const QString ref = source.value(QLatin1String(key)).toString();
        return ref.isEmpty() ? QString() : resolve_document_ref(ref);
    };
    // An edited file that was deleted falls back to the native one.
    const QString edited = path_of("edited_path");
    if (source.value(QStringLiteral("active_version")).toString() == QLatin1String("edited") && !edited.isEmpty() &&
        QFileInfo(edited).isFile())
        return edited;
    const QString native = path_of("native_path");
    if (!native.isEmpty() && QFileInfo(native).isFile())
        return native;
    return path_of("file_path");
}

// A record without the entry counts as AsStored. Its crop was measured on pixels that were not
// turned, and turning them now would move the crop to another part of the picture.
picture_reader::Orientation SelectableImageItem::stored_orientation(const QVariantMap& source)
{
    return source.value(QStringLiteral("orientation")).toString() == QLatin1String("applied")
        ? picture_reader::Orientation::Applied
        : picture_reader::Orientation::AsStored;
}

// Returns a null pixmap for each kind of failure, which apply_versions tests before it changes
// anything. A missing or unreadable file adds no log line here.
QPixmap SelectableImageItem::load_picture(const QString& path, picture_reader::Orientation orientation)
{
    const picture_reader::Picture picture = picture_reader::read(path, orientation);
    switch (picture.failure) {
    case picture_reader::Failure::None:
        return QPixmap::fromImage(picture.image);
    case picture_reader::Failure::Drawing:
        // SVG comes in through its own checked item only.
        logger.info(QStringLiteral("picture %1 is an SVG drawing; not read as pixels").arg(redact_path(path)));
        break;
    case picture_reader::Failure::TooLarge:
        logger.warning(QStringLiteral("picture %1 is too large").arg(redact_path(path)));
        break;
    case picture_reader::Failure::NoReader:
        logger.warning(QStringLiteral("picture %1: no reader for its format is installed").arg(redact_path(path)));
        break;
    case picture_reader::Failure::Missing:
    case picture_reader::Failure::Unreadable:
        break;
    }
    return {};
}

void SelectableImageItem::set_file_path(const QString& path)
{
    m_file_path = path;
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("file_path"), path);
    // Up to here only the live item has changed. A picture without a row in the registry keeps the
    // new path in memory and stores nothing.
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || !m->has_object(object_id()))
        return;
    const QString ref = document_reference(path, project_dir());
    QVariantMap source{{QStringLiteral("file_path"), ref}};
    // The file the picture was made from is recorded once.
    const std::optional<QVariantMap> stored = m->get_metadata(object_id());
    // Only the first path becomes native_path. Calling this with a.png and later with b.png leaves
    // a.png as the native file and moves file_path alone to b.png.
    if (!stored ||
        metadata_sections::read(*stored, MetadataSection::Source)
            .value(QStringLiteral("native_path"))
            .toString()
            .isEmpty()) {
        source.insert(QStringLiteral("native_path"), ref);
        // The pixels it was placed with: upright.
        source.insert(QStringLiteral("orientation"), QStringLiteral("applied"));
        m_orientation = picture_reader::Orientation::Applied;
    }
    // The reference goes into both Source and Identity, so the two sections name the same file.
    std::map<MetadataSection, QVariantMap> sections{{MetadataSection::Source, source},
                                                    {MetadataSection::Identity, {{QStringLiteral("file_path"), ref}}}};
    // A new row holds no crop yet: it takes the whole picture it shows, so
    // the case file reads what the canvas draws before any crop.
    if (const QVariantMap geometry = own_geometry(); geometry.contains(QStringLiteral("crop_rect")) &&
        (!stored || !metadata_sections::read(*stored, MetadataSection::Geometry).contains(QStringLiteral("crop_rect"))))
        sections.emplace(MetadataSection::Geometry, geometry);
    // Asked of the case document: the sections in one write.
    m->request_sections_stored(object_id(), sections, this);
}

// The image is converted from the pixmap on the first call and kept for later ones. Code that
// replaces m_pixmap must also replace or clear m_picture, or this returns the previous picture.
QImage SelectableImageItem::original_picture() const
{
    if (m_picture.isNull() && !m_pixmap.isNull())
        m_picture = m_pixmap.toImage();
    return m_picture;
}

// Replaces the pixels in memory only; neither the file path nor the stored record changes. A null
// image is ignored and the current picture stays.
void SelectableImageItem::set_picture(const QImage& image)
{
    if (image.isNull())
        return;
    m_picture = image;
    m_pixmap = QPixmap::fromImage(image);
    keep_crop_within_source();
    update();
}

// Must follow a change of m_pixmap. A crop of (100, 0, 300 x 200) on a new source of 250 x 200
// becomes (100, 0, 150 x 200); if less than one pixel would remain, the whole source shows. m_rect
// is left alone, so what remains is stretched into the same rectangle.
void SelectableImageItem::keep_crop_within_source()
{
    m_display = QPixmap();
    const QRectF source = whole(m_pixmap);
    const QRectF kept = m_crop.intersected(source);
    m_crop = kept.width() >= 1 && kept.height() >= 1 ? kept : source;
}

// ---- crop -------------------------------------------------------------------------

QRectF SelectableImageItem::bounding_rect() const
{
    // In focus the item extends over the whole source, so the parts outside the crop can be drawn
    // and reached. The cropped part stays where it was, because the full rectangle is computed
    // around it.
    if (is_focused)
        return get_full_item_rect();
    return m_has_rect ? m_rect : QRectF(QPointF(0, 0), m_crop.size());
}

QRectF SelectableImageItem::get_full_item_rect() const
{
    const QRectF content = m_has_rect ? m_rect : QRectF(QPointF(0, 0), m_crop.size());
    if (m_pixmap.isNull())
        return content;
    return picture_crop::full_item_rect(m_crop, content, m_pixmap.size());
}

// Takes the crop in scene coordinates. True means that it went to the registry as a request; false
// covers a refused crop and also one applied here directly.
bool SelectableImageItem::crop(const QRectF& scene_crop)
{
    if (m_pixmap.isNull() || scene_crop.width() < 1 || scene_crop.height() < 1 || m_crop.isEmpty())
        return false;
    const QRectF content = m_has_rect ? m_rect : QRectF(QPointF(0, 0), m_crop.size());
    const QRectF pixels = picture_crop::to_source_pixels(mapRectFromScene(scene_crop), m_crop, content,
                                                         m_pixmap.size());
    if (pixels.isEmpty())
        return false;
    // Those pixels at the scale they are shown at now.
    const double kx = content.width() / m_crop.width();
    const double ky = content.height() / m_crop.height();
    // Computed from the rounded pixels and not from the requested rectangle, so the picture does
    // not shift against its source. With a 400 x 300 crop shown at 200 x 150 both factors are 0.5,
    // and pixels (100, 60, 200 x 150) show at (50, 30, 100 x 75).
    const QRectF shown(content.x() + (pixels.x() - m_crop.x()) * kx, content.y() + (pixels.y() - m_crop.y()) * ky,
                       pixels.width() * kx, pixels.height() * ky);
    const CropState before = crop_state();
    // The rectangle restarts at the origin and the item moves to where its corner was shown.
    // mapToParent uses the item's present place, so this has to be worked out before anything
    // moves.
    const CropState after{pixels, QRectF(QPointF(0, 0), shown.size()), mapToParent(shown.topLeft())};
    // The new origin is the shown rectangle's corner: children move back by it.
    const QPointF shift = -shown.topLeft();
    if (request_crop(before, after, shift))
        return true;
    apply_crop_state(after, shift);
    logger.debug(QStringLiteral("cropped %1 to %2 x %3 source pixels")
                     .arg(object_id())
                     .arg(pixels.width())
                     .arg(pixels.height()));
    // The crop is already in effect at this point, which is why the command lets its first redo
    // pass. Without an undo manager or an object id the crop leaves no step.
    if (UndoManager* undo = m_undo; undo && !object_id().isEmpty())
        undo->push(new CropPictureCommand(object_id(), before, after, shift, MatrixSlideObjects::of(this)));
    return false;
}

// Returns false before sending anything when there is no registry that takes edit requests, or no
// object id; crop() then applies the change itself. After a true result the caller must not apply
// it again.
bool SelectableImageItem::request_crop(const CropState& before, const CropState& after, const QPointF& shift)
{
    ObjectRegistry* objects = registry();
    if (!objects || !objects->takes_edit_requests() || object_id().isEmpty())
        return false;
    // The children's stored sections may be older than their rows' places
    // (a child put somewhere since it was made): brought in line first, no
    // step, so undo puts each back where it stood and not where it was made.
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(this)) {
        QList<ObjectEdit> standing;
        for (QGraphicsItem* raw : childItems())
            if (auto* child = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
                child && !child->object_id().isEmpty() && !child->is_pdf_page())
                if (std::optional<ObjectEdit> edit = Matrix::edit_of(*child))
                    standing.append(std::move(*edit));
        if (!standing.isEmpty())
            m->request_places(standing);
    }
    // Asked of the case document as one write of the picture's row and its
    // children's and one step; the picture and its children draw the
    // records it hands back, also on undo and redo.
    QList<ObjectEdit> edits;
    ObjectEdit own;
    own.object_id = object_id();
    own.rel_pos = after.pos;
    own.rel_size = after.rect.size();
    own.rel_rect = after.rect.topLeft();
    // Repeats the place and size from the fields above under the section's own keys. Both come
    // from `after` and must change together, or the row and its section would disagree.
    own.section_entries[MetadataSection::Transform] = {
        {QStringLiteral("x"), after.pos.x()},          {QStringLiteral("y"), after.pos.y()},
        {QStringLiteral("scene_x"), after.pos.x()},    {QStringLiteral("scene_y"), after.pos.y()},
        {QStringLiteral("rect_x"), after.rect.x()},    {QStringLiteral("rect_y"), after.rect.y()},
        {QStringLiteral("width"), after.rect.width()}, {QStringLiteral("height"), after.rect.height()},
        {QStringLiteral("rel_w"), after.rect.width()}, {QStringLiteral("rel_h"), after.rect.height()},
    };
    own.section_entries[MetadataSection::Geometry] = {
        {QStringLiteral("crop_rect"), picture_crop::to_stored(after.crop)}};
    // A picture never cropped shows all of it: undo writes that out.
    own.section_implied[MetadataSection::Geometry] = {
        {QStringLiteral("crop_rect"), picture_crop::to_stored(before.crop)}};
    edits.append(own);
    // The children keep their spot on the slide: they move back in the
    // picture by what it lost on the left and top.
    for (QGraphicsItem* raw : childItems()) {
        auto* child = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
        if (!child || child->object_id().isEmpty() || child->is_pdf_page())
            continue;
        // With a shift of (-50, -30) a child at (80, 40) goes to (30, 10). The picture's origin
        // moves by (50, 30) in the same units, so the child's spot on the slide is unchanged.
        const QPointF at = child->pos() + shift;
        ObjectEdit moved;
        moved.object_id = child->object_id();
        moved.rel_pos = at;
        moved.section_entries[MetadataSection::Transform] = {{QStringLiteral("x"), at.x()},
                                                             {QStringLiteral("y"), at.y()}};
        edits.append(moved);
    }
    // Focus mode, still on while its crop is applied, holds the picture
    // where it is; the record's place is let through.
    const bool was = m_bypass_focus_lock;
    // The former value is put back afterwards and not simply false, so a caller that had lifted
    // the lock already still has it lifted.
    m_bypass_focus_lock = true;
    objects->request_edits(edits, qh::tr("Crop picture"));
    m_bypass_focus_lock = was;
    return true;
}

// May be null, in which case a crop applied directly is not undoable.
void SelectableImageItem::set_undo_manager(UndoManager* undo) { m_undo = undo; }

SelectableImageItem::CropState SelectableImageItem::crop_state() const
{
    return {m_crop, m_has_rect ? m_rect : QRectF(QPointF(0, 0), m_crop.size()), pos()};
}

// Puts a whole crop state in place, for a new crop as well as for undo and redo. The caller
// supplies the matching child shift, since the state itself holds only the picture's own crop,
// rectangle and position.
void SelectableImageItem::apply_crop_state(const CropState& state, const QPointF& child_shift)
{
    child_host::translate_children(*this, child_shift.x(), child_shift.y());
    // Qt needs this call before the bounding rectangle changes, so it stands ahead of the new crop
    // and rectangle; otherwise the scene could keep stale bounds and leave traces of the old area.
    prepareGeometryChange();
    m_crop = state.crop;
    m_rect = state.rect;
    m_has_rect = true;
    m_display = QPixmap();
    const bool was = m_bypass_focus_lock;
    m_bypass_focus_lock = true;
    setPos(state.pos);
    m_bypass_focus_lock = was;
    update_handles();
    update();
    // Comes last because it reads the rectangle, the position and the children as they now stand.
    store_crop();
}

void SelectableImageItem::store_crop()
{
    // The new crop, size and place, and where the children now stand in
    // it: asked of the case document as one write of each row.
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || is_drawing_record())
        return;
    QList<ObjectEdit> edits;
    if (std::optional<ObjectEdit> own = Matrix::edit_of(*this)) {
        // The reference points into `own`, so the entries are filled in before `own` is moved into
        // the list.
        QVariantMap& transform = own->section_entries[MetadataSection::Transform];
        transform.insert(QStringLiteral("rect_x"), 0.0);
        transform.insert(QStringLiteral("rect_y"), 0.0);
        transform.insert(QStringLiteral("width"), m_rect.width());
        transform.insert(QStringLiteral("height"), m_rect.height());
        transform.insert(QStringLiteral("x"), pos().x());
        transform.insert(QStringLiteral("y"), pos().y());
        edits.append(std::move(*own));
    }
    // The children were moved along with the crop, so their places go into the same request.
    // Stored without them, the picture would have its new origin while its children kept their old
    // offsets.
    for (QGraphicsItem* child : childItems())
        if (auto* c = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()); c && !c->object_id().isEmpty())
            if (std::optional<ObjectEdit> edit = Matrix::edit_of(*c))
                edits.append(std::move(*edit));
    if (edits.isEmpty())
        return;
    // Held as interacting so the record's echo does not move it back.
    const bool was_interacting = is_interacting();
    set_interacting(true);
    m->request_places(edits);
    set_interacting(was_interacting);
}

// Adds the crop only when there are pixels. A picture whose file did not load has a 1 x 1
// placeholder crop, and writing that out would overwrite the real one.
QVariantMap SelectableImageItem::own_geometry() const
{
    QVariantMap geometry = CanvasObjectItem::own_geometry();
    if (!m_pixmap.isNull())
        geometry.insert(QStringLiteral("crop_rect"), picture_crop::to_stored(m_crop));
    return geometry;
}

void SelectableImageItem::apply_own_geometry(const QVariantMap& geometry)
{
    CanvasObjectItem::apply_own_geometry(geometry);
    if (m_pixmap.isNull() || !geometry.contains(QStringLiteral("crop_rect")))
        return;
    // The stored crop is clipped to the picture loaded now, which may be smaller than the one it
    // was made on. When the list is unusable, m_crop is left as it is.
    const std::optional<QRectF> stored = picture_crop::from_stored(geometry.value(QStringLiteral("crop_rect")),
                                                                   m_pixmap.size());
    if (!stored) {
        logger.warning(QStringLiteral("stored crop of %1 is unusable; the whole picture shows").arg(object_id()));
        return;
    }
    // An unchanged crop returns early and keeps the cached rendering, so records that come back
    // with the same crop cost no new scaling.
    if (*stored == m_crop)
        return;
    prepareGeometryChange();
    m_crop = *stored;
    m_display = QPixmap();
    update();
}

// ---- resizing ---------------------------------------------------------------------

void SelectableImageItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    // Taken before the base class applies the new rectangle, and only once in a drag, so
    // on_resize_finished can compare the final size with the one the drag began at.
    if (resizing && !m_resize_start && m_has_rect)
        m_resize_start = m_rect.size();
    CanvasObjectItem::apply_rect_change(rect, originator);
    // During a drag the last rendering is stretched; otherwise render anew.
    if (!resizing)
        m_display = QPixmap();
}

void SelectableImageItem::on_rect_scaled(double sx, double sy)
{
    // A dragged handle scales the children once, on release.
    if (!resizing)
        child_host::scale_children(*this, sx, sy);
}

void SelectableImageItem::on_resize_finished()
{
    if (m_resize_start && m_resize_start->width() > 0 && m_resize_start->height() > 0 && m_has_rect) {
        const double sx = m_rect.width() / m_resize_start->width();
        const double sy = m_rect.height() / m_resize_start->height();
        // A drag from 200 x 100 to 300 x 100 scales the children by 1.5 across and 1 down. Factors
        // within 0.0001 of 1 on both axes count as no change, so a mere click on a handle leaves
        // the children alone.
        if (std::abs(sx - 1) > 0.0001 || std::abs(sy - 1) > 0.0001)
            child_host::scale_children(*this, sx, sy);
    }
    // Reset even when nothing was scaled; otherwise the next drag would measure from this one's
    // starting size.
    m_resize_start.reset();
    m_display = QPixmap();
    update();
}

void SelectableImageItem::render_display(const QSize& size)
{
    // toAlignedRect widens a fractional crop outwards to whole pixels, and the intersection keeps
    // that within the pixmap. An uncropped picture is used as it is, without a copy.
    const QRect region = m_crop.toAlignedRect() & m_pixmap.rect();
    const QPixmap part = region == m_pixmap.rect() ? m_pixmap : m_pixmap.copy(region);
    m_display = part.size() == size ? part : part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Reads the versions from the stored record, with the path shown now as the native one when none
// is recorded. The edited path is returned even if its file is gone, but "edited" is reported as
// active only while that file exists.
SelectableImageItem::Versions SelectableImageItem::versions() const
{
    Versions v;
    v.native_path = m_file_path;
    const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt;
    if (!stored)
        return v;
    const QVariantMap source = metadata_sections::read(*stored, MetadataSection::Source);
    const auto path_of = [&](const char* key) {
        const QString ref = source.value(QLatin1String(key)).toString();
        return ref.isEmpty() ? QString() : resolve_document_ref(ref);
    };
    if (const QString native = path_of("native_path"); !native.isEmpty())
        v.native_path = native;
    v.edited_path = path_of("edited_path");
    if (source.value(QStringLiteral("active_version")).toString() == QLatin1String("edited") &&
        !v.edited_path.isEmpty() && QFileInfo(v.edited_path).isFile())
        v.active_version = QStringLiteral("edited");
    return v;
}

bool SelectableImageItem::has_edit() const
{
    const QString edited = versions().edited_path;
    return !edited.isEmpty() && QFileInfo(edited).isFile();
}

QString SelectableImageItem::active_version() const { return versions().active_version; }

// Returns false and changes nothing for an unknown name, a picture without a record, the version
// already active, or a target that is not on disk. Otherwise the outcome depends on whether the
// file decodes.
bool SelectableImageItem::set_active_version(const QString& version)
{
    if (version != QLatin1String("native") && version != QLatin1String("edited"))
        return false;
    if (object_id().isEmpty() || !registry() || !registry()->get_metadata(object_id()))
        return false;
    Versions v = versions();
    if (v.active_version == version)
        return false;
    const QString target = version == QLatin1String("edited") ? v.edited_path : v.native_path;
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return false;
    v.active_version = version;
    return apply_versions(v);
}

bool SelectableImageItem::apply_versions(const Versions& v)
{
    const QString shown = v.active_version == QLatin1String("edited") ? v.edited_path : v.native_path;
    // Loaded before any member changes, so a file that cannot be decoded leaves the picture, its
    // path and its record as they were. ChangePictureVersionCommand comes through here as well, on
    // undo and redo.
    const QPixmap picture = load_picture(shown, m_orientation);
    if (picture.isNull())
        return false;
    m_pixmap = picture;
    // Drops the image of the former version, so original_picture() converts the new pixmap when
    // next asked.
    m_picture = QImage();
    keep_crop_within_source();
    m_file_path = shown;
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("file_path"), shown);
    update();
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || !m->has_object(object_id()))
        return true;
    const QString dir = project_dir();
    QVariantMap source{{QStringLiteral("file_path"), document_reference(shown, dir)},
                       {QStringLiteral("native_path"), document_reference(v.native_path, dir)},
                       {QStringLiteral("active_version"), v.active_version}};
    // The entry is written even without an edited file; versions() reads the empty string as no
    // edit.
    source.insert(QStringLiteral("edited_path"),
                  v.edited_path.isEmpty() ? QString() : document_reference(v.edited_path, dir));
    m->request_sections_stored(object_id(), {{MetadataSection::Source, source}}, this);
    return true;
}

void SelectableImageItem::set_display_name(const QString& name)
{
    set_element_name(name);
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(this); m && !object_id().isEmpty())
        m->request_sections_stored(object_id(), {{MetadataSection::Identity, {{QStringLiteral("element_name"), name}}}},
                                   this);
}

// Kept in the container's properties only; unlike the display name, no stored section is requested
// here.
void SelectableImageItem::set_info_text(const QString& text)
{
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("info"), text);
}

void SelectableImageItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget)
{
    if (m_pixmap.isNull())
        return;
    painter->save();
    // A frozen picture is drawn at half its present opacity, except in focus. The surrounding save
    // and restore keep this from reaching other items.
    if (is_selection_frozen() && !is_focused)
        painter->setOpacity(painter->opacity() * 0.5);
    const QRectF target = bounding_rect();
    if (is_focused) {
        // The crop frame works over the whole source.
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
    } else if (resizing && !m_display.isNull()) {
        // The fast preview: the last rendering, stretched.
        painter->drawPixmap(target, m_display, QRectF(m_display.rect()));
    } else if (!widget) {
        // Thumbnails and prints: straight from the source, leaving the
        // screen's rendering alone.
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, m_pixmap, m_crop);
    } else {
        const QSize size = device_size(target, *painter, m_crop);
        // A cleared m_display has size 0 x 0 and the wanted size is at least 1 x 1, so clearing it
        // is enough to force a rendering. A change of zoom gives another size and does the same,
        // while plain repaints reuse the pixmap.
        if (m_display.size() != size)
            render_display(size);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, m_display, QRectF(m_display.rect()));
    }
    painter->restore();
}

// Holds the object id and not the item, so a step still works after the picture's live copies have
// been rebuilt.
CropPictureCommand::CropPictureCommand(const QString& object_id, SelectableImageItem::CropState before,
                                       SelectableImageItem::CropState after, const QPointF& child_shift,
                                       MatrixSlideObjects* registry)
    : QUndoCommand(qh::tr("Crop picture")),
      m_id(object_id),
      m_before(before),
      m_after(after),
      m_shift(child_shift),
      m_registry(registry)
{
}

CropPictureCommand::~CropPictureCommand() = default;

void CropPictureCommand::apply(const SelectableImageItem::CropState& state, const QPointF& child_shift)
{
    MatrixSlideObjects* objects = m_registry;
    const CloneList* clones = objects ? objects->get_controller(m_id) : nullptr;
    if (!clones)
        return;
    // Each live copy takes the same state. Copies that have been deleted, are not pictures or have
    // no pixels are passed over.
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (auto* image = qobject_cast<SelectableImageItem*>(live.data()); image && !image->pixmap().isNull())
            image->apply_crop_state(state, child_shift);
}

void CropPictureCommand::redo()
{
    if (std::exchange(m_first, false))
        return;
    apply(m_after, m_shift);
}

// The negated shift returns the children: after (-50, -30) on the way in, they move by (50, 30)
// here.
void CropPictureCommand::undo() { apply(m_before, -m_shift); }
