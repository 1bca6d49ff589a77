#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DepositionSources;

// Designation lists and reports of a case the program has not opened, for
// the case export: each artefact is rendered by a short-lived designation
// service over a private read-only copy of the case file, in a 0700 folder
// removed on every path, so the case itself is never written.
namespace export_designations {

// One artefact of an export: its class ("designations" or "reports") and its
// file name ("designations.csv", "court.html").
struct Entry
{
    QString artefact_class;
    QString name;
};

// True when the file was produced at `destination`.
using RenderFn = std::function<bool(const Entry& entry, const QString& destination)>;

// Opens its own copy of the case on every call, on the calling thread.
RenderFn renderer_for_case(const QString& project_file, DepositionSources* sources = nullptr,
                           const QString& title = {});

} // namespace export_designations
