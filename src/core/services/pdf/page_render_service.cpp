/*
 * Rasterises PDF pages, at once on the calling thread or on a worker thread, and keeps the results
 * in one bounded cache. request notes a ticket in pending and signals the worker; its image comes
 * back to on_rendered, which stores it and answers the waiting tickets. render_now fills the same
 * cache directly. images, lru and bytes describe the same entries, so any change to one must be
 * made to all three. The worker has its own open documents, and the service reaches it through
 * queued signals.
 */
#include "core/services/pdf/page_render_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_document.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

static Logger& logger = get_logger("core.services.pdf.page_render_service");

// The resolution is rounded to a whole number, so 143.6 and 144.2 both become 144 and share one
// render. Rendering uses the rounded value too, so an image always matches its key.
PageRenderKey PageRenderKey::of(const QString& path, int page, double dpi, bool annotations)
{
    return {document_key::key_for(path), page, int(std::lround(dpi)), annotations};
}

// Hashes the same four fields that operator== compares; a field added to the key belongs here as
// well.
size_t qHash(const PageRenderKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.doc_key, key.page, key.dpi, key.annotations);
}

PageRenderService::PageRenderService(QObject* parent) : QObject(parent)
{
    thread.setObjectName(QStringLiteral("page-render"));
}

PageRenderService::~PageRenderService() { stop_worker(); }

void PageRenderService::stop_worker()
{
    // wait() blocks until the render under way has returned, so the worker is not running when the
    // service goes away.
    if (thread.isRunning()) {
        thread.quit();
        thread.wait();
    }
    worker = nullptr; // deleted by the thread's finish
    pending.clear();
}

void PageRenderService::start_worker()
{
    // The thread starts with the first request that needs it. After stop_worker the pointer is
    // null, so a later request starts a new worker.
    if (worker)
        return;
    worker = new PageRenderWorker;
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &PageRenderService::render_requested, worker, &PageRenderWorker::render, Qt::QueuedConnection);
    connect(this, &PageRenderService::forget_documents, worker, &PageRenderWorker::forget_documents,
            Qt::QueuedConnection);
    connect(worker, &PageRenderWorker::rendered, this, &PageRenderService::on_rendered, Qt::QueuedConnection);
    thread.start();
}

QImage PageRenderService::cached(const PageRenderKey& key)
{
    const auto it = images.constFind(key);
    if (it == images.constEnd())
        return {};
    // Moving the key to the end marks it as most recent. The linear search is cheap, as the list
    // is held to MAX_ENTRIES.
    lru.removeOne(key);
    lru.append(key);
    return it.value();
}

// Leaves the eviction order as it is: looking for a substitute does not count as use.
QImage PageRenderService::stand_in(const QString& doc_key, int page) const
{
    QImage best;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
        if (it.key().doc_key == doc_key && it.key().page == page && it.value().width() > best.width())
            best = it.value();
    }
    return best;
}

QImage PageRenderService::render_now(const PageRenderKey& key, const PdfDocument* doc)
{
    // A hit needs no document, so a null doc matters only when the page has to be rendered.
    if (QImage hit = cached(key); !hit.isNull())
        return hit;
    if (!doc)
        return {};
    QImage image = doc->render_page_qimage(key.page, double(key.dpi), key.annotations);
    // A failed render is neither kept nor counted, so the next call tries again.
    if (image.isNull())
        return image;
    ++render_count_;
    put(key, image);
    return image;
}

quint64 PageRenderService::request(const QString& path, int page, double dpi, bool annotations)
{
    const quint64 ticket = ++next_ticket;
    const PageRenderKey key = PageRenderKey::of(path, page, dpi, annotations);
    // The first ticket doubles as the job number. If ticket 7 starts a render and ticket 8 asks
    // for the same key, 8 joins job 7, and both are answered when it returns. The image cache is
    // not consulted here.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->key == key) {
            it->tickets.append(ticket);
            return ticket;
        }
    }
    start_worker();
    pending.insert(ticket, Pending{key, {ticket}});
    emit render_requested(ticket, path, page, double(key.dpi), annotations);
    return ticket;
}

