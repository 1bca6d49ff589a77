#pragma once

// Where a print job can go, which paper it starts on and how a remembered
// output folder is stored so it survives the case folder moving between
// machines.

#include "core/engines/printing/layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace print_destinations {

// The id of the Print to PDF entry.
inline const QString PDF_DESTINATION_ID = QStringLiteral("__pdf__");

struct Destination
{
    QString id; // a printer's name, or PDF_DESTINATION_ID
    bool is_pdf = false;
    bool is_printer() const { return !is_pdf; }
    friend bool operator==(const Destination&, const Destination&) = default;
};

// Print to PDF first, then every named printer the system reports.
QList<Destination> available_destinations();
bool has_printers();

// The paper of the court that receives the document, never the machine's.
QString default_paper_name(const std::optional<QString>& jurisdiction = std::nullopt);
qh::printing::Layout new_layout(const std::optional<QString>& jurisdiction = std::nullopt);

// Names of PAPERS a destination takes, in table order; every name for the
// PDF entry, an unknown printer or one reporting none of them.
QStringList supported_papers(const std::optional<Destination>& destination = std::nullopt);
// The same rule over a printer's reported size names (testable without one).
QStringList papers_among(const QStringList& reported_size_names);

// Relative to the case folder ("/" separators, "." for the folder itself)
// when inside it, absolute otherwise; empty for an empty path.
QString store_destination(const QString& folder, const QString& case_dir = {});
// The folder, or nothing when it is gone or not writable (logged as
// information; the caller falls back to the case's default).
std::optional<QString> resolve_destination(const QString& stored, const QString& case_dir = {});

} // namespace print_destinations
