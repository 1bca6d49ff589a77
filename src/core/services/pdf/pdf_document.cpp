/*
 * Opens a PDF through the Qt Pdf module's function table and answers for its pages: size, images,
 * annotations and search hits. Rendering goes to Qt Pdf unless annotations are wanted and the page
 * has form fields, in which case Poppler is tried first. The object reader and the Poppler
 * document are opened at first need, and a flag beside each remembers that it was tried, so a
 * failure is not repeated. Page numbers start at 0 and are checked against page_count(), which
 * drops to 0 after close() and so turns later requests into empty answers.
 */
#include "core/services/pdf/pdf_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/pdf/form_hint.h"
#include "core/engines/pdf/pdf_header.h"
#include "core/engines/pdf/render_size.h"
#include "core/services/pdf/paper.h"
#include "core/services/pdf/pdf_objects.h"
#include "core/services/pdf/poppler_page_module_api.h"
#include "core/runtime/qt_pdf_module_api.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

static Logger& logger = get_logger("core.services.pdf.pdf_document");

namespace {

// Qt maps PNG quality 0..100 onto zlib levels 9..0.
constexpr int PNG_QUALITY = 80;

} // namespace

PdfDocument::PdfDocument(QString path, const QtPdfModuleApi* api, QtPdfDocument* doc)
    : m_path(std::move(path)), m_api(api), m_doc(doc)
{
}

// close() may already have run by hand; it leaves null handles behind, so this second call
// releases nothing twice.
PdfDocument::~PdfDocument() { close(); }

std::shared_ptr<PdfDocument> PdfDocument::open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    // One rule for what is a PDF, shared with the case's page count and the
    // structure reader, so no file opens here and counts no pages there.
    if (!pdf_header::file_has_header(path)) {
        logger.warning(QStringLiteral("could not open PDF %1 (no PDF header)").arg(redact_path(path)));
        return nullptr;
    }
    QString status;
    const QtPdfModuleApi* api = qt_pdf_module(&status);
    QtPdfDocument* doc = api ? api->open(path, &status) : nullptr;
    // No PdfDocument owns the handle yet, so a document without pages has to be closed here or it
    // would leak. The status then replaces what the opener reported, for the warning below.
    if (doc && api->page_count(doc) < 1) {
        api->close(doc);
        doc = nullptr;
        status = QStringLiteral("None");
    }
    // Three cases meet here: the module is missing, the file did not load, or it had no pages. The
    // status text tells them apart in the log.
    if (!doc) {
        logger.warning(QStringLiteral("could not open PDF %1 (status=%2)").arg(redact_path(path), status));
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<PdfDocument>(new PdfDocument(path, api, doc));
}

bool PdfDocument::is_password_protected(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QtPdfModuleApi* api = qt_pdf_module();
    return api && api->is_password_protected(path);
}

int PdfDocument::page_count() const { return m_doc ? m_api->page_count(m_doc) : 0; }

QSizeF PdfDocument::page_point_size(int page) const
{
    if (page < 0 || page >= page_count())
        return {};
    return m_api->page_point_size(m_doc, page);
}

QImage PdfDocument::render_page_qimage(int page, double dpi, bool show_annotations) const
{
    // Written as !(dpi > 0) so that a NaN resolution is refused too; dpi <= 0 would let it
    // through.
    if (page < 0 || page >= page_count() || !(dpi > 0))
        return {};
    const QSizeF points = m_api->page_point_size(m_doc, page);
    const QSize size = render_size::pixel_size(points, dpi);
    if (show_annotations && has_form_fields(page)) {
        // A null image from Poppler is no failure of the call: control falls through and Qt Pdf
        // draws the page at the same pixel size.
        if (QImage drawn = render_form_page(page, render_size::fitted_dpi(points, dpi), size); !drawn.isNull())
            return drawn;
    }
    QImage image = m_api->render(m_doc, page, size, show_annotations);
    if (image.isNull())
        return image;
    // Qt Pdf leaves unpainted paper transparent; pages are white paper (OCR
    // and PNG consumers would otherwise see black or see-through pages), and
    // opaque RGB32 is the format a view paints fastest.
    paper::lay_on_white(image);
    return image;
}

// Answers in two stages: once per document whether it may hold a form at all, then per page
// whether that page has widgets. The second stage needs the parsed objects, so it is skipped when
// the first says no.
bool PdfDocument::has_form_fields(int page) const
{
    if (!m_forms_known) {
        m_forms_known = true;
        // The bytes first: a file that names no form and compresses no object
        // has none, and its pages are never parsed for widgets.
        switch (form_hint::in_file(m_path)) {
        case form_hint::Forms::None:
            m_may_have_forms = false;
            break;
        case form_hint::Forms::Named:
            m_may_have_forms = true;
            break;
        // The bytes alone do not settle it here, so the file's parsed objects decide.
        case form_hint::Forms::Hidden:
            m_may_have_forms = pdf_objects::has_form(m_path);
            break;
        }
    }
    if (!m_may_have_forms)
        return false;
    const pdf_objects::Reader* reader = objects();
    return reader && reader->page_has_widgets(page);
}

