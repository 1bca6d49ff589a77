/*
 * Turns a canvas, a choice of slides or a set of files into a job in the Print tab's panel, then
 * sends what the panel shows to a printer or a PDF. The open_for_* calls reduce their input to
 * source keys and a resolver that turns a key into a scene, and meet in lay_out(), which rebuilds
 * the preview. print_now() works later from that preview alone, so a job must have been laid out
 * first. Refusals reach the user as a sentence carried by a signal, beside a false or zero result.
 */
#include "core/print_manager/print_manager.h"

#include "core/storage/case_bucket.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/printing/print_request.h"
#include "core/engines/printing/source_keys.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/usage_actions.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/printing/print_destinations.h"
#include "core/services/printing/print_file_sources.h"
#include "core/services/printing/print_service.h"
#include "core/services/printing/print_targets.h"
#include "core/services/printing/printers.h"
#include "core/settings/app_settings.h"
#include "core/storage/database_manager.h"
#include "core/storage/owner_only.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSettings>

#include <exception>
#include <variant>

namespace printing = qh::printing;

namespace {

Logger& logger = get_logger(QStringLiteral("core.managers.print_manager"));

// Order and duplicates are kept and only empty ids go: {"a", "", "a"} becomes {"a", "a"}.
QStringList usable_ids(const QStringList& ids)
{
    QStringList out;
    for (const QString& id : ids)
        if (!id.isEmpty())
            out.append(id);
    return out;
}

// In deck order. The list is also empty without a presentation manager, which open_for_target()
// reports as no open case.
QStringList deck_slide_ids()
{
    QStringList ids;
    if (PresentationManager* presentation = context().presentation_manager)
        for (const SlidePtr& slide : presentation->slides())
            if (slide && !slide->id.isEmpty())
                ids.append(slide->id);
    return ids;
}

// Empty while no project is open; exports_dir() is then empty too, and a PDF needs a folder chosen
// in the panel.
QString case_dir()
{
    DatabaseManager* db = context().database_manager;
    if (!db || db->project_path().isEmpty())
        return {};
    return db->get_project_dir();
}

// A slide key to the slide's live scene, else one hydrated offscreen.
QGraphicsScene* slide_scene_for(const QString& key)
{
    printing::SourceKey parsed;
    try {
        parsed = printing::parse(key);
    } catch (const printing::SourceKeyError&) {
        logger.warning(QStringLiteral("print: unreadable slide source key"));
        return nullptr;
    }
    // A well-formed key of another kind is not drawn here; file jobs bring their own resolver.
    if (parsed.kind != printing::SourceKind::Slide)
        return nullptr;
    // The live scene comes first, so hydration runs only for a slide the presentation manager has
    // no scene for.
    if (PresentationManager* presentation = context().presentation_manager)
        if (QGraphicsScene* scene = presentation->get_scene(parsed.ident))
            return scene;
    return offscreen_hydration::hydrate_offscreen(parsed.ident);
}

} // namespace

// A PDF's bytes on their way to its part file. Qt's PDF writer goes on past
// a write that failed (a full disk) and a file forgets the failure at its
// next write, so the first one is kept here.
class PdfPartDevice : public QIODevice
{
public:
    // Throws StorageError.
    explicit PdfPartDevice(const QString& dest) : m_part(dest)
    {
        // Printed into the case's owner-only Exports, it is owner-only too.
        owner_only::match_folder(m_part.file(), dest);
        // Opened last, so the part's access is settled before any byte can arrive.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    part_file::PartWriter& part() { return m_part; }
    // Empty as long as each write was taken whole. print_now() reads it after the writer is gone
    // and before the commit.
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A partial write counts as a failure too: 1000 bytes taken of 4096 sets the text. Later
    // failures leave the first text in place, since it is nearest the cause.
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 written = m_part.file().write(data, length);
        if (written != length && m_failure.isEmpty())
            m_failure = m_part.file().errorString().isEmpty() ? QStringLiteral("a short write")
                                                              : m_part.file().errorString();
        return written;
    }

private:
    part_file::PartWriter m_part;
    QString m_failure;
};

// One slide resolver is made here and shared by all slide jobs, so the panel can tell by its
// pointer that two jobs resolve alike.
PrintManager::PrintManager(PrintTabHost host, QObject* parent)
    : QObject(parent),
      m_host(std::move(host)),
      m_slide_resolver(std::make_shared<const SourceSceneResolver>(&slide_scene_for))
{
    setObjectName(QStringLiteral("print_manager"));
}

// Kept out of line, where PrintFileSources is a complete type, as deleting it through m_files
// requires.
PrintManager::~PrintManager() = default;

