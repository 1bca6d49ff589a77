/*
 * Derives display and filter values from a node's metadata at the time of the call, caching
 * nothing. The accessors start from metadata_map, so metadata that is not a map behaves like an
 * empty document.
 */
#include "core/models/object_node.h"
#include "core/models/metadata_sections.h"

QVariantMap ObjectNode::metadata_map() const
{
    return metadata.typeId() == QMetaType::QVariantMap ? metadata.toMap() : QVariantMap{};
}

bool ObjectNode::is_internal() const { return metadata_map().value(QStringLiteral("is_internal")).toBool(); }

QString ObjectNode::friendly_name() const
{
    const QVariant identity_value = metadata_map().value(metadata_sections::key(MetadataSection::Identity));
    const QVariantMap identity = identity_value.typeId() == QMetaType::QVariantMap ? identity_value.toMap()
                                                                                   : QVariantMap{};
    const QString user_name = identity.value(QStringLiteral("user_name")).toString().trimmed();
    if (!user_name.isEmpty())
        return user_name;
    // Presence decides here, not content: a stored but empty element_name is returned as it is,
    // without falling back to the type.
    if (identity.contains(QStringLiteral("element_name")))
        return identity.value(QStringLiteral("element_name")).toString();
    return title_case(object_type);
}

QVariantMap ObjectNode::visuals() const
{
    const QVariant value = metadata_map().value(metadata_sections::key(MetadataSection::Visuals));
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap{};
}

// A digit does not start a new word but other non-letters do, so "flag_timeline 3D" becomes
// "Flag_Timeline 3d" and "PDF" becomes "Pdf".
QString title_case(const QString& text)
{
    QString out = text.toLower();
    bool at_word_start = true;
    for (QChar& c : out) {
        if (c.isLetter()) {
            if (at_word_start)
                c = c.toUpper();
            at_word_start = false;
        } else {
            at_word_start = !c.isDigit();
        }
    }
    return out;
}
