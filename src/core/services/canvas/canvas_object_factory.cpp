/*
 * Recreates canvas objects from metadata maps such as pasted ones. A table holds one builder per
 * object kind; create_from_metadata checks the map, decodes a picture where needed, fills a
 * PasteRequest and calls the builder. The new item then gets its id, is registered, and only after
 * that receives colours, transform, anchor and link, since those writes go by its id. A map item
 * sends its children through the same method. Input that cannot be used is answered with an empty
 * result.
 */
#include "core/services/canvas/canvas_object_factory.h"
#include "core/kinds/object_kind.h"
#include "core/models/object_row_store.h"
#include "core/canvas/identity/id_registry.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/geo_anchors.h"
#include "core/canvas/slide_link.h"
#include "core/canvas/identity/id_manager.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/object_kinds.h"
#include "core/undo/editable_item.h"
#include "core/undo/item_command_steps.h"

#include <cmath>
#include <QFileInfo>
#include <QHash>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.canvas.canvas_object_factory"));

// Built on first use, so builders can be registered during static initialisation whatever the
// order of the source files. The table is never deleted and therefore stays usable during program
// exit.
std::array<CanvasObjectFactory::Builder, kinds::OBJECT_KIND_COUNT>& builders()
{
    static auto* table = new std::array<CanvasObjectFactory::Builder, kinds::OBJECT_KIND_COUNT>();
    return *table;
}

// Text that reads as a number is accepted: "12.5" gives 12.5, "abc" gives the fallback. NaN and
// infinity can pass, so a caller that needs a finite value must check for it.
double number_or(const QVariant& value, double fallback)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && value.isValid() && !value.isNull() ? v : fallback;
}

// The largest side a pasted object may have: the largest stage.
constexpr double MAX_PASTED_SIDE = 100000;

// Turns a finished read into an image or nothing, logging the reason for a failure. The text in
// what is logged as it stands, so callers redact any path in it first.
std::optional<QImage> read_bounded(const picture_reader::Picture& picture, const QString& what)
{
    switch (picture.failure) {
    case picture_reader::Failure::None:
        return picture.image;
    case picture_reader::Failure::Drawing:
        // Pixels only: an SVG decoded here would load what it links to.
        logger.info(QStringLiteral("pasted %1 is an SVG drawing, not a picture").arg(what));
        break;
    case picture_reader::Failure::TooLarge:
        logger.warning(QStringLiteral("pasted %1 is too large to decode").arg(what));
        break;
    case picture_reader::Failure::Unreadable:
        logger.info(QStringLiteral("pasted %1 could not be decoded: %2").arg(what, redact_text(picture.error)));
        break;
    case picture_reader::Failure::Missing:
    case picture_reader::Failure::NoReader:
        logger.info(QStringLiteral("pasted %1 is not a readable image").arg(what));
        break;
    }
    return std::nullopt;
}

// The factory answers none when the type's data is missing.
bool has_required_data(kinds::ObjectKind kind, const QVariantMap& blob)
{
    switch (kind) {
    case kinds::ObjectKind::Svg:
        return blob.contains(QStringLiteral("svg_data"));
    case kinds::ObjectKind::Brush:
        return blob.contains(QStringLiteral("path_bin")) || blob.contains(QStringLiteral("path_data"));
    default:
        return true;
    }
}

// brush_color wins over color, and a colour that does not parse is ignored, leaving the builder's
// choice. Stored names include alpha: "#ff0000" is written as "#ffff0000".
void apply_common(CanvasObjectItem* item, const QVariantMap& blob)
{
    QVariantMap visuals;
    QString brush = blob.value(QStringLiteral("brush_color")).toString();
    if (brush.isEmpty())
        brush = blob.value(QStringLiteral("color")).toString();
    if (!brush.isEmpty()) {
        const QColor color = QColor::fromString(brush);
        if (color.isValid()) {
            item->set_custom_brush_color(color);
            visuals.insert(QStringLiteral("brush_color"), color.name(QColor::HexArgb));
        }
    }
    const QString pen = blob.value(QStringLiteral("pen_color")).toString();
    if (!pen.isEmpty()) {
        const QColor color = QColor::fromString(pen);
        if (color.isValid()) {
            item->set_custom_pen_color(color);
            visuals.insert(QStringLiteral("pen_color"), color.name(QColor::HexArgb));
        }
    }
    // A registering item wrote its colours itself; the others' are stored by
    // the case document, as part of the step that placed them.
    if (!visuals.isEmpty() && !item->is_attached())
        if (MatrixSlideObjects* matrix = item_command_steps::registry()) {
            ObjectEdit edit;
            edit.object_id = item->object_id();
            edit.section_entries[MetadataSection::Visuals] = visuals;
            matrix->request_places({edit});
        }
    // Last, so that the colour writes' broadcasts do not reset them.
    item->setRotation(number_or(blob.value(QStringLiteral("rotation")), 0));
    item->setScale(number_or(blob.value(QStringLiteral("scale")), 1));
    item->setZValue(number_or(blob.value(QStringLiteral("z_value")), 0));
}