// While none is set, print_now() fails the job, though only after the destination has been opened.
void PrintManager::set_print_service(PrintService* service) { m_print_service = service; }

// Creates the sources and their resolver together on first use. Later calls return the same
// object, so the resolver's pointer stays the same from one file job to the next.
PrintFileSources& PrintManager::file_sources()
{
    if (!m_files) {
        m_files = std::make_unique<PrintFileSources>(m_host.pdf_pages, m_host.image_files);
        // The resolver captures this bare pointer, so it may be called only while m_files lives.
        // That is why other methods clear the sources but never replace them.
        PrintFileSources* files = m_files.get();
        m_file_resolver = std::make_shared<const SourceSceneResolver>(
            [files](const QString& key) { return files->scene_for(key); });
    }
    return *m_files;
}

// Null when the host has no panel to give. It is asked again on each call, so callers test the
// answer each time.
PrintJobPanel* PrintManager::panel() const { return m_host.panel ? m_host.panel() : nullptr; }

bool PrintManager::open_for_focused_canvas()
{
    // Resolved before the tab shows: once the Print tab is current it would
    // resolve itself as its own source.
    const auto source = print_targets::resolve_source(m_host.targets);
    if (source) {
        if (const auto* files = std::get_if<print_targets::FileSelection>(&*source))
            return open_for_files(files->paths);
    }
    // With no source the pointer stays null, which open_for_target() reads as the whole deck.
    const print_targets::PrintTarget* target = source ? std::get_if<print_targets::PrintTarget>(&*source) : nullptr;
    return open_for_target(target);
}

bool PrintManager::open_for_canvas()
{
    const std::optional<print_targets::PrintTarget> target = print_targets::resolve(m_host.targets);
    return open_for_target(target ? &*target : nullptr);
}

// Null means no canvas was resolved, and the whole deck is laid out; a target lays out its one
// slide.
bool PrintManager::open_for_target(const print_targets::PrintTarget* target)
{
    if (!target) {
        const QStringList ids = deck_slide_ids();
        if (ids.isEmpty())
            return refuse(qh::tr("Open a case to print."));
        return open_slides(ids);
    }
    if (target->source_rect.isEmpty())
        return refuse(qh::tr("This canvas is empty."));
    return open_slides({target->slide_id});
}

// Empty ids are dropped before the test, so {""} is refused just as an empty list is.
bool PrintManager::open_for_slides(const QStringList& slide_ids)
{
    const QStringList ids = usable_ids(slide_ids);
    if (ids.isEmpty())
        return refuse(qh::tr("No slides were selected."));
    return open_slides(ids);
}

bool PrintManager::open_slides(const QStringList& slide_ids)
{
    if (!panel())
        return refuse(qh::tr("The Print tab is not available."));
    // Lets go of an earlier file job's files. m_files is tested directly because file_sources()
    // would create the sources only to clear them.
    if (m_files)
        m_files->clear();
    QStringList keys;
    for (const QString& id : slide_ids) {
        // An id that cannot form a key costs the job that slide, not the rest. The ids still go on
        // whole, so the lists can differ in length: three ids with one bad one give two keys.
        try {
            keys.append(printing::slide_key(id));
        } catch (const printing::SourceKeyError&) {
            logger.warning(QStringLiteral("print: a slide id cannot name a print source"));
        }
    }
    return lay_out(slide_ids, keys, m_slide_resolver);
}

bool PrintManager::open_for_files(const QStringList& paths)
{
    // Tested before loading, so no file is opened for a job that has nowhere to show.
    if (!panel())
        return refuse(qh::tr("The Print tab is not available."));
    // This call must come before m_file_resolver is read below, since file_sources() is what
    // creates it.
    const QStringList keys = file_sources().load(paths);
    if (keys.isEmpty())
        return refuse(qh::tr("Those files cannot be printed."));
    return lay_out({}, keys, m_file_resolver);
}

// Common end of the slide and file routes. A job that comes to zero sheets still shows the tab and
// emits opened(0), but answers false.
bool PrintManager::lay_out(const QStringList& slide_ids, const QStringList& keys, const SharedSourceResolver& resolver)
{
    PrintJobPanel* job = panel();
    if (!job)
        return refuse(qh::tr("The Print tab is not available."));
    record_open();
    // Lifted before the rebuild, so pages left out of the previous job are not left out of this
    // one.
    job->include_all_pages();
    job->rebuild_preview(slide_ids, keys, resolver);
    show_tab();
    const int sheets = job->scene() ? int(job->scene()->sheets().size()) : 0;
    logger.info(QStringLiteral("print job of %1 source(s) laid out on %2 sheet(s)").arg(keys.size()).arg(sheets));
    emit opened(sheets);
    return sheets > 0;
}

