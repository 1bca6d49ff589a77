#include "core/services/import/selectable_image_item.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/identity/catalog_key.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/hydrator.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

Logger& logger = get_logger("core.services.import.selectable_image_item");

} // namespace

CanvasItemOptions SelectableImageItem::image_options()
{
    CanvasItemOptions o;
    // The stored type comes from this name when the object is first
    // registered; the shown name ("Image: <file>") is set afterwards, so a
    // file called "video still.png" is still stored as an image.
    o.element_name = QStringLiteral("Image");
    return o;
}

SelectableImageItem::SelectableImageItem(const QPixmap& pixmap, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), m_pixmap(pixmap)
{
}

void SelectableImageItem::on_attached()
{
    CanvasObjectItem::on_attached();
    m_rect = m_pixmap.isNull() ? QRectF(0, 0, 1, 1) : QRectF(QPointF(0, 0), QSizeF(m_pixmap.size()));
    m_has_rect = true;
    set_entity_type(QStringLiteral("MEDIA"));
    init_container();
    create_handles();
    if (const std::optional<QVariantMap> stored = matrix() ? matrix()->get_metadata(object_id()) : std::nullopt) {
        const QString ref =
            metadata_sections::read(*stored, MetadataSection::Source).value(QStringLiteral("file_path")).toString();
        if (!ref.isEmpty())
            m_file_path = resolve_document_ref(ref);
    }
}

QPixmap SelectableImageItem::load_picture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > MAX_SIDE || size.height() > MAX_SIDE ||
         static_cast<qint64>(size.width()) * size.height() > MAX_PIXELS)) {
        logger.warning(QStringLiteral("picture %1 is too large (%2 x %3)")
                           .arg(redact_path(path))
                           .arg(size.width())
                           .arg(size.height()));
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

void SelectableImageItem::set_file_path(const QString& path)
{
    m_file_path = path;
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("file_path"), path);
    MatrixSlideObjects* m = matrix();
    if (!m || object_id().isEmpty() || !m->has_object(object_id()))
        return;
    const QString ref = document_reference(path, project_dir());
    m->update_metadata(object_id(), metadata_sections::key(MetadataSection::Source),
                       QVariantMap{{QStringLiteral("file_path"), ref}}, this);
    m->update_metadata(object_id(), metadata_sections::key(MetadataSection::Identity),
                       QVariantMap{{QStringLiteral("file_path"), ref}}, this);
}

QImage SelectableImageItem::original_picture() const
{
    if (m_picture.isNull() && !m_pixmap.isNull())
        m_picture = m_pixmap.toImage();
    return m_picture;
}

void SelectableImageItem::set_picture(const QImage& image)
{
    if (image.isNull())
        return;
    m_picture = image;
    m_pixmap = QPixmap::fromImage(image);
    update();
}

SelectableImageItem::Versions SelectableImageItem::versions() const
{
    Versions v;
    v.native_path = m_file_path;
    const std::optional<QVariantMap> stored = matrix() ? matrix()->get_metadata(object_id()) : std::nullopt;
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
        !v.edited_path.isEmpty())
        v.active_version = QStringLiteral("edited");
    return v;
}

bool SelectableImageItem::apply_versions(const Versions& v)
{
    const QString shown = v.active_version == QLatin1String("edited") ? v.edited_path : v.native_path;
    const QPixmap picture = load_picture(shown);
    if (picture.isNull())
        return false;
    m_pixmap = picture;
    m_picture = QImage();
    m_file_path = shown;
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("file_path"), shown);
    update();
    MatrixSlideObjects* m = matrix();
    if (!m || object_id().isEmpty() || !m->has_object(object_id()))
        return true;
    const QString dir = project_dir();
    QVariantMap source{{QStringLiteral("file_path"), document_reference(shown, dir)},
                       {QStringLiteral("native_path"), document_reference(v.native_path, dir)},
                       {QStringLiteral("active_version"), v.active_version}};
    source.insert(QStringLiteral("edited_path"),
                  v.edited_path.isEmpty() ? QString() : document_reference(v.edited_path, dir));
    m->update_metadata(object_id(), metadata_sections::key(MetadataSection::Source), source, this);
    return true;
}

void SelectableImageItem::set_display_name(const QString& name)
{
    set_element_name(name);
    MatrixSlideObjects* m = matrix();
    if (m && !object_id().isEmpty() && m->has_object(object_id()))
        m->update_metadata(object_id(), metadata_sections::key(MetadataSection::Identity),
                           QVariantMap{{QStringLiteral("element_name"), name}}, this);
}

void SelectableImageItem::set_info_text(const QString& text)
{
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("info"), text);
}

void SelectableImageItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_pixmap.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(bounding_rect(), m_pixmap, QRectF(m_pixmap.rect()));
    painter->restore();
}
