/*
 * Derives from a run's written files the full list of destinations and the subset that was copied,
 * both in the order written.
 */
#include "core/engines/intake/intake_result.h"

namespace intake {

QStringList IntakeResult::paths() const
{
    QStringList out;
    out.reserve(written.size());
    for (const PlannedFile& file : written)
        out << file.dest;
    return out;
}

QList<PlannedFile> IntakeResult::undoable() const
{
    QList<PlannedFile> out;
    for (const PlannedFile& file : written) {
        if (file.copied)
            out << file;
    }
    return out;
}

} // namespace intake
