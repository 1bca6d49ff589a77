#include "core/models/object_kinds.h"

#include "core/models/object_node.h"

#include <cmath>

bool is_child_only(const QString& object_type)
{
    return CHILD_ONLY_TYPES.contains(object_type, Qt::CaseSensitive);
}

std::optional<QString> type_of(const QString& object_type, const QString& element_name,
                               const QString& container_object_type,
                               const QString& container_element_name)
{
    for (const QString* candidate :
         {&object_type, &element_name, &container_object_type, &container_element_name}) {
        if (!candidate->isEmpty())
            return *candidate;
    }
    return std::nullopt;
}

std::optional<QString> type_of(const ObjectNode* node)
{
    if (!node)
        return std::nullopt;
    return type_of(node->object_type, QString());
}

QString classify_object_type(const QString& entity_type, const QString& element_name)
{
    const QString name = element_name.toLower();
    if (name == QLatin1String("map"))
        return QStringLiteral("Map");
    if (entity_type == QLatin1String("MEDIA")) {
        if (name.contains(QLatin1String("pdf")))
            return QStringLiteral("PDF");
        if (name.contains(QLatin1String("video")))
            return QStringLiteral("Video");
        if (name.contains(QLatin1String("transcript")))
            return QStringLiteral("Transcript");
        return QStringLiteral("Image");
    }
    if (entity_type == QLatin1String("ANNOTATION")) {
        if (name.contains(QLatin1String("highlight")))
            return QStringLiteral("Highlight Box");
        if (name.contains(QLatin1String("text")))
            return QStringLiteral("Text Box");
        if (name.contains(QLatin1String("line")))
            return QStringLiteral("Line");
        if (name.contains(QLatin1String("path")))
            return QStringLiteral("Path");
        return element_name;
    }
    if (entity_type == QLatin1String("SHAPE"))
        return element_name;
    return QStringLiteral("Unknown");
}

bool validate_sane_dimensions(double width, double height, double limit)
{
    return std::abs(width) <= limit && std::abs(height) <= limit;
}
