/*
 * Takes one document at a time through detection, rendering, recognition and storage. start()
 * queues detection on the pool, on_detected() decides whether there is work, and begin_pages()
 * fills the queue and the index. From there tick() and on_recognized() alternate, one page per
 * round, until the queue is empty and conclude() reports the outcome. Pool jobs answer through
 * queued calls stamped with the generation they began under, and an answer with an outdated stamp
 * is ignored. Result rows gather in pending and are written in batches.
 */
#include "core/services/ocr/ocr_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/ocr/ocr_geometry.h"
#include "core/engines/ocr/word_codec.h"
#include "core/engines/ocr/word_sanitize.h"
#include "core/engines/pdf/render_size.h"
#include "core/storage/database_manager.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <typeinfo>

static Logger& logger = get_logger("core.services.ocr.ocr_service");

namespace {

QString failure_kind(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

} // namespace

OcrService::OcrService(QObject* parent)
    : QObject(parent), engine(std::make_shared<ocr::NullRecognizer>()), open_reader(&open_poppler_reader)
{
    // A single thread also keeps two jobs from entering the recognizer together, for instance
    // while an abandoned page is still running and a new document has been started.
    pool.setMaxThreadCount(1);
    pool.setObjectName(QStringLiteral("ocr"));
    // One thread for the whole run: the engine it made at the first page stays with it.
    pool.setExpiryTimeout(-1);
}

OcrService::~OcrService()
{
    // This waits WAIT_MS at most; the unlimited wait after it covers an engine that is slow to
    // notice its cancel flag.
    shutdown();
    // Jobs call back into this object: none may outlive it.
    pool.waitForDone(-1);
}

void OcrService::initialize(RenderPage render, DatabaseManager* database, std::shared_ptr<ocr::Recognizer> recognizer,
                            OcrReaderFactory reader)
{
    if (render)
        render_page = std::move(render);
    if (database)
        db = database;
    // A page job already running keeps its own shared pointer to the old recognizer, so replacing
    // it here does not pull it away.
    if (recognizer)
        engine = std::move(recognizer);
    if (reader)
        open_reader = std::move(reader);
}

DatabaseManager* OcrService::database() const { return db.data(); }

OcrStore* OcrService::store() const
{
    // The guarded pointer reads null once the database manager is destroyed, so callers ask again
    // each time instead of keeping the store.
    DatabaseManager* d = database();
    return d && d->has_project() ? &d->ocr() : nullptr;
}

std::shared_ptr<const ocr::BookTextIndex> OcrService::index_for(const QString& key) const { return indexes.value(key); }

void OcrService::start(const QString& path, const QString& key, bool force)
{
    if (!alive)
        return;
    // Must come before the new values are set: it writes the old job's pending rows, which still
    // need the old active_path, and raises the generation.
    cancel();
    active = true;
    active_key_ = key;
    active_path = path;
    forced = force;
    // Stored pages go first, because begin_pages() leaves out of the queue whatever the store
    // reports as done.
    if (force) {
        try {
            if (OcrStore* s = store())
                s->ocr_clear(key);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("could not clear stored OCR pages: %1").arg(failure_kind(e)));
        }
        indexes.remove(key);
    } else {
        std::optional<QString> status;
        try {
            if (OcrStore* s = store())
                status = s->ocr_document_status(key);
        } catch (const std::exception&) {
        }
        // An earlier verdict spares opening the file, and skipped is then emitted before start()
        // returns. An empty status, also the result of a failed read, compares unequal and goes on
        // to detection.
        if (status == QLatin1String("not_needed")) {
            clear_job();
            emit skipped(key);
            return;
        }
    }
    // Each job gets a fresh flag. An abandoned job still holds the old one, raised; lowering a
    // shared flag again would let that job carry on.
    cancel_flag = std::make_shared<std::atomic<bool>>(false);
    const int gen = generation;
    // Copied here so the job never reads the member, which initialize() may replace on this
    // thread.
    OcrReaderFactory reader = open_reader;
    pool.start([this, gen, key, path, reader] {
        Detection d;
        try {
            std::unique_ptr<OcrDocumentReader> doc = reader ? reader(path) : nullptr;
            if (doc) {
                d.page_count = doc->page_count();
                d.needs = ocr::document_needs_ocr(*doc);
                d.sizes.reserve(d.page_count);
                for (int i = 0; i < d.page_count; ++i)
                    d.sizes.append(doc->page_size(i));
            }
        } catch (const std::exception& e) {
            d.needs = false;
            logger.warning(QStringLiteral("OCR detection failed for %1: %2").arg(redact_path(path), failure_kind(e)));
        }
        // Sent even when the reader gave nothing: page_count is then 0 and on_detected() ends the
        // job as skipped.
        QMetaObject::invokeMethod(
            this, [this, gen, key, d] { on_detected(gen, key, d); }, Qt::QueuedConnection);
    });
}