void PageRenderService::on_rendered(quint64 job, const QImage& image)
{
    // The entry is removed before anyone is told, so a slot that requests the same page again
    // starts a new job.
    const Pending done = pending.take(job);
    if (done.tickets.isEmpty())
        return; // forgotten by clear()
    if (!image.isNull()) {
        ++render_count_;
        put(done.key, image);
    }
    for (quint64 ticket : done.tickets)
        emit page_ready(ticket, image);
}

void PageRenderService::put(const PageRenderKey& key, const QImage& image)
{
    if (image.isNull())
        return;
    // A replaced image gives back its bytes first; otherwise the total would count both.
    if (const auto it = images.constFind(key); it != images.constEnd()) {
        bytes -= it.value().sizeInBytes();
        lru.removeOne(key);
    }
    images.insert(key, image);
    lru.append(key);
    bytes += image.sizeInBytes();
    trim();
}

void PageRenderService::forget(const PageRenderKey& key)
{
    if (const auto it = images.constFind(key); it != images.constEnd()) {
        bytes -= it.value().sizeInBytes();
        images.erase(it);
        lru.removeOne(key);
    }
}

// Evicts from the front, the least recently used: a thirteenth entry pushes out the first, and
// large images can do so sooner through the byte limit.
void PageRenderService::trim()
{
    // The newest render always stays, however large.
    while (lru.size() > 1 && (lru.size() > MAX_ENTRIES || bytes > MAX_BYTES)) {
        const PageRenderKey oldest = lru.takeFirst();
        bytes -= images.take(oldest).sizeInBytes();
    }
}

void PageRenderService::clear()
{
    lru.clear();
    images.clear();
    bytes = 0;
    // Renders still under way answer nobody. Their waiters are told, so an
    // item still shown (a slide built ahead of the clear) is not left waiting.
    QList<quint64> dropped;
    // Tickets are gathered before pending is emptied. Job numbers are never reused, so a late
    // result from before the clear cannot match a newer request.
    for (const Pending& p : std::as_const(pending))
        dropped += p.tickets;
    pending.clear();
    if (worker)
        emit forget_documents();
    // Hash order is arbitrary; sorting tells the waiters in the order they asked.
    std::sort(dropped.begin(), dropped.end());
    // Sent last, when the state is already empty, so a waiter can request its page again from
    // within the slot.
    for (quint64 ticket : std::as_const(dropped))
        emit request_dropped(ticket);
}

PageRenderWorker::~PageRenderWorker() { forget_documents(); }

void PageRenderWorker::render(quint64 job, const QString& path, int page, double dpi, bool annotations)
{
    const QString key = document_key::key_for(path);
    std::shared_ptr<PdfDocument> doc;
    for (qsizetype i = 0; i < docs.size(); ++i) {
        if (docs.at(i).first == key) {
            // A document in use moves to the end, so the one closed at the limit is the least
            // recently used: opening a fifth closes the first.
            docs.move(i, docs.size() - 1);
            doc = docs.last().second;
            break;
        }
    }
    if (!doc) {
        // Its own document: Qt Pdf documents belong to the thread that made them.
        doc = open_pdf(path);
        if (doc) {
            docs.append({key, doc});
            while (docs.size() > MAX_DOCUMENTS)
                docs.takeFirst().second->close();
        }
    }
    QImage image;
    if (doc)
        image = doc->render_page_qimage(page, dpi, annotations);
    else
        logger.debug(QStringLiteral("render worker could not open %1").arg(redact_path(path)));
    // Sent even with a null image, or the tickets of a failed render would wait for ever.
    emit rendered(job, image);
}

void PageRenderWorker::forget_documents()
{
    for (const auto& entry : std::as_const(docs))
        entry.second->close();
    docs.clear();
}
