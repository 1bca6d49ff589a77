/*
 * Builds a node from loose fields, choosing the page class or the plain one. The type text is
 * settled first, since the choice depends on it together with the identity section. Page details
 * are then read from the metadata, and the common fields are copied the same way for both classes.
 */
#include "core/models/node_factory.h"
#include "core/models/metadata_sections.h"

#include "core/kinds/object_kind.h"

#include "core/models/pdf_node.h"

namespace {

// Other variant types give an empty map, so lookups on malformed metadata find nothing instead of
// failing.
QVariantMap as_map(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap{};
}

// An absent or null entry becomes none, while an empty text that is present is kept as a value.
std::optional<QString> optional_text(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::shared_ptr<ObjectNode> create_node(const QString& fallback_type, const NodeFields& fields)
{
    const QString type = !fields.object_type.isEmpty() ? fields.object_type : fallback_type;
    const QVariantMap metadata = as_map(fields.metadata);
    const QVariantMap identity = as_map(metadata.value(metadata_sections::key(MetadataSection::Identity)));

    // A page by its kind's record; a type no kind names is a page when its
    // name says so, as rows of older builds are.
    const std::optional<kinds::ObjectKind> kind = kinds::kind_from_stored(type);
    // A true flag wins over the type. Without it, a known kind is decided by its record shape
    // alone; the name is searched just for unknown types, so "OldPdfScan" would be a page.
    const bool is_pdf = identity.value(QStringLiteral("is_pdf_page")).toBool() ||
        (kind ? kinds::entry(*kind).record == kinds::RecordShape::Page
              : type.toLower().contains(QStringLiteral("pdf")));

    std::shared_ptr<ObjectNode> node;
    if (is_pdf) {
        auto pdf = std::make_shared<PDFNode>();
        // The first non-empty path wins, with the identity's own file_path ahead of either
        // source_document.
        for (const QString& candidate : {identity.value(QStringLiteral("file_path")).toString(),
                                         metadata.value(QStringLiteral("source_document")).toString(),
                                         identity.value(QStringLiteral("source_document")).toString()}) {
            if (!candidate.isEmpty()) {
                pdf->file_path = candidate;
                break;
            }
        }
        pdf->pdf_book_id = optional_text(identity, "pdf_book_id");
        pdf->pdf_page_id = optional_text(identity, "pdf_page_id");
        const QVariant page = identity.value(QStringLiteral("page_num"));
        pdf->page_number = (page.isValid() && !page.isNull()) ? page.toInt() : 0;
        node = pdf;
    } else {
        node = std::make_shared<ObjectNode>();
    }
    node->object_id = fields.object_id;
    node->object_type = type;
    node->parent_id = fields.parent_id;
    node->x = fields.x;
    node->y = fields.y;
    node->z_index = fields.z_index;
    // The original variant is stored, not the map made above, so metadata of another type survives
    // unchanged.
    node->metadata = fields.metadata;
    node->is_locked = fields.is_locked;
    return node;
}