void OcrService::on_detected(int gen, const QString& key, const Detection& d)
{
    // The job may have been cancelled or replaced while this call sat in the event queue.
    if (gen != generation || !active || key != active_key_)
        return;
    if (d.page_count <= 0) {
        clear_job();
        emit skipped(key);
        return;
    }
    if (!d.needs && !forced) {
        // Comes before clear_job(), which empties the active_path passed here by reference.
        store_not_needed(key, active_path);
        clear_job();
        emit skipped(key);
        return;
    }
    // Without an engine nothing can be found: rendering every page would
    // cost minutes and store nothing. The next run with an engine starts over.
    if (ocr::is_null_engine(engine->engine_id())) {
        clear_job();
        emit skipped(key);
        return;
    }
    begin_pages(d.sizes);
}

void OcrService::begin_pages(const QList<QSizeF>& sizes)
{
    const QString engine_id = engine->engine_id();
    page_sizes = sizes;
    page_count = int(sizes.size());
    QList<qint64> done;
    try {
        if (OcrStore* s = store())
            done = s->ocr_done_page_indices(active_key_, engine_id);
    } catch (const std::exception&) {
        done.clear();
    }
    // Only pages not yet done by this engine are queued. With 10 pages and 0 to 3 stored, the
    // queue holds 4 to 9 and done_count starts at 4, so the first progress report is worked out
    // from 5 of 10.
    queue.clear();
    for (int i = 0; i < page_count; ++i)
        if (!done.contains(i))
            queue.append(i);
    done_count = page_count - int(queue.size());
    recognised_count = 0;
    // Words stored by an earlier run are loaded into the new index, so a resumed document can be
    // searched in full and not just in its new pages.
    index = std::make_shared<ocr::BookTextIndex>(page_count, engine_id);
    try {
        if (OcrStore* s = store()) {
            for (const QVariant& row : s->ocr_get_pages(active_key_, engine_id)) {
                const QVariantMap r = row.toMap();
                if (r.value(QStringLiteral("status")).toString() == QLatin1String("done"))
                    index->set_page(r.value(QStringLiteral("page_index")).toInt(),
                                    ocr::decode_words(r.value(QStringLiteral("words")).toByteArray()));
            }
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not load cached OCR pages: %1").arg(failure_kind(e)));
    }
    indexes.insert(active_key_, index);
    // Nothing is left to recognise, yet the index has already been registered, so index_for()
    // serves the document although the job ends as skipped.
    if (queue.isEmpty()) {
        const QString key = active_key_;
        clear_job();
        emit skipped(key);
        return;
    }
    emit started(active_key_, page_count);
    // Going through the event loop between pages lets the window handle input, and a cancel,
    // before the next page is rendered on this thread.
    QTimer::singleShot(0, this, &OcrService::tick);
}

// Gives the resolution at which a page stays within MAX_OCR_PIXELS, or OCR_DPI when its size is
// unknown. A page of 2880 by 2880 points would need 12000 by 12000 pixels at 300 dpi, 144 million;
// 24 million allows about 4899 a side, which is roughly 122 dpi.
double OcrService::dpi_for(int page) const
{
    const QSizeF size = page >= 0 && page < page_sizes.size() ? page_sizes.at(page) : QSizeF();
    if (size.width() <= 0 || size.height() <= 0)
        return OCR_DPI;
    // The resolution of the capped pixel size itself, so rounding a side up
    // can never take the raster past the cap.
    const QSize pixels = render_size::pixel_size(size, OCR_DPI, MAX_OCR_PIXELS);
    return std::min({OCR_DPI, pixels.width() * ocr::POINTS_PER_INCH / size.width(),
                     pixels.height() * ocr::POINTS_PER_INCH / size.height()});
}

void OcrService::tick()
{
    // A timer set before a cancel can still fire afterwards and then finds no job here.
    if (!alive || !active || !index || queue.isEmpty())
        return;
    const int gen = generation;
    const int page = queue.first();
    const double dpi = dpi_for(page);
    QImage image;
    try {
        if (render_page)
            image = render_page(active_path, page, dpi);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("OCR could not rasterize page %1 of %2: %3")
                           .arg(page)
                           .arg(redact_path(active_path), failure_kind(e)));
        image = QImage();
    }
    // A page without a raster goes straight to on_recognized() with no words, so it is recorded as
    // failed and the queue moves on.
    if (image.isNull()) {
        on_recognized(gen, page, std::nullopt);
        return;
    }
    // The raster may come out smaller than asked (the renderer's own cap):
    // the engine is told the resolution the pixels really have.
    const QSizeF size = page < page_sizes.size() ? page_sizes.at(page) : QSizeF();
    // A page 612 points wide that comes back 1275 pixels wide was really rendered at 1275 * 72 /
    // 612 = 150 dpi. A wrong figure would misplace the word boxes, which are converted from pixels
    // to points with it.
    const double real_dpi = size.width() > 0 ? image.width() * ocr::POINTS_PER_INCH / size.width() : dpi;
    std::shared_ptr<ocr::Recognizer> recognizer = engine;
    std::shared_ptr<std::atomic<bool>> stop = cancel_flag;
    // The job works on copies alone; the shared pointers keep the recognizer and the flag alive
    // even if the service moves on to another document.
    pool.start([this, gen, page, image, real_dpi, recognizer, stop, size] {
        std::optional<ocr::Words> words;
        try {
            words = ocr::sanitize_words(recognizer->recognize_image(image, real_dpi, *stop), size.width(),
                                        size.height(), 0.0);
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("OCR failed on page %1: %2").arg(page).arg(failure_kind(e)));
            words.reset();
        }
        if (stop->load())
            return; // abandoned: nobody waits for it
        QMetaObject::invokeMethod(
            this, [this, gen, page, words] { on_recognized(gen, page, words); }, Qt::QueuedConnection);
    });
}

