#include "core/services/pdf/pdf_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/pdf_document.h"

#include <QFileInfo>
#include <exception>

static Logger& logger = get_logger("core.services.pdf.pdf_service");

PDFService::PDFService(FileLoader* file_loader, QObject* parent)
    : QObject(parent), m_file_loader(file_loader ? file_loader : FileLoader::get_instance())
{
    // Loader messages may name whole paths; the log gets base names only.
    connect(m_file_loader, &FileLoader::loading_error, this, [](const QString& err) {
        logger.warning(QStringLiteral("PDFManager loading error: %1").arg(redact_text(err)));
    });
}

PDFService::~PDFService()
{
    if (m_doc)
        m_doc->close();
}

PDFService* PDFService::get_instance()
{
    static PDFService* const service = new PDFService;
    return service;
}

void PDFService::set_workbench_folder(const QString& folder)
{
    if (!m_directory_from_load)
        m_last_directory = folder;
}

void PDFService::load_pdf(const QString& path)
{
    std::shared_ptr<PdfDocument> doc;
    try {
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
    emit pdf_loaded(m_doc->page_count());
    emit document_changed(path);
}

QByteArray PDFService::get_page_as_image(int page, double dpi, PdfDocument* document, bool show_annotations) const
{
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
    const QList<SearchHit> own = m_doc->search(query, page);
    QList<SearchHit> ocr;
    if (m_ocr_search) {
        try {
            ocr = m_ocr_search(m_path, query, page);
        } catch (...) {
            ocr.clear(); // a failing index counts as no OCR hits
        }
    }
    return search_hits::merge(own, ocr);
}

void PDFService::close_pdf()
{
    if (m_doc)
        m_doc->close();
    m_doc.reset();
    m_path.clear();
    if (m_file_loader)
        m_file_loader->close_current_document();
    emit document_changed(QString());
}

QList<QByteArray> PDFService::get_any_pdf_thumbnails(const QString& filepath, double dpi) const
{
    QList<QByteArray> pages;
    if (!QFileInfo(filepath).isFile())
        return pages;
    DocumentHandle borrow = DocumentStore::get_instance()->acquire(filepath);
    PdfDocument* doc = borrow.document();
    if (!doc)
        return pages;
    try {
        for (int i = 0; i < doc->page_count(); ++i)
            pages.append(get_page_as_image(i, dpi, doc, true));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Error getting thumbnails for %1: %2")
                           .arg(redact_path(filepath), redact_text(QString::fromUtf8(e.what()))));
    }
    return pages;
}
