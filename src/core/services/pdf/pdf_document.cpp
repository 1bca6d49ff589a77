#include "core/services/pdf/pdf_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/pdf/pdf_structure_reader.h"
#include "core/engines/pdf/render_size.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMetaEnum>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfSearchModel>

static Logger& logger = get_logger("core.services.pdf.pdf_document");

namespace {

// Qt maps PNG quality 0..100 onto zlib levels 9..0.
constexpr int PNG_QUALITY = 80;

QString status_text(QPdfDocument::Error error)
{
    const char* key = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(error));
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

} // namespace

PdfDocument::PdfDocument(QString path, std::unique_ptr<QPdfDocument> doc)
    : m_path(std::move(path)), m_doc(std::move(doc))
{
}

PdfDocument::~PdfDocument() { close(); }

std::shared_ptr<PdfDocument> PdfDocument::open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto doc = std::make_unique<QPdfDocument>();
    const QPdfDocument::Error error = doc->load(path);
    if (error != QPdfDocument::Error::None || doc->pageCount() < 1) {
        logger.warning(QStringLiteral("could not open PDF %1 (status=%2)").arg(redact_path(path), status_text(error)));
        return nullptr;
    }
    return std::shared_ptr<PdfDocument>(new PdfDocument(path, std::move(doc)));
}

bool PdfDocument::is_password_protected(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QPdfDocument doc;
    return doc.load(path) == QPdfDocument::Error::IncorrectPassword;
}

int PdfDocument::page_count() const { return m_doc ? m_doc->pageCount() : 0; }

QSizeF PdfDocument::page_point_size(int page) const
{
    if (page < 0 || page >= page_count())
        return {};
    return m_doc->pagePointSize(page);
}

QImage PdfDocument::render_page_qimage(int page, double dpi, bool show_annotations) const
{
    if (page < 0 || page >= page_count() || !(dpi > 0))
        return {};
    const QSize size = render_size::pixel_size(m_doc->pagePointSize(page), dpi);
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(show_annotations ? QPdfDocumentRenderOptions::RenderFlag::Annotations
                                            : QPdfDocumentRenderOptions::RenderFlags());
    QImage image = m_doc->render(page, size, options);
    if (image.isNull())
        return image;
    // Qt Pdf leaves unpainted paper transparent; pages are white paper (OCR and
    // PNG consumers would otherwise see black or see-through pages). White goes
    // in behind the page, in place, with Qt's vectorised compositing.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter paper(&image);
        paper.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        paper.fillRect(image.rect(), Qt::white);
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

QByteArray PdfDocument::render_page_png(int page, double dpi, bool show_annotations) const
{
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

bool PdfDocument::has_annotations(int page) const
{
    if (page < 0 || page >= page_count())
        return false;
    if (!m_reader_tried) {
        m_reader_tried = true;
        m_reader = PdfStructureReader::open_path(m_path);
    }
    return m_reader && m_reader->page_has_annotations(page);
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
        if (*page < 0 || *page >= count)
            return hits;
        first = last = *page;
    }
    // resultsOnPage searches the page on the spot; the model's own timer-driven
    // pass is never needed, so no event is processed here.
    QPdfSearchModel model;
    model.setDocument(m_doc.get());
    model.setSearchString(query);
    for (int p = first; p <= last; ++p) {
        SearchHit hit{p, {}};
        for (const QPdfLink& link : model.resultsOnPage(p)) {
            for (const QRectF& r : link.rectangles())
                hit.rects.append(r);
        }
        if (!hit.rects.isEmpty())
            hits.append(hit);
    }
    return hits;
}

void PdfDocument::close()
{
    m_reader.reset();
    m_reader_tried = true;
    if (m_doc) {
        m_doc->close();
        m_doc.reset();
    }
}
