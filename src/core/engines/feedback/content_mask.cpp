#include "core/engines/feedback/content_mask.h"

#include "core/engines/printing/layers.h"
#include "core/kinds/object_kind.h"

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
    if (type)
        if (const auto kind = kinds::kind_from_stored(*type); kind && !kinds::entry(*kind).masked_label.isEmpty())
            return QString(kinds::entry(*kind).masked_label);
    return QString::fromLatin1(GENERIC_LABEL);
}

} // namespace feedback