QImage PdfDocument::render_form_page(int page, double dpi, const QSize& size) const
{
    if (!m_poppler_tried) {
        // Set before the attempt, so a missing module or a file Poppler cannot open is logged once
        // and not again for each page drawn.
        m_poppler_tried = true;
        QString reason;
        m_poppler_api = poppler_page_module(&reason);
        m_poppler = m_poppler_api ? m_poppler_api->open(m_path) : nullptr;
        if (!m_poppler)
            logger.warning(
                QStringLiteral("form fields of %1 are drawn without their values: %2")
                    .arg(redact_path(m_path), m_poppler_api ? QStringLiteral("the file does not open") : reason));
    }
    return m_poppler ? m_poppler_api->render(m_poppler, page, dpi, size) : QImage();
}

QByteArray PdfDocument::render_page_png(int page, double dpi, bool show_annotations) const
{
    // An out-of-range page or a bad resolution shows up as a null image, so the checks are not
    // repeated here.
    const QImage image = render_page_qimage(page, dpi, show_annotations);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Light compression: several times faster than the default, files a little larger.
    writer.setQuality(PNG_QUALITY);
    if (!writer.write(image))
        return {};
    return bytes;
}

const pdf_objects::Reader* PdfDocument::objects() const
{
    // A null reader after a failed open is kept as the answer; callers must test for null.
    if (!m_reader_tried) {
        m_reader_tried = true;
        m_reader = pdf_objects::Reader::open(m_path);
    }
    return m_reader.get();
}

bool PdfDocument::has_annotations(int page) const
{
    if (page < 0 || page >= page_count())
        return false;
    const pdf_objects::Reader* reader = objects();
    return reader && reader->page_has_annotations(page);
}

PageSpace PdfDocument::page_space(int page) const
{
    const pdf_objects::Reader* reader = objects();
    // The reader may be missing or may not know the page. Both end in the fallback, an unrotated
    // page with its origin at 0,0.
    if (const std::optional<PageSpace> space = reader ? reader->page_space(page) : std::nullopt)
        return *space;
    const QSizeF size = page_point_size(page);
    return PageSpace(QRectF(QPointF(0, 0), size), 0);
}

QList<SearchHit> PdfDocument::search(const QString& query, std::optional<int> page) const
{
    QList<SearchHit> hits;
    if (query.isEmpty() || !m_doc)
        return hits;
    const int count = page_count();
    int first = 0;
    int last = count - 1;
    if (page) {
        // A page outside the document gives no hits rather than a search of the whole document.
        // For page 3 of 10, first and last both become 3, so one range call serves both kinds of
        // search.
        if (*page < 0 || *page >= count)
            return hits;
        first = last = *page;
    }
    for (SearchHit& hit : m_api->search(m_doc, query, first, last)) {
        // Qt Pdf answers in the page's unturned user space, flipped by the
        // shown page's height and measured from the user space's origin
        // rather than the crop box's corner.
        const double height = m_api->page_point_size(m_doc, hit.page).height();
        const PageSpace space = page_space(hit.page);
        QList<QRectF> shown;
        for (const QRectF& r : hit.rects) {
            // Undoes the flip first, then maps to the shown page and clips. On a page 800 points
            // high, a rectangle with y 100 and height 20 has its bottom at 120, so its y becomes
            // 800 - 120 = 680 and its height stays 20.
            const QRectF on_page = space.clip(
                space.to_shown(QRectF(r.x(), height - r.bottom(), r.width(), r.height())));
            if (!on_page.isEmpty())
                shown.append(on_page);
        }
        // A hit that runs over several rectangles survives if at least one is visible, and carries
        // just the visible ones.
        if (!shown.isEmpty())
            hits.append(SearchHit{hit.page, shown});
    }
    return hits;
}

void PdfDocument::close()
{
    m_reader.reset();
    // Marking the reader and Poppler as tried keeps the lazy openers from opening the file again
    // after the close.
    m_reader_tried = true;
    // m_poppler is non-null only when m_poppler_api was found, so the table needs no test of its
    // own.
    if (m_poppler)
        m_poppler_api->close(m_poppler);
    m_poppler = nullptr;
    m_poppler_tried = true;
    if (m_doc) {
        m_api->close(m_doc);
        m_doc = nullptr;
    }
}