// A record's geo anchor and slide link, in its properties (older copies
// carried them beside them), written to the new object and its row.
void restore_anchor_and_link(CanvasObjectItem* item, const QVariantMap& blob)
{
    const QVariantMap properties = blob.value(QStringLiteral("properties")).toMap();
    // The properties win as soon as they contain the key, even with an unusable value; the outer
    // map is asked only when the key is absent.
    const auto section = [&](const char* key) {
        const QString name = QString::fromLatin1(key);
        return properties.contains(name) ? properties.value(name) : blob.value(name);
    };
    if (const std::optional<maps::GeoAnchor> anchor = maps::parse_anchor(section(maps::GEO_META_KEY)))
        geo_anchors::write_anchor(item, *anchor);
    if (const QString slide = slide_link::target_of(section(slide_link::LINK_META_KEY)); !slide.isEmpty())
        slide_link::write_link(item, slide);
}

// Registers the item under its id unless the builder already did, so it is not listed twice. It
// needs an id, so it must run after one was set.
void make_live(CanvasObjectItem* item)
{
    MatrixSlideObjects* matrix = item_command_steps::registry();
    if (!matrix || item->object_id().isEmpty())
        return;
    const CloneList* clones = matrix->get_controller(item->object_id());
    if (!clones || !clones->contains(item))
        matrix->register_clone(item->object_id(), item);
}

} // namespace

void CanvasObjectFactory::register_builder(kinds::ObjectKind kind, Builder builder)
{
    // A second registration for the same kind replaces the first. The kind is used directly as an
    // index, so its value must lie below OBJECT_KIND_COUNT.
    builders()[std::size_t(kind)] = std::move(builder);
}

void CanvasObjectFactory::unregister_builder(kinds::ObjectKind kind) { builders()[std::size_t(kind)] = nullptr; }

bool CanvasObjectFactory::has_builder(kinds::ObjectKind kind) { return bool(builders()[std::size_t(kind)]); }

namespace {

// Canonical paths have links and ".." resolved and are empty for a file that does not exist. With
// no registry, row store or project folder the answer is false.
bool inside_open_case(const QFileInfo& file)
{
    MatrixSlideObjects* matrix = item_command_steps::registry();
    ObjectRowStore* rows = matrix ? matrix->ids().store() : nullptr;
    const QString root = rows ? QFileInfo(rows->project_dir()).canonicalFilePath() : QString();
    const QString real = file.canonicalFilePath();
    if (root.isEmpty() || real.isEmpty())
        return false;
    // The added slash keeps sibling folders out: with root /cases/a, the file /cases/ab/x.png does
    // not match.
    return real.startsWith(root + QLatin1Char('/'));
}

} // namespace

// Embedded image_data takes precedence over file_path. If it is present but too large or broken
// the result is none; the file is not tried as a substitute.
std::optional<QImage> CanvasObjectFactory::decode_picture(const QVariantMap& blob, NamedFiles files)
{
    const QString data = blob.value(QStringLiteral("image_data")).toString();
    if (!data.isEmpty()) {
        // Checked on the text, before decoding allocates a second buffer of about three quarters
        // of its length.
        if (data.size() > MAX_IMAGE_DATA_CHARS) {
            logger.warning(QStringLiteral("pasted picture data is too large (%1 characters)").arg(data.size()));
            return std::nullopt;
        }
        // Qt's default would skip illegal characters and return whatever bytes remain; with this
        // option damaged text is reported as an error.
        const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            logger.info(QStringLiteral("pasted picture data is not base64"));
            return std::nullopt;
        }
        return read_bounded(picture_reader::read_bytes(*decoded), QStringLiteral("picture data"));
    }
    const QString path = blob.value(QStringLiteral("file_path")).toString();
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    // Only an existing regular file: no folders, devices, pipes or sockets.
    if (!info.exists() || !info.isFile()) {
        logger.info(QStringLiteral("pasted file %1 is not a regular file").arg(redact_path(path)));
        return std::nullopt;
    }
    // A blob may come from any process: unless it is this program's own
    // copy, a named file is read only when it lies, links resolved, inside
    // the open case.
    if (files == NamedFiles::InsideOpenCase && !inside_open_case(info)) {
        logger.info(QStringLiteral("pasted file %1 lies outside the open case").arg(redact_path(path)));
        return std::nullopt;
    }
    return read_bounded(picture_reader::read(info.absoluteFilePath()),
                        QStringLiteral("file %1").arg(redact_path(path)));
}