void OcrService::on_recognized(int gen, int page, std::optional<ocr::Words> words)
{
    if (gen != generation || !index || !active)
        return;
    const bool ok = words.has_value();
    index->set_page(page, ok ? *words : ocr::Words());
    OcrStore::PageRow row;
    row.source_path = active_key_;
    row.page_index = page;
    // The page is recorded either way, but begin_pages() reads words back only from rows marked
    // done.
    row.status = ok ? QStringLiteral("done") : QStringLiteral("failed");
    row.engine = engine->engine_id();
    row.words = ocr::encode_words(ok ? *words : ocr::Words());
    pending.append(row);
    queue.removeOne(page);
    // Failed pages count towards progress, so the percentage can still reach the end;
    // recognised_count leaves them out and decides the result in conclude().
    ++done_count;
    if (ok)
        ++recognised_count;
    if (pending.size() >= WRITE_BATCH)
        write_pending();
    const int percent = ocr::percent_complete(done_count, page_count);
    // Progress goes to the manager only: the status bar follows every task
    // registry report and would replace "OCR enabling: {name}" with the task id.
    emit progressed(active_key_, percent);
    if (!queue.isEmpty())
        QTimer::singleShot(0, this, &OcrService::tick);
    else
        conclude();
}

void OcrService::conclude()
{
    // The last, partly filled batch has to be written while active_path is set, since the rows
    // take their file time and size from it.
    write_pending();
    const QString key = active_key_;
    // Counts this run only: a resumed document whose remaining pages all fail finishes with ok
    // false, even with stored pages from before.
    const bool ok = recognised_count > 0;
    clear_job();
    emit finished(key, ok);
}

