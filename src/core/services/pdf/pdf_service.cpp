/*
 * Holds the current document with its path, renders its pages and searches its text together with
 * hits from an optional OCR search. Searches prefer a text index built on a pool thread:
 * fresh_index hands one out while the file's stamp still matches, and otherwise starts a read
 * whose result is queued back to take_index. Until that arrives, the document itself is searched.
 * A pool task reaches the service only through the shared IndexJobs, so it may outlast it.
 */
#include "core/services/pdf/pdf_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/pdf_document.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <exception>

static Logger& logger = get_logger("core.services.pdf.pdf_service");

// Shared with each pool task and kept alive by the last holder. The mutex guards owner; stop is
// atomic because a running reader polls it without the lock.
struct PDFService::IndexJobs
{
    std::mutex mutex;
    PDFService* owner = nullptr;
    std::atomic<bool> stop{false};
};

PDFService::PDFService(FileLoader& file_loader, DocumentStore& store, QObject* parent)
    : QObject(parent), m_file_loader(&file_loader), m_store(&store), m_jobs(std::make_shared<IndexJobs>())
{
    m_jobs->owner = this;
    // A read still going at the end gives up, so the pool drains quickly.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [jobs = m_jobs] { jobs->stop = true; });
    // Loader messages may name whole paths; the log gets base names only.
    connect(m_file_loader, &FileLoader::loading_error, this, [](const QString& err) {
        logger.warning(QStringLiteral("PDFManager loading error: %1").arg(redact_text(err)));
    });
}

PDFService::~PDFService()
{
    {
        // Taking the lock waits for a task that is just posting its result. Later tasks find a
        // null owner, and calls already queued are dropped along with the QObject.
        const std::lock_guard<std::mutex> lock(m_jobs->mutex);
        m_jobs->owner = nullptr;
    }
    m_jobs->stop = true;
    if (m_doc)
        m_doc->close();
}

void PDFService::set_workbench_folder(const QString& folder)
{
    // The workbench folder counts only until the first successful load; from then on the loaded
    // file's folder stays.
    if (!m_directory_from_load)
        m_last_directory = folder;
}

void PDFService::load_pdf(const QString& path)
{
    std::shared_ptr<PdfDocument> doc;
    try {
        // The new file is opened before the old one is closed, so a failed load leaves the current
        // document and path in place and emits nothing.
        doc = open_pdf(path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not load PDF %1: %2")
                           .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
        return;
    }
    if (!doc) {
        logger.warning(QStringLiteral("could not load PDF %1").arg(redact_path(path)));
        return;
    }
    if (m_doc)
        m_doc->close();
    m_doc = doc;
    m_path = path;
    m_last_directory = QFileInfo(path).absolutePath();
    m_directory_from_load = true;
    // Document, path and directory are all set by now, so slots that query the service see the new
    // file.
    emit pdf_loaded(m_doc->page_count());
    emit document_changed(path);
    // Starts the index read at load time, so it may be ready before the first search.
    fresh_index();
}

QByteArray PDFService::get_page_as_image(int page, double dpi, PdfDocument* document, bool show_annotations) const
{
    // A null document means the current one. With neither, or with a page outside 0 to
    // page_count() - 1, the result is empty.
    PdfDocument* doc = document ? document : m_doc.get();
    if (!doc || page < 0 || page >= doc->page_count())
        return {};
    return doc->render_page_png(page, dpi, show_annotations);
}

int PDFService::get_total_pages() const { return m_doc ? m_doc->page_count() : 0; }

bool PDFService::has_annotations(int page) const
{
    return m_doc && page >= 0 && page < m_doc->page_count() && m_doc->has_annotations(page);
}

QList<SearchHit> PDFService::search_text(const QString& query, std::optional<int> page) const
{
    if (!m_doc || query.isEmpty())
        return {};
    if (page && (*page < 0 || *page >= m_doc->page_count()))
        return {};
    QList<SearchHit> own;
    const std::shared_ptr<const DocumentTextIndex> index = fresh_index();
    // An index whose page count differs from the open document's is not used, since its page
    // numbers may not match.
    if (index && index->page_count() == m_doc->page_count()) {
        own = index->find(query, page);
        // Pages the index could not read are searched in the document.
        const QList<int> missing = page ? (index->has_page(*page) ? QList<int>() : QList<int>{*page})
                                        : index->missing_pages();
        for (int p : missing)
            own += m_doc->search(query, p);
        // The document's hits were appended after the index's: pages 0 and 2 from the index and 1
        // from the document arrive as 0, 2, 1 and are put back in page order.
        if (!missing.isEmpty())
            std::sort(own.begin(), own.end(), [](const SearchHit& a, const SearchHit& b) { return a.page < b.page; });
    } else {
        own = m_doc->search(query, page);
    }
    QList<SearchHit> ocr;
    if (m_ocr_search) {
        try {
            ocr = m_ocr_search(m_path, query, page);
        } catch (...) {
            ocr.clear(); // a failing index counts as no OCR hits
        }
    }
    // Text the crop box leaves out is not on the page the user sees.
    const auto on_page = [doc = m_doc.get()](QList<SearchHit> hits) {
        QList<SearchHit> kept;
        for (SearchHit& hit : hits) {
            const PageSpace space = doc->page_space(hit.page);
            QList<QRectF> rects;
            for (const QRectF& r : hit.rects)
                if (const QRectF inside = space.clip(r); !inside.isEmpty())
                    rects.append(inside);
            // A hit with one of two rectangles inside the crop box is kept with that one; a hit
            // with none left is dropped.
            if (!rects.isEmpty())
                kept.append(SearchHit{hit.page, rects});
        }
        return kept;
    };
    return search_hits::merge(on_page(own), on_page(ocr));
}

void PDFService::set_text_reader(TextReader reader)
{
    m_text_reader = std::move(reader);
    // A document loaded before the reader was set has no index yet, so its read starts here.
    fresh_index();
}

bool PDFService::is_text_indexed() const
{
    // Asking is not passive: without a current index, this call starts a read.
    const std::shared_ptr<const DocumentTextIndex> index = fresh_index();
    return index && m_doc && index->page_count() == m_doc->page_count();
}

// Time and size are compared together, so a rewrite within the same clock tick still shows when
// the length differs.
PDFService::FileStamp PDFService::stamp_of(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.lastModified(), info.size()};
}