// Checks run before anything is built, so a refused map leaves no item behind. landing_parent
// lifts the ban on child-only types, and files decides which named pictures may be read.
PastedObject CanvasObjectFactory::create_from_metadata(const QVariantMap& blob, QGraphicsItem* landing_parent,
                                                       NamedFiles files, ObjectRegistry* registry)
{
    const QString type = blob.value(QStringLiteral("type")).toString();
    if (!landing_parent && is_child_only(type)) {
        logger.info(QStringLiteral("Refused to paste child-only object '%1' onto bare canvas").arg(type));
        return {};
    }
    const kinds::KindOrError kind = kinds::parse_stored_kind(type);
    if (!kind.kind) {
        logger.info(QStringLiteral("Refused to paste: %1").arg(kind.error));
        return {};
    }
    const Builder& found = builders()[std::size_t(*kind.kind)];
    // An empty slot means no builder is registered for this kind.
    if (!found || !has_required_data(*kind.kind, blob))
        return {};

    const QVariantMap geometry = metadata_sections::read(blob, MetadataSection::Geometry);
    PasteRequest request;
    request.blob = blob;
    request.type = type;
    request.element_name = type.isEmpty() ? QStringLiteral("Object") : type;
    request.object_id = IDManager::new_id(request.element_name.toLower());
    // Carries a size only, 100 by 100 where the map gives none. A stored position reaches the
    // builder only through blob.
    request.rect = QRectF(0, 0, number_or(geometry.value(QStringLiteral("w")), 100),
                          number_or(geometry.value(QStringLiteral("h")), 100));
    // NaN, infinite, negative or huge sizes would make items nobody can
    // see, hit or store sensibly.
    const auto usable = [](double side) { return std::isfinite(side) && side >= 0 && side <= MAX_PASTED_SIDE; };
    if (!usable(request.rect.width()) || !usable(request.rect.height())) {
        logger.info(QStringLiteral("pasted %1 has an unusable size").arg(type));
        return {};
    }
    request.properties = blob.value(QStringLiteral("properties")).toMap();
    // A top-level is_video overrides one already in the properties.
    if (blob.contains(QStringLiteral("is_video")))
        request.properties.insert(QStringLiteral("is_video"), blob.value(QStringLiteral("is_video")));
    request.landing_parent = landing_parent;
    request.registry = registry;
    // Decoded before the builder runs, so an unreadable picture means no object at all instead of
    // an empty frame.
    if (*kind.kind == kinds::ObjectKind::Image) {
        const auto picture = decode_picture(blob, files);
        if (!picture)
            return {};
        request.image = *picture;
    }

    PastedObject result;
    try {
        CanvasObjectItem* item = found(request);
        if (!item)
            return {};
        item->attach(); // no-op when the builder used make_canvas_item
        // From here on result owns the item, so the handler below can discard it when a later step
        // throws.
        result = PastedObject(item);
        // An id the builder chose is kept; the fresh one only fills a gap. make_live needs it set.
        if (item->object_id().isEmpty())
            item->set_object_id(request.object_id);
        make_live(item);
        apply_common(item, blob);

        restore_anchor_and_link(item, blob);
        if (auto* editable = dynamic_cast<EditableItem*>(item); editable && editable->is_map) {
            for (const QVariant& child_value : blob.value(QStringLiteral("children")).toList()) {
                const QVariantMap child_blob = child_value.toMap();
                // The map is passed as landing parent, which lets child-only types through. The
                // nested call handles standard exceptions itself, so a child that fails is skipped
                // and the map is still returned.
                PastedObject child = create_from_metadata(child_blob, item, files);
                if (!child)
                    continue;
                // Ownership passes from the PastedObject to the map: release lets go of the child,
                // and setParentItem makes the map delete it along with itself.
                CanvasObjectItem* built = child.release();
                built->setParentItem(item);
                // Its anchor came with it: the map places it once it is complete.
            }
        }
        return result;
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("CanvasObjectFactory: Error recreating item of type %1: %2")
                         .arg(type, redact_text(QString::fromUtf8(e.what()))));
        // Drops the partly built item, if one exists yet, so the caller gets a whole object or
        // none.
        result.discard();
        return {};
    }
}