// Usage counting must not stop a print, so a failure here is only logged.
void PrintManager::record_open()
{
    try {
        usage_actions::record(QStringLiteral("tool:") + OPEN_ACTION);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("print: usage not recorded: ") + redact_text(QString::fromUtf8(e.what())));
    }
}

// For a job that could not be opened: the panel is also told, so printing is disabled there with
// the sentence as its reason.
bool PrintManager::refuse(const QString& sentence)
{
    logger.info(QStringLiteral("print refused: %1").arg(sentence));
    if (PrintJobPanel* job = panel())
        job->set_enabled_to_print(false, sentence);
    emit refused(sentence);
    return false;
}

// For a print that failed: unlike refuse(), it leaves the panel's print state alone, so the same
// preview can be sent again, say to another destination. The zero is print_now()'s count of
// sheets.
int PrintManager::fail(const QString& sentence)
{
    logger.info(QStringLiteral("print refused: %1").arg(sentence));
    emit refused(sentence);
    return 0;
}

int PrintManager::print_now()
{
    PrintJobPanel* job = panel();
    if (!job)
        return fail(qh::tr("The Print tab is not available."));
    if (!job->scene() || job->scene()->sheets().isEmpty())
        return fail(qh::tr("There is nothing to print."));
    QString target;
    // Declared before the device and so destroyed after it: on an early return the PDF writer goes
    // while the file it writes to still exists.
    std::unique_ptr<PdfPartDevice> pdf; // dropped unnamed, its part goes
    std::unique_ptr<QPagedPaintDevice> device;
    try {
        device = device_for(job, target, pdf);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("print: the device did not open: ") + redact_text(QString::fromUtf8(e.what())));
        return fail(qh::tr("Could not open the printer."));
    }
    // Null without an exception is an unset or unusable destination, as when pdf_path() finds no
    // folder.
    if (!device)
        return fail(qh::tr("Choose where to print first."));
    PrintService* service = m_print_service;
    if (!service)
        return fail(qh::tr("The job could not be printed."));
    int sheets = 0;
    try {
        sheets = job->print_to(device.get(), *service);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("print: the job failed: ") + redact_text(QString::fromUtf8(e.what())));
        // Released before fail() emits, so a slot connected to refused runs with the device
        // already gone.
        device.reset();
        return fail(qh::tr("The job could not be printed."));
    }
    // The PDF is complete once its writer is gone.
    device.reset();
    // Returning here also drops an unfinished PDF, since its part was never committed.
    if (sheets == 0)
        return fail(failure_text(service->last_failure()));
    if (pdf) {
        // Must precede the commit: the writer may have finished as if all were well, and a
        // truncated part would get the final name.
        if (!pdf->failure().isEmpty()) {
            logger.warning(QStringLiteral("print: the PDF could not be written: ") + redact_text(pdf->failure()));
            return fail(qh::tr("The PDF could not be saved."));
        }
        try {
            // A commit can fail by answering false or by throwing; both end in the same sentence.
            if (!pdf->part().commit())
                return fail(qh::tr("The PDF could not be saved."));
        } catch (const StorageError& e) {
            logger.warning(QStringLiteral("print: the PDF could not be saved: ") + redact_text(e.message()));
            return fail(qh::tr("The PDF could not be saved."));
        }
    }
    logger.info(QStringLiteral("printed %1 sheet(s)").arg(sheets));
    // The target is the printer's id, or the full path of the PDF.
    emit printed(sheets, target);
    return sheets;
}

// Sets `target`, and for a PDF `pdf` as well, which stays null for a printer. The returned writer
// borrows *pdf, so the caller must keep that alive longer than the device. Opening the part can
// throw StorageError.
std::unique_ptr<QPagedPaintDevice> PrintManager::device_for(PrintJobPanel* job, QString& target,
                                                            std::unique_ptr<PdfPartDevice>& pdf) const
{
    const QString id = job->destination_id();
    // An empty id counts as the PDF destination, so a panel with nothing chosen still prints to a
    // file.
    if (!id.isEmpty() && id != print_destinations::PDF_DESTINATION_ID) {
        std::unique_ptr<QPagedPaintDevice> printer = printers::open(id);
        target = id;
        return printer;
    }
    const QString path = pdf_path();
    if (path.isEmpty())
        return nullptr;
    // What a job killed midway left beside it, and in the case's Exports
    // when this job goes elsewhere.
    const QString folder = QFileInfo(path).absolutePath();
    // Swept before this job's own part is created, so the sweep cannot meet it.
    part_file::remove_stale(folder);
    // The comparison spares a second sweep when the PDF goes into Exports itself.
    if (const QString exports = exports_dir(); !exports.isEmpty() && QFileInfo(exports) != QFileInfo(folder))
        part_file::remove_stale(exports);
    target = path;
    // Written under a hidden part name and named only once whole.
    pdf = std::make_unique<PdfPartDevice>(path);
    return std::make_unique<QPdfWriter>(pdf.get());
}

