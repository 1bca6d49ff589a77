#pragma once

#include "core/engines/intake/intake_mode.h"
#include "core/engines/intake/planned_file.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QStringList>

namespace intake {

struct IntakePlan
{
    QList<PlannedFile> files; // expansion order
    QStringList unsupported; // sources the registry does not know, kept or not
    // (source, reason) of special files (pipes, devices, sockets, links to
    // them): never opened, never copied, never counted.
    QList<QPair<QString, QString>> skipped;
    IntakeMode mode = IntakeMode::AUTO_SORT;

    int copy_count() const;
    // The case folder the plan copies into: two levels above the first
    // copied destination; empty when nothing is copied.
    QString target_case_dir() const;
};

} // namespace intake

Q_DECLARE_METATYPE(intake::IntakePlan)
