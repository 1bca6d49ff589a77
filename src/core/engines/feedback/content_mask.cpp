#include "core/engines/feedback/content_mask.h"

#include "core/engines/printing/layers.h"

#include <QHash>

namespace feedback {

const QSet<QString>& masked_types()
{
    // The set printing always prints: a type added there is masked here too.
    static const QSet<QString> types(qh::printing::CONTENT_TYPES().cbegin(), qh::printing::CONTENT_TYPES().cend());
    return types;
}

bool should_mask_type(const std::optional<QString>& type) { return type && masked_types().contains(*type); }

QString placeholder_label(const std::optional<QString>& type)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("PDF"), QStringLiteral("Document")},
        {QStringLiteral("Image"), QStringLiteral("Image")},
        {QStringLiteral("SVG"), QStringLiteral("Image")},
        {QStringLiteral("Video"), QStringLiteral("Video")},
        {QStringLiteral("Transcript"), QStringLiteral("Transcript")},
        {QStringLiteral("Map"), QStringLiteral("Map")},
        {QStringLiteral("MapMarker"), QStringLiteral("Map")},
        {QStringLiteral("FlagTimeline"), QStringLiteral("Timeline")},
        {QStringLiteral("Flag"), QStringLiteral("Timeline")},
        {QStringLiteral("FlagLegend"), QStringLiteral("Timeline")},
    };
    if (type)
        if (const auto it = labels.constFind(*type); it != labels.cend())
            return *it;
    return QString::fromLatin1(GENERIC_LABEL);
}

} // namespace feedback
