#include "core/engines/canvas/object_classification.h"

#include <cmath>

namespace object_classification {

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
        // Order matters: "Text Highlight" is a highlight, "Pen Line" a line.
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

bool validate_sane_dimensions(double width, double height, double largest_side)
{
    // Written as "within" so that NaN, which compares false, is refused.
    return std::fabs(width) <= largest_side && std::fabs(height) <= largest_side;
}

} // namespace object_classification
