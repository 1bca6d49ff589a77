/*
 * Reads the page count and shown page sizes of a PDF with qpdf, from a path or from bytes in
 * memory. Both readers check for the header first, then let qpdf open the input and hand it to one
 * shared parse step. Every failure on the way, an exception included, ends in an unknown structure
 * that carries the caller's path or label.
 */
#include "core/engines/pdf/pdf_structure.h"

#include "core/engines/pdf/qpdf_page_space.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lc_structure, "quillharbor.core.engines.pdf.pdf_structure")

DocStructure parse(QPDF& pdf, const QString& path)
{
    QList<PageGeometry> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The page as a viewer shows it: its crop box, turned by /Rotate.
        const QSizeF shown = qpdf_page_space(page).shown_size();
        // The size is already turned: a 612 x 792 page with /Rotate 90 is listed as 792 x 612.
        pages.append(PageGeometry(shown.width(), shown.height()));
    }
    // A document in which no page was found counts as unknown, not as one with zero pages.
    if (pages.isEmpty())
        return DocStructure::unknown(path);
    return DocStructure(path, int(pages.size()), pages, DocStructure::SOURCE_FILE);
}

void log_failure(const QString& label, const char* what)
{
    qCDebug(lc_structure).noquote()
        << QStringLiteral("could not read structure of %1: %2").arg(label, QString::fromUtf8(what));
}

QString base_name(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

namespace pdf_structure {

bool has_pdf_header(const QByteArray& head) { return pdf_header::offset_in(head) >= 0; }

DocStructure read_structure(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return DocStructure::unknown(path);
    // This cheap check reads about a kilobyte, so a file that is no PDF never reaches qpdf.
    if (!pdf_header::file_has_header(path))
        return DocStructure::unknown(path);
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        // Parsing stays inside the try because walking the page tree can throw as well, not just
        // opening the file.
        return parse(pdf, path);
    } catch (const std::exception& e) {
        log_failure(base_name(path), e.what());
    } catch (...) {
        log_failure(base_name(path), "unknown error");
    }
    return DocStructure::unknown(path);
}

DocStructure read_structure_bytes(const QByteArray& data, const QString& label)
{
    if (!has_pdf_header(data))
        return DocStructure::unknown(label);
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        const QByteArray name = base_name(label).toUtf8();
        // qpdf reads from this buffer without copying it, so data must outlive pdf; here it does,
        // since the result holds no qpdf object. The name serves only as a description of the
        // input.
        pdf.processMemoryFile(name.isEmpty() ? "memory" : name.constData(), data.constData(), size_t(data.size()));
        return parse(pdf, label);
    } catch (const std::exception& e) {
        log_failure(base_name(label), e.what());
    } catch (...) {
        log_failure(base_name(label), "unknown error");
    }
    return DocStructure::unknown(label);
}

DocStructure resolve_structure(const QString& path, std::optional<int> known_page_count, bool need_geometry,
                               std::optional<PageGeometry> known_geometry)
{
    return resolve_structure_with(&read_structure, path, known_page_count, need_geometry, known_geometry);
}

} // namespace pdf_structure