QList<OcrStore::PageRow> OcrService::take_pending()
{
    QList<OcrStore::PageRow> rows;
    // Swapping empties pending at once, so no row is handed out twice; a batch whose save fails is
    // logged and not tried again.
    rows.swap(pending);
    return rows;
}

void OcrService::write_pending()
{
    if (pending.isEmpty())
        return;
    QList<OcrStore::PageRow> rows = take_pending();
    if (ocr::is_null_engine(engine->engine_id()))
        return;
    OcrStore* s = store();
    if (!s)
        return;
    const QFileInfo info(active_path);
    // Seconds with a fraction: 1500 ms is stored as 1.5. A file that no longer exists gives 0 for
    // both time and size.
    const double mtime = info.exists() ? info.lastModified().toMSecsSinceEpoch() / 1000.0 : 0.0;
    const qint64 size = info.exists() ? info.size() : 0;
    for (OcrStore::PageRow& row : rows) {
        row.source_mtime = mtime;
        row.source_size = size;
    }
    try {
        s->ocr_save_pages(rows);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not persist OCR pages: %1").arg(failure_kind(e)));
    }
}

void OcrService::store_not_needed(const QString& key, const QString& path)
{
    OcrStore* s = store();
    if (!s)
        return;
    try {
        const std::optional<QString> status = s->ocr_document_status(key);
        // Recognised pages outrank the verdict: a not_needed status would make the next unforced
        // start() skip the document before loading their words.
        if (status == QLatin1String("done") || status == QLatin1String("partial"))
            return;
        const QFileInfo info(path);
        OcrStore::PageRow row;
        row.source_path = key;
        // Real pages count from 0, so -1 marks a row that speaks for the whole document.
        row.page_index = -1;
        row.status = QStringLiteral("not_needed");
        row.source_mtime = info.exists() ? info.lastModified().toMSecsSinceEpoch() / 1000.0 : 0.0;
        row.source_size = info.exists() ? info.size() : 0;
        s->ocr_save_pages({row});
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not record OCR verdict: %1").arg(failure_kind(e)));
    }
}

// Resets the job's own state only. The pending rows, the generation and the cancel flag are left
// to the callers, and the index lives on in indexes. Callers that emit active_key_ afterwards copy
// it first.
void OcrService::clear_job()
{
    active = false;
    active_key_.clear();
    active_path.clear();
    forced = false;
    index.reset();
    queue.clear();
    page_sizes.clear();
    page_count = 0;
    done_count = 0;
    recognised_count = 0;
}

void OcrService::stop_worker()
{
    if (cancel_flag)
        cancel_flag->store(true);
    // Drops jobs that have not begun; the wait is then for the running one alone, and for a
    // limited time.
    pool.clear();
    pool.waitForDone(WAIT_MS);
}

void OcrService::cancel()
{
    if (active)
        logger.info(QStringLiteral("OCR cancelled for %1").arg(redact_path(active_path)));
    // Pages finished since the last batch are kept. This has to precede clear_job(), which forgets
    // the path they belong to.
    write_pending();
    ++generation;
    // The running page stops at the engine's next check and its result is
    // dropped. Nothing waits for it: a cancel runs during a case switch on
    // the window's thread.
    if (cancel_flag)
        cancel_flag->store(true);
    pool.clear();
    clear_job();
    pending.clear();
}

void OcrService::shutdown()
{
    if (!alive)
        return;
    // Cleared first so that start() and tick() refuse new work from here on. It also makes a
    // second call, such as the destructor's after an explicit shutdown, return at once.
    alive = false;
    cancel();
    indexes.clear();
    stop_worker();
}
