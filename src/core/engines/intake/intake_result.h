#pragma once

#include "core/engines/intake/intake_plan.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QStringList>

namespace intake {

struct IntakeResult
{
    IntakePlan plan;
    QList<PlannedFile> written; // processed and not failed, in order
    QList<QPair<QString, QString>> failed; // (source, reason)
    bool cancelled = false;

    bool ok() const { return failed.isEmpty(); }
    // The special files the plan left out; not failures, nothing was tried.
    const QList<QPair<QString, QString>>& skipped() const { return plan.skipped; }
    // Where every written file now rests (linked and already present included).
    QStringList paths() const;
    // The files this run created: the only ones an undo may delete.
    QList<PlannedFile> undoable() const;
};

} // namespace intake

Q_DECLARE_METATYPE(intake::IntakeResult)
