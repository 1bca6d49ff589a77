/*
 * Opens a PDF with qpdf and records, for each page, whether it has annotations, whether one is a
 * form widget, and its shown space. Both open functions build a reader, load the input and then
 * walk the pages once; a reader is handed out only if that walk succeeds. The queries afterwards
 * answer from the three stored lists without touching qpdf.
 */
#include "core/engines/pdf/pdf_structure_reader.h"

#include "core/engines/pdf/qpdf_page_space.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>

PdfStructureReader::PdfStructureReader() : m_pdf(std::make_unique<QPDF>()) { m_pdf->setSuppressWarnings(true); }

// Defined here because the header only declares QPDF, and unique_ptr needs the complete type to
// delete it.
PdfStructureReader::~PdfStructureReader() = default;

std::unique_ptr<PdfStructureReader> PdfStructureReader::open_path(const QString& path)
{
    try {
        std::unique_ptr<PdfStructureReader> reader(new PdfStructureReader);
        reader->m_pdf->processFile(QFile::encodeName(path).constData());
        return reader->read_pages() ? std::move(reader) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<PdfStructureReader> PdfStructureReader::open_bytes(const QByteArray& data)
{
    try {
        std::unique_ptr<PdfStructureReader> reader(new PdfStructureReader);
        // The bytes are stored in the reader before qpdf gets the pointer, since qpdf does not
        // copy them and the caller's array may be gone later.
        reader->m_bytes = data;
        reader->m_pdf->processMemoryFile("memory", reader->m_bytes.constData(), size_t(reader->m_bytes.size()));
        return reader->read_pages() ? std::move(reader) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool PdfStructureReader::read_pages()
{
    try {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*m_pdf).getAllPages()) {
            bool annotated = false;
            bool widgets = false;
            // A failure within one page's annotations stays with that page: it counts as having
            // none, and the walk goes on.
            try {
                QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
                annotated = annots.isArray() && annots.getArrayNItems() > 0;
                // Stops at the first widget; the inner try lets a broken entry be skipped so that
                // a widget after it is still found.
                for (int i = 0; annotated && !widgets && i < annots.getArrayNItems(); ++i) {
                    try {
                        QPDFObjectHandle annot = annots.getArrayItem(i);
                        widgets = annot.isDictionary() && annot.getKey("/Subtype").isNameAndEquals("/Widget");
                    } catch (...) {
                        // an unreadable annotation is no form field
                    }
                }
            } catch (...) {
                annotated = false;
            }
            // One entry per page goes into each list, even after an annotation failure, so the
            // same index means the same page in all three.
            m_annotated.append(annotated);
            m_widgets.append(widgets);
            m_spaces.append(qpdf_page_space(page));
        }
        return true;
    } catch (...) {
        // A throw can come between the appends, so all three lists are emptied together.
        m_annotated.clear();
        m_widgets.clear();
        m_spaces.clear();
        return false;
    }
}

bool PdfStructureReader::page_has_annotations(int page_index) const
{
    return page_index >= 0 && page_index < m_annotated.size() && m_annotated.at(page_index);
}

bool PdfStructureReader::page_has_widgets(int page_index) const
{
    return page_index >= 0 && page_index < m_widgets.size() && m_widgets.at(page_index);
}

std::optional<PageSpace> PdfStructureReader::page_space(int page_index) const
{
    if (page_index < 0 || page_index >= m_spaces.size())
        return std::nullopt;
    return m_spaces.at(page_index);
}
