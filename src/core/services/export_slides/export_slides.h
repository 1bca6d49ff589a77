#pragma once

// The open case's deck as one PDF for a case export, printed through the
// print service's slides path on the default court paper. Only the open
// case can be rendered: its slides come from the live presentation and the
// live object registry, which belong to that case.

#include <QPointer>
#include <QString>

class DatabaseManager;
class PresentationManager;
class PrintService;

namespace export_slides {

// The open case's live parts the slides are rendered from, handed in by the
// shell. Any may be missing: then nothing is available.
struct Deck
{
    QPointer<DatabaseManager> database;
    QPointer<PresentationManager> presentation;
    QPointer<PrintService> printer;
};

// The document name the PDF carries as its title; it names no case, client
// or witness.
inline constexpr const char* PDF_DOC_NAME = "Slides";

// Whether `case_dir` is the open case's folder (never for an empty one).
// Asked on the GUI thread by the export page while it plans.
bool available(const Deck& deck, const QString& case_dir);

// Writes the deck to `destination` (absolute); true when a PDF of at least
// one sheet was produced. Callable from the export's worker thread: the
// rendering runs on the GUI thread and the worker waits for it. A folder
// that cannot be created throws std::runtime_error to the caller; any
// other failure is logged and answers false, leaving no partial file.
bool render_slides(const Deck& deck, const QString& destination, const QString& case_dir);

// Makes every waiting worker give up (answering false) instead of waiting
// on a GUI thread that is itself waiting for the worker to stop. Also done
// when the application is about to quit.
void cancel_pending();

} // namespace export_slides
