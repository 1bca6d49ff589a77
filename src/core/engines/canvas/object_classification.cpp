/*
 * Turns an entity type and an element name into the stored type text, and checks a width and
 * height against a limit. Matching uses a lower-cased name; a name equal to "map" is settled
 * before the entity type is looked at, and within a family the first matching word wins. The two
 * functions share no state.
 */
#include "core/engines/canvas/object_classification.h"

#include "core/kinds/object_kind.h"

#include <cmath>

namespace object_classification {

using K = kinds::ObjectKind;

QString classify_object_type(const QString& entity_type, const QString& element_name)
{
    const QString name = element_name.toLower();
    if (name == QLatin1String("map"))
        return kinds::stored_type(K::Map);

    if (entity_type == QLatin1String("MEDIA")) {
        // Words are tried in turn, so "Video Transcript" is stored as Video; a MEDIA name with
        // none of them is an Image.
        if (name.contains(QLatin1String("pdf")))
            return kinds::stored_type(K::Pdf);
        if (name.contains(QLatin1String("video")))
            return kinds::stored_type(K::Video);
        if (name.contains(QLatin1String("transcript")))
            return kinds::stored_type(K::Transcript);
        return kinds::stored_type(K::Image);
    }
    if (entity_type == QLatin1String("ANNOTATION")) {
        // Order matters: "Text Highlight" is a highlight, "Pen Line" a line.
        if (name.contains(QLatin1String("highlight")))
            return kinds::stored_type(K::HighlightBox);
        if (name.contains(QLatin1String("text")))
            return kinds::stored_type(K::TextBox);
        if (name.contains(QLatin1String("line")))
            return kinds::stored_type(K::Line);
        if (name.contains(QLatin1String("path")))
            return kinds::stored_type(K::Path);
        // Passed on in its original case, unlike the copy used for matching.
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
