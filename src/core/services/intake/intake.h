#pragma once

#include "core/engines/intake/intake_plan.h"
#include "core/engines/intake/intake_queue.h"
#include "core/engines/intake/intake_result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace part_file {
class DurableSet;
}

// Filing files into a case: the walk, the plan, the copy, the undo. Plain
// functions without shared state (the queue guards itself), safe on any
// thread; they never touch the project database or a Qt object.
namespace intake {

inline constexpr int SCAN_REPORT_EVERY = 200;
inline constexpr const char* PART_SUFFIX = ".part";

using ScanProgress = std::function<void(qint64 files, qint64 bytes)>;
using CopyProgress = std::function<void(qint64 done, qint64 total, const QString& name)>;
using CancelTest = std::function<bool()>;

QStringList expand_paths(const QStringList& paths, bool follow_dirs = true, const ScanProgress& on_progress = {});

IntakePlan plan_intake(const QStringList& paths, const QString& case_folder, IntakeMode mode = IntakeMode::AUTO_SORT,
                       bool include_unsupported = true, const ScanProgress& on_progress = {});

qint64 planned_bytes(const IntakePlan& plan);
std::optional<qint64> free_bytes(const QString& path);
bool fits_on_disk(const IntakePlan& plan, const QString& case_folder, qint64 headroom = 0);

// Never overwrites: each file is written under a hidden ".part" name in its
// destination folder (created exclusively) and renamed into place only once
// its bytes are on the disk, so no file under a real name is ever partial,
// not even after a power cut. Returns once every
// copied file's data and name are on the disk, so rows recorded from the
// result never name a file a power cut could still take; a file that could not
// be made durable is removed and listed as failed.
IntakeResult run_intake(const IntakePlan& plan, const CancelTest& should_cancel = {},
                        const CopyProgress& on_progress = {}, IntakeQueue* queue = nullptr);

QStringList undo_intake(const IntakeResult& result);

IntakeResult intake_files(const QStringList& paths, const QString& case_folder,
                          IntakeMode mode = IntakeMode::AUTO_SORT);

struct CopyOutcome
{
    QString path; // where it rests, or (held) the name it is meant for
    bool skipped = false; // an identical file already rested there
    QString held_part; // the complete part `durable` will sync and name
};
// Throws IntakeIoError with the system's text; leaves nothing behind then.
// Without `durable` the copy is synced, named and its folder synced before
// this returns; with it, the complete part is handed over to be made durable
// and named together with the others (its name may still change then).
CopyOutcome copy_without_overwriting(const QString& source, const QString& planned_dest,
                                     part_file::DurableSet* durable = nullptr);

} // namespace intake
