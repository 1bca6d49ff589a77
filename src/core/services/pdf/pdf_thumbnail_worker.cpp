/*
 * Renders page thumbnails in a task on a one-thread pool and posts each result back as a call on
 * the application object. The task works on copies of the worker's settings plus a shared Job, so
 * it can outlive the worker, and the Job's flag tells it to stop. Settings changed after start()
 * therefore do not reach a render already queued.
 */
#include "core/services/pdf/pdf_thumbnail_worker.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/pdf_document.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

static Logger& logger = get_logger("core.services.pdf.thumbnails");

struct PDFThumbnailWorker::Job
{
    // Set on the worker's side and read by the render, hence atomic.
    std::atomic_bool cancelled{false};
};

namespace {

// Set when the application ends: running renders stop at their next page.
std::atomic_bool pool_stopping{false};

// The smaller ratio wins, so the whole page fits: 612 x 792 points in a 100 x 100 box gives 72 *
// 100 / 792, about 9.1 dpi. An empty box or page size gives the fallback.
double fit_dpi(const QSizeF& points, const QSize& box, double fallback)
{
    if (box.isEmpty() || points.isEmpty())
        return fallback;
    return 72.0 * std::min(box.width() / points.width(), box.height() / points.height());
}

} // namespace

QThreadPool* PDFThumbnailWorker::pool()
{
    static QThreadPool* const shared = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("pdf-thumbnails"));
        // Renders end before the application object does, never after it.
        qAddPostRoutine([] {
            // The flag comes first so that a running render leaves its loop; then queued renders
            // are dropped and the wait covers only the one in progress.
            pool_stopping = true;
            pool()->clear();
            pool()->waitForDone();
        });
        return p;
    }();
    return shared;
}

PDFThumbnailWorker::PDFThumbnailWorker(QString filepath, double dpi, QObject* parent)
    : QObject(parent), path(std::move(filepath)), resolution(dpi), job(std::make_shared<Job>())
{
}

// Does not wait for the render, which holds its own reference to the Job.
PDFThumbnailWorker::~PDFThumbnailWorker() { job->cancelled = true; }

void PDFThumbnailWorker::cancel() { job->cancelled = true; }

bool PDFThumbnailWorker::is_cancelled() const { return job->cancelled; }

void PDFThumbnailWorker::start()
{
    // The render thread only copies the guard; it is read back here.
    const QPointer<PDFThumbnailWorker> self(this);
    QObject* home = QCoreApplication::instance();
    pool()->start([self, home, shared = job, file = path, dpi = resolution, box = target, pages = wanted] {
        const auto stopped = [&shared] { return shared->cancelled || pool_stopping; };
        const auto deliver = [&](auto&& call) {
            QMetaObject::invokeMethod(home, [self, shared, call] {
                // Checked when the call arrives, not when it is posted, so a picture queued before
                // cancel() or the worker's destruction is dropped here.
                if (self && !shared->cancelled)
                    call(self.data());
            });
        };
        std::shared_ptr<PdfDocument> doc;
        if (!stopped()) {
            try {
                doc = open_pdf(file);
            } catch (const std::exception& e) {
                // Messages of the PDF layer may carry the whole path.
                logger.warning(
                    QStringLiteral("PDFThumbnailWorker error: %1").arg(redact_text(QString::fromUtf8(e.what()))));
                doc.reset();
            }
        }
        if (doc && !stopped()) {
            const int count = doc->page_count();
            deliver([count](PDFThumbnailWorker* w) { w->on_opened(count); });
        }
        // An empty list of wanted pages means the whole document.
        QList<int> order = pages;
        if (doc && order.isEmpty())
            for (int i = 0; i < doc->page_count(); ++i)
                order.append(i);
        for (int page : std::as_const(order)) {
            if (!doc || stopped())
                break;
            // A page outside the document is skipped, while a failed render below ends the loop;
            // finished still follows in both cases.
            if (page < 0 || page >= doc->page_count())
                continue;
            const QImage image = doc->render_page_qimage(page, fit_dpi(doc->page_point_size(page), box, dpi), true);
            if (image.isNull()) {
                logger.warning(QStringLiteral("PDFThumbnailWorker error rendering page %1: no picture").arg(page));
                break;
            }
            deliver([page, image](PDFThumbnailWorker* w) { w->on_page(page, image); });
        }
        // The document is let go on the thread that opened it, before finished is posted.
        doc.reset();
        if (!stopped())
            deliver([](PDFThumbnailWorker* w) { w->on_finished(); });
    });
}

void PDFThumbnailWorker::on_opened(int page_count)
{
    if (!done)
        emit signal_hub.opened(page_count);
}

void PDFThumbnailWorker::on_page(int page, const QImage& image)
{
    if (!done)
        emit signal_hub.page_ready(page, image);
}

void PDFThumbnailWorker::on_finished()
{
    if (done)
        return;
    // Set before the signal, so a slot that asks is_finished() already gets true.
    done = true;
    emit signal_hub.finished();
}