std::shared_ptr<const DocumentTextIndex> PDFService::fresh_index() const
{
    if (!m_doc || m_path.isEmpty() || !m_text_reader)
        return nullptr;
    const FileStamp now = stamp_of(m_path);
    auto held = m_indexes.find(m_path);
    if (held != m_indexes.end()) {
        if (held->stamp == now && now.size >= 0) {
            // Moves the path to the recently used end; take_index evicts from the front.
            m_index_order.removeAll(m_path);
            m_index_order.append(m_path);
            // May be null when the read of this version failed, so callers have to test it.
            return held->index;
        }
        // The file changed since it was read: read it again.
        m_indexes.erase(held);
        m_index_order.removeAll(m_path);
    }
    // One read per version of the file: repeated searches during a read start no second one, but a
    // file changed meanwhile has a new stamp and gets its own.
    if (now.size >= 0 && !(m_reading.contains(m_path) && m_reading.value(m_path) == now))
        start_index(m_path);
    return nullptr;
}

void PDFService::start_index(const QString& path) const
{
    // Taken before the read begins, so that take_index can tell whether the file changed during
    // it.
    const FileStamp stamp = stamp_of(path);
    m_reading.insert(path, stamp);
    // The task captures copies and no pointer to the service, which may be gone by the time the
    // task runs.
    QThreadPool::globalInstance()->start([jobs = m_jobs, reader = m_text_reader, path, stamp] {
        std::shared_ptr<const DocumentTextIndex> index;
        try {
            index = reader(path, jobs->stop);
        } catch (...) {
            index.reset(); // searched page by page, as without a reader
        }
        const std::lock_guard<std::mutex> lock(jobs->mutex);
        // The lock is held while posting, so the owner cannot be destroyed in between. The queued
        // call runs take_index on the owner's thread, which is why the index tables need no lock.
        if (PDFService* owner = jobs->owner)
            QMetaObject::invokeMethod(
                owner, [owner, path, stamp, index] { owner->take_index(path, stamp, index); }, Qt::QueuedConnection);
    });
}

void PDFService::take_index(const QString& path, const FileStamp& stamp, std::shared_ptr<const DocumentTextIndex> index)
{
    // A newer read of the same path may have replaced the entry; its mark has to stay until that
    // read reports.
    if (m_reading.value(path) == stamp)
        m_reading.remove(path);
    // A file that changed while it was read waits for the next search to be
    // read again; one that could not be read is not tried again until it changes.
    if (stamp_of(path) != stamp)
        return;
    m_indexes.insert(path, HeldIndex{stamp, std::move(index)});
    m_index_order.removeAll(path);
    m_index_order.append(path);
    // The path just added stands last, so older ones are dropped first.
    while (m_index_order.size() > MAX_HELD_INDEXES)
        m_indexes.remove(m_index_order.takeFirst());
    emit text_index_finished(path, bool(m_indexes.value(path).index));
}

// Held indexes and the last directory are kept, so reopening an unchanged file can use its index
// at once. Listeners get an empty path as the sign that no document is open.
void PDFService::close_pdf()
{
    if (m_doc)
        m_doc->close();
    m_doc.reset();
    m_path.clear();
    m_file_loader->close_current_document();
    emit document_changed(QString());
}

QList<QByteArray> PDFService::get_any_pdf_thumbnails(const QString& filepath, double dpi) const
{
    QList<QByteArray> pages;
    if (!QFileInfo(filepath).isFile())
        return pages;
    // The borrow has to live through the loop, as the raw document pointer is taken from it.
    DocumentHandle borrow = m_store->acquire(filepath);
    PdfDocument* doc = borrow.document();
    if (!doc)
        return pages;
    try {
        // A render error ends the loop, and the pages finished so far are still returned.
        for (int i = 0; i < doc->page_count(); ++i)
            pages.append(get_page_as_image(i, dpi, doc, true));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Error getting thumbnails for %1: %2")
                           .arg(redact_path(filepath), redact_text(QString::fromUtf8(e.what()))));
    }
    return pages;
}
