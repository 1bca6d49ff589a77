/*
 * Maps each filing mode to its text key and back; the reverse lookup compares against the forward
 * one, so the two directions cannot drift apart.
 */
#include "core/engines/intake/intake_mode.h"

namespace intake {

QString intake_mode_key(IntakeMode mode)
{
    switch (mode) {
    case IntakeMode::AUTO_SORT:
        return QStringLiteral("auto_sort");
    case IntakeMode::SCRAP:
        return QStringLiteral("scrap");
    case IntakeMode::LINK_ONLY:
        return QStringLiteral("link_only");
    }
    return QString();
}

std::optional<IntakeMode> intake_mode_from_key(const QString& key)
{
    // A mode missing from this list is never found by its key.
    for (const IntakeMode mode : {IntakeMode::AUTO_SORT, IntakeMode::SCRAP, IntakeMode::LINK_ONLY}) {
        if (intake_mode_key(mode) == key)
            return mode;
    }
    return std::nullopt;
}

} // namespace intake
