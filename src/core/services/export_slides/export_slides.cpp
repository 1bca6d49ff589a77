/*
 * Prints the open case's deck to a PDF on the application's thread, whichever thread asks. A
 * caller already on that thread renders directly; a worker queues the same render_now call and
 * sleeps on a shared Handoff until the result or exception comes back. A process-wide counter lets
 * cancel_pending end such waits. The case folder is compared with the open one when the rendering
 * starts, not when it is requested, since the open case may have changed while the call was
 * queued.
 */
#include "core/services/export_slides/export_slides.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/presentation/presentation_manager.h"
#include "core/services/printing/print_destinations.h"
#include "core/services/printing/print_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPdfWriter>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace export_slides {

namespace {

Logger& log()
{
    static Logger& logger = get_logger(u"core.case.export_slides"_s);
    return logger;
}

// A counter instead of a flag, so nothing has to be reset. A worker that read 3 gives up once it
// sees 4, while an export started afterwards reads 4 and waits normally.
std::atomic<quint64>& cancel_generation()
{
    static std::atomic<quint64> generation{0};
    return generation;
}

// An empty result stands for no open case, and same_case never matches an empty path.
QString open_case_dir(const Deck& deck)
{
    try {
        DatabaseManager* db = deck.database.data();
        return db ? db->get_project_dir() : QString();
    } catch (const std::exception& e) {
        log().debug(u"export: no open case folder (%1)"_s.arg(QString::fromLatin1(typeid(e).name())));
        return {};
    }
}

// Makes two spellings of a folder compare equal: "/cases/a/../b/" becomes "/cases/b", and on
// Windows letter case is dropped as well. Symbolic links are not resolved.
QString comparable(const QString& dir)
{
    const QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
#ifdef Q_OS_WIN
    return path.toLower();
#else
    return path;
#endif
}

bool same_case(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && comparable(a) == comparable(b);
}

QStringList slide_ids(const Deck& deck)
{
    QStringList ids;
    try {
        if (PresentationManager* manager = deck.presentation.data()) {
            for (const SlidePtr& slide : manager->slides()) {
                if (slide && !slide->id.isEmpty())
                    ids.append(slide->id);
            }
        }
    } catch (const std::exception& e) {
        log().debug(u"export: the deck could not be read (%1)"_s.arg(QString::fromLatin1(typeid(e).name())));
        // A list cut short by an exception is dropped, so the registry below is asked instead of
        // exporting part of the deck.
        ids.clear();
    }
    if (!ids.isEmpty())
        return ids;
    // Not in deck order and without empty slides: only when the deck gives none.
    try {
        if (DatabaseManager* db = deck.database.data()) {
            for (const QString& id : db->objects().get_distinct_slide_ids()) {
                if (!id.isEmpty())
                    ids.append(id);
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return ids;
}

// Must run on the application's thread, because it reads the live presentation and database
// objects.
bool render_now(const Deck& deck, const QString& destination, const QString& case_dir)
{
    if (!available(deck, case_dir))
        return false;
    const QStringList ids = slide_ids(deck);
    PrintService* printer = deck.printer.data();
    if (ids.isEmpty() || !printer)
        return false;
    // This stands outside the try block so that a folder failure reaches the caller as an
    // exception; failures further down become false.
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error((u"could not create the folder "_s + redact_path(folder)).toStdString());

    // Must be read before the writer can create the file. Cleanup removes the destination only if
    // it was absent here.
    const bool existed = QFile::exists(destination);
    try {
        qh::printing::PrintRequest request;
        request.slide_ids = ids;
        request.layout = print_destinations::new_layout();
        request.per_sheet = 1;
        request.copies = 1;
        request.doc_name = QString::fromLatin1(PDF_DOC_NAME);
        int sheets = 0;
        {
            // The inner scope destroys the writer, closing its file, before the removal below;
            // Windows does not delete a file that is still open.
            QPdfWriter writer(destination);
            sheets = printer->render(request, &writer);
        }
        if (sheets < 1 && !existed)
            QFile::remove(destination);
        return sheets >= 1;
    } catch (const std::exception& e) {
        log().warning(u"export: could not render the slides - %1"_s.arg(redact_text(QString::fromUtf8(e.what()))));
        // A half-written file must not sit in the export beside the manifest.
        if (!existed)
            QFile::remove(destination);
        return false;
    }
}

// Held by shared_ptr on both sides, because a worker that gives up returns while the queued call
// may still need the mutex. The mutex guards all the other fields.
struct Handoff
{
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    bool abandoned = false;
    bool result = false;
    std::exception_ptr error;
};

void watch_quit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { cancel_pending(); });
    });
}

} // namespace

bool available(const Deck& deck, const QString& case_dir) { return same_case(case_dir, open_case_dir(deck)); }

void cancel_pending() { ++cancel_generation(); }

bool render_slides(const Deck& deck, const QString& destination, const QString& case_dir)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Queueing and then waiting on this same thread would deadlock: its event loop could never
    // reach the queued call.
    if (QThread::currentThread() == app->thread())
        return render_now(deck, destination, case_dir);

    watch_quit();
    // Read before the call is queued, so a cancel at any later moment ends the wait.
    const quint64 generation = cancel_generation().load();
    auto handoff = std::make_shared<Handoff>();
    QMetaObject::invokeMethod(
        app,
        [handoff, deck, destination, case_dir] {
            {
                // The lock is released before rendering starts. Held throughout, it would keep the
                // worker from waking to notice a cancel.
                const std::lock_guard lock(handoff->mutex);
                if (handoff->abandoned)
                    return;
            }
            bool result = false;
            std::exception_ptr error;
            try {
                result = render_now(deck, destination, case_dir);
            } catch (...) {
                // The exception is carried over to the waiting worker and rethrown there, instead
                // of escaping into the event loop.
                error = std::current_exception();
            }
            const std::lock_guard lock(handoff->mutex);
            handoff->result = result;
            handoff->error = error;
            handoff->done = true;
            handoff->done_changed.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(handoff->mutex);
    while (!handoff->done) {
        // The timeout is needed because cancel_pending changes the counter without notifying this
        // condition; a cancel is noticed at the first wake-up after it.
        handoff->done_changed.wait_for(lock, std::chrono::milliseconds(50));
        // `done` is tested again first, so a result that has already arrived wins over a cancel.
        if (!handoff->done && (cancel_generation().load() != generation || QCoreApplication::closingDown())) {
            // A queued call that has not started will see this and return. One already rendering
            // runs to its end, and its result goes unread.
            handoff->abandoned = true;
            return false;
        }
    }
    if (handoff->error)
        std::rethrow_exception(handoff->error);
    return handoff->result;
}

} // namespace export_slides
