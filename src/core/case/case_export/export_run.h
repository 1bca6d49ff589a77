#pragma once

#include "core/case/export_plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// The second stage of a case export: the plan's file work and nothing else.
// Files are copied, never moved; each is hashed in the one pass that copies
// it; every failure gets a manifest row of its own; an incomplete export
// says so on disk. Every name in the export holds a whole file or nothing:
// each file is written under a hidden part name, synced and renamed, and the
// marker, rewritten as the run goes, says what is there should the run never
// reach its end. Sources are read only inside the plan's case folder, with
// no link followed. Runs on the export's worker thread and touches only the
// file system and its own values.
namespace case_export {

// One file that landed.
struct WrittenFile
{
    QString dest; // export-relative, "/"-separated
    ExportClass cls = ExportClass::EXHIBITS;
    qint64 size = 0;
    QString sha256; // 64 lower-case hexadecimal digits
    QString source_name;
    QString exhibit_id;
    bool linked = false;
};

// One file or generated artifact that was not written.
struct FailedFile
{
    QString dest;
    QString source_name; // empty for a generated artifact
    QString reason; // redacted
};

struct ExportResult
{
    QString root;
    QList<WrittenFile> written;
    QList<FailedFile> failed;
    QStringList rendered; // export-relative, plan order
    QStringList missing;
    QStringList pending;
    QStringList skipped; // not the case's to hand over: links, not regular files
    bool cancelled = false;
    bool manifest_written = false;
    QString refusal;

    // Complete and clean: pending files (still being imported) do not spoil it.
    bool ok() const
    {
        return refusal.isEmpty() && !cancelled && failed.isEmpty() && missing.isEmpty() && skipped.isEmpty();
    }
    qint64 total_bytes() const;
};

inline constexpr qint64 CHUNK = 1048576;

// Raised when the export root cannot be created; nothing else was tried.
class ExportRunError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// (number of the file about to be copied from 1, files to copy, source name).
using ProgressFn = std::function<void(int done, int total, const QString& name)>;
using CancelFn = std::function<bool()>;
// Produces a generated artifact at an absolute path; true when it did.
using RenderFn = std::function<bool(const RenderedEntry& entry, const QString& destination)>;

// Executes `plan` as it stands. A refused plan, or a root that is no longer
// empty, writes nothing and comes back with a refusal. Throws ExportRunError.
ExportResult run_export(const ExportPlan& plan, const ProgressFn& on_progress = {}, const CancelFn& should_cancel = {},
                        const RenderFn& render = {});

// The manifest's columns and the texts written at the root, exposed so the
// page and the tests read the same words as the files.
const QStringList& MANIFEST_COLUMNS();
QString manifest_csv(const ExportPlan& plan, const ExportResult& result);
QString manifest_html(const ExportPlan& plan, const ExportResult& result);
QString incomplete_marker(const ExportPlan& plan, const ExportResult& result);
// The marker while the run goes: what is there so far, and the names
// (`in_flight`, export-relative) being given their files as it is written.
QString running_marker(const ExportResult& result, const QStringList& in_flight, bool manifest_started);

} // namespace case_export
