#include "core/services/pdf/pdf_thumbnail_worker.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_service.h"

#include <QPointer>
#include <QTimer>

#include <exception>

static Logger& logger = get_logger("core.services.pdf.thumbnails");

PDFThumbnailWorker::PDFThumbnailWorker(QString filepath, double dpi, QObject* parent, DocumentStore* document_store,
                                       PDFService* pdf_service)
    : QObject(parent),
      path(std::move(filepath)),
      resolution(dpi),
      store(document_store ? document_store : DocumentStore::get_instance()),
      service(pdf_service ? pdf_service : PDFService::get_instance())
{
}

void PDFThumbnailWorker::start() { QTimer::singleShot(0, this, &PDFThumbnailWorker::open_step); }

void PDFThumbnailWorker::open_step()
{
    try {
        borrow = store->acquire(path);
    } catch (const std::exception& e) {
        // Messages of the PDF layer may carry the whole path.
        logger.warning(QStringLiteral("PDFThumbnailWorker error: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        borrow = DocumentHandle();
    }
    if (!borrow.document()) {
        finish();
        return;
    }
    next_page = 0;
    QTimer::singleShot(0, this, &PDFThumbnailWorker::page_step);
}

void PDFThumbnailWorker::page_step()
{
    PdfDocument* doc = borrow.document();
    if (!doc || next_page >= doc->page_count()) {
        finish();
        return;
    }
    QByteArray png;
    try {
        png = service->get_page_as_image(next_page, resolution, doc, true);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("PDFThumbnailWorker error rendering page %1: %2")
                           .arg(next_page)
                           .arg(redact_text(QString::fromUtf8(e.what()))));
        finish();
        return;
    }
    emit signal_hub.page_ready(next_page, png);
    ++next_page;
    QTimer::singleShot(0, this, &PDFThumbnailWorker::page_step);
}

void PDFThumbnailWorker::finish()
{
    if (done)
        return;
    done = true;
    borrow.release();
    emit signal_hub.finished();
}
