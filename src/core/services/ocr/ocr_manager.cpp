/*
 * Queues documents for text recognition, hands them to the service one at a time and shows their
 * state in the status bar. request() appends a document and pump() starts the head of the queue
 * when nothing runs; the service's signals reach the on_ handlers, which end the job and pump
 * again. A handler ignores a signal whose key is not the running one. initialize() has to come
 * first, because request() refuses until enabled is set.
 */
#include "core/services/ocr/ocr_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/diagnostics/logger.h"
#include "core/engines/ocr/case_fold.h"
#include "core/runtime/translation.h"
#include "core/services/ocr/ocr_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

static Logger& logger = get_logger("core.services.ocr.ocr_manager");

namespace {

bool platform_folds_case()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

} // namespace

OcrManager::OcrManager(QObject* parent, DatabaseManager* database) : QObject(parent), m_database(database) {}

QString OcrManager::case_relative_key(const QString& path, const QString& project_path, std::optional<bool> fold_case)
{
    const bool fold = fold_case.value_or(platform_folds_case());
    auto folded = [fold](const QString& text) { return fold ? ocr::full_case_fold(text) : text; };
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // With a project file in /cases/a, the path /cases/a/docs/Ex1.pdf gives docs/Ex1.pdf, or
    // docs/ex1.pdf when case is folded.
    if (!project_path.isEmpty()) {
        const QString folder = QFileInfo(project_path).absolutePath();
        if (const std::optional<QString> relative = relative_inside(absolute, folder, fold))
            return folded(QString(*relative).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    // Outside the project folder the bare name would clash between folders, so a digest of the
    // whole path is added. The path is folded before hashing, so spellings that differ only in
    // case share a key where case is ignored.
    const QString slashed = folded(QString(absolute).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QByteArray digest = QCryptographicHash::hash(slashed.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folded(QFileInfo(path).fileName()) + QLatin1Char('#') + QString::fromLatin1(digest.left(12));
}

QString OcrManager::key_for(const QString& path) const
{
    DatabaseManager* db = m_database;
    return case_relative_key(path, db && db->has_project() ? db->project_path() : QString());
}

OcrService* OcrManager::service() const { return given_service.data(); }

StatusSnackbar* OcrManager::snackbar() const { return given_snackbar.data(); }

void OcrManager::initialize(OcrService* svc, StatusSnackbar* bar)
{
    if (svc)
        given_service = svc;
    if (bar)
        given_snackbar = bar;
    enabled = true;
    OcrService* s = service();
    // A second call with the same service must not connect again, or each signal would run its
    // handler twice.
    if (s && wired_to != s) {
        wired_to = s;
        connect(s, &OcrService::started, this, &OcrManager::on_started);
        connect(s, &OcrService::progressed, this, &OcrManager::on_progressed);
        connect(s, &OcrService::finished, this, &OcrManager::on_finished);
        connect(s, &OcrService::skipped, this, &OcrManager::on_skipped);
    }
}

bool OcrManager::request(const QString& path, const QString& given_key, bool force)
{
    if (!enabled || path.isEmpty())
        return false;
    const QString key = given_key.isEmpty() ? key_for(path) : given_key;
    // Forcing forgets only that the document was done; one that is running or queued is still
    // refused below.
    if (force)
        seen.remove(key);
    if (seen.contains(key) || running == key)
        return false;
    for (const Request& r : queue)
        if (r.key == key)
            return false;
    queue.append(Request{path, key, force});
    pump();
    return true;
}

void OcrManager::pump()
{
    if (running || queue.isEmpty())
        return;
    OcrService* s = service();
    if (!s)
        return;
    const Request next = queue.takeFirst();
    // Set before start(), since the handlers compare keys with running and would drop a signal
    // emitted inside that call.
    running = next.key;
    label = QFileInfo(next.path).fileName();
    announced = false;
    s->start(next.path, next.key, next.force);
}

bool OcrManager::is_indexing(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QString key = key_for(path);
    if (running == key)
        return true;
    for (const Request& r : queue)
        if (r.key == key)
            return true;
    OcrService* s = service();
    // A document neither running nor queued still counts as being indexed while the service holds
    // an incomplete index for it.
    const auto index = s ? s->index_for(key) : nullptr;
    return index && !index->complete();
}

void OcrManager::on_focus_item_changed(QObject* item)
{
    auto* object = qobject_cast<CanvasObjectItem*>(item);
    if (!object || !object->is_pdf_page())
        return;
    const QString path = object->file_path();
    if (!path.isEmpty())
        request(path);
}

void OcrManager::on_started(const QString& key, int page_count)
{
    if (running != key)
        return;
    announced = true;
    if (StatusSnackbar* bar = snackbar())
        bar->log_event(label, SnackbarEventType::OCR, 1);
    logger.info(QStringLiteral("OCR started: %1 pages").arg(page_count));
}

void OcrManager::on_progressed(const QString& key, int percent)
{
    if (running != key)
        return;
    if (StatusSnackbar* bar = snackbar())
        bar->set_progress(percent);
}

void OcrManager::on_finished(const QString& key, bool ok)
{
    if (running != key)
        return;
    OcrService* s = service();
    const auto index = s ? s->index_for(key) : nullptr;
    if (StatusSnackbar* bar = snackbar()) {
        if (!ok)
            bar->log_event(label, SnackbarEventType::FAILURE, 0);
        else if (index && !index->is_empty())
            bar->log_event(label, SnackbarEventType::OCR_DONE, 100);
        else
            bar->log_event(qh::tr("No text was found in {name}", {{QStringLiteral("name"), label}}),
                           SnackbarEventType::INFORMATION, 100);
    }
    // A failed document is marked too, so focusing it again does not retry it; a forced request or
    // cancel_all() lifts the mark. The message is logged before this point because end_job()
    // clears label.
    seen.insert(key);
    end_job(key);
    // The job has ended before the signal goes out, so a slot that requests another document can
    // start it at once.
    if (ok)
        emit document_indexed(key);
    pump();
}

void OcrManager::on_skipped(const QString& key)
{
    if (running != key)
        return;
    // A skipped document counts as done and is announced to listeners, but the status bar gets no
    // message.
    seen.insert(key);
    end_job(key);
    emit document_indexed(key);
    pump();
}

void OcrManager::end_job(const QString&)
{
    running.reset();
    label.clear();
    announced = false;
}

void OcrManager::cancel_all()
{
    // Emptied first, so that a handler run during cancel() finds nothing to start. The name and
    // the announced state are copied for the same reason: end_job() would clear them.
    queue.clear();
    const bool was_announced = running && announced;
    const QString name = label;
    if (OcrService* s = service()) {
        s->cancel();
        s->clear_indexes();
    }
    if (was_announced)
        if (StatusSnackbar* bar = snackbar())
            bar->log_event(name, SnackbarEventType::OCR_STOPPED, 100);
    running.reset();
    label.clear();
    announced = false;
    // Documents already done may be requested again, as enabled stays set.
    seen.clear();
}

void OcrManager::shutdown()
{
    // From here request() refuses until initialize() is called again.
    enabled = false;
    queue.clear();
    if (OcrService* s = service())
        s->shutdown();
    running.reset();
    announced = false;
}