// Codes not listed, an empty one included, fall through to the last sentence.
QString PrintManager::failure_text(const QString& code) const
{
    if (code == QLatin1String("paper-mismatch"))
        return qh::tr("The preview is laid out for a different paper size. Rebuild it after changing the page setup.");
    if (code == QLatin1String("device-unopenable"))
        return qh::tr("Could not open the printer for writing.");
    if (code == QLatin1String(printing::FAIL_UNDRAWN))
        return qh::tr("A page of this job could not be drawn, so nothing was printed. Open the Print tab again.");
    if (code == QLatin1String("not-slides"))
        return qh::tr("This job has sources that are not canvas slides. Print it from the print preview.");
    return qh::tr("Nothing reached the printer.");
}

QString PrintManager::exports_dir() const
{
    const QString dir = case_dir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(case_bucket_folder(CaseBucket::Exports));
}

// The panel's folder wins over the case's Exports. Empty means neither exists or the folder could
// not be created, and print_now() then asks for a destination.
QString PrintManager::pdf_path() const
{
    PrintJobPanel* job = panel();
    QString folder = job ? job->destination_dir() : QString();
    if (folder.isEmpty())
        folder = exports_dir();
    if (folder.isEmpty())
        return {};
    // mkpath() also succeeds for a folder that is already there, so false is a real failure.
    if (!QDir().mkpath(folder)) {
        logger.warning(QStringLiteral("print: could not create the folder ") + redact_path(folder));
        return {};
    }
    const QDir dir(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The stamp goes down to the second, so two jobs can share it: for a stamp S the names tried
    // are print-S.pdf, print-S-2.pdf, print-S-3.pdf.
    QString candidate = dir.filePath(QStringLiteral("print-%1.pdf").arg(stamp));
    // Past -999 the counter goes on: a job is never dropped for a name.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("print-%1-%2.pdf").arg(stamp).arg(n));
    return candidate;
}

QString PrintManager::choose_destination_folder()
{
    PrintJobPanel* job = panel();
    if (!job || !m_host.choose_folder)
        return {};
    QString start = job->destination_dir();
    if (start.isEmpty())
        start = exports_dir();
    const QString folder = m_host.choose_folder(job->panel_widget(), qh::tr("Choose where to save printed PDFs"),
                                                start);
    // An empty answer changes neither the panel nor the setting.
    if (folder.isEmpty())
        return {};
    // Applied before it is stored: if the setting cannot be written, the choice still holds in the
    // panel.
    job->set_destination(folder);
    try {
        // Stored in relation to the current case's folder; restore_destination() resolves it
        // against whichever case is open then.
        app_settings()->setValue(DESTINATION_KEY, print_destinations::store_destination(folder, case_dir()));
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("print: the folder was not remembered: ") +
                     redact_text(QString::fromUtf8(e.what())));
    }
    return folder;
}

void PrintManager::restore_destination()
{
    PrintJobPanel* job = panel();
    if (!job)
        return;
    try {
        // A setting never written reads as an empty string and is resolved like any other value.
        const QString stored = app_settings()->value(DESTINATION_KEY, QString()).toString();
        job->set_destination(print_destinations::resolve_destination(stored, case_dir()));
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("print: the remembered folder was not restored: ") +
                     redact_text(QString::fromUtf8(e.what())));
    }
}

void PrintManager::on_case_changed()
{
    // An open PDF holds its file, which could then be neither moved nor
    // shredded.
    if (m_files)
        m_files->clear();
    // Where the host offers built_panel, its answer is final: null means there is no job to clear,
    // and panel() is not asked.
    if (PrintJobPanel* job = m_host.built_panel ? m_host.built_panel() : panel())
        job->clear_job();
    close_tab();
}

void PrintManager::close_tab()
{
    if (m_host.close_tab)
        m_host.close_tab();
}

// A tab that fails to show does not undo the job: lay_out() goes on to count the sheets and emit
// opened.
void PrintManager::show_tab()
{
    if (!m_host.show_tab)
        return;
    try {
        m_host.show_tab();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("print: the Print tab did not show: ") +
                       redact_text(QString::fromUtf8(e.what())));
    }
}
