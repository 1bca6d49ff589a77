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
