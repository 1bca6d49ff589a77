#include "core/engines/pdf/pdf_structure_reader.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>

PdfStructureReader::PdfStructureReader() : m_pdf(std::make_unique<QPDF>()) { m_pdf->setSuppressWarnings(true); }

PdfStructureReader::~PdfStructureReader() = default;

std::unique_ptr<PdfStructureReader> PdfStructureReader::open_path(const QString& path)
{
    try {
        std::unique_ptr<PdfStructureReader> reader(new PdfStructureReader);
        reader->m_pdf->processFile(QFile::encodeName(path).constData());
        return reader;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<PdfStructureReader> PdfStructureReader::open_bytes(const QByteArray& data)
{
    try {
        std::unique_ptr<PdfStructureReader> reader(new PdfStructureReader);
        reader->m_bytes = data;
        reader->m_pdf->processMemoryFile("memory", reader->m_bytes.constData(), size_t(reader->m_bytes.size()));
        return reader;
    } catch (...) {
        return nullptr;
    }
}

int PdfStructureReader::page_count() const
{
    try {
        return int(QPDFPageDocumentHelper(*m_pdf).getAllPages().size());
    } catch (...) {
        return 0;
    }
}

bool PdfStructureReader::page_has_annotations(int page_index) const
{
    try {
        const auto pages = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        if (page_index < 0 || size_t(page_index) >= pages.size())
            return false;
        QPDFPageObjectHelper page = pages.at(size_t(page_index));
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        return annots.isArray() && annots.getArrayNItems() > 0;
    } catch (...) {
        return false;
    }
}
