#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QPDF;

// Object-level view of one PDF file, for what rendering does not tell:
// whether a page carries embedded annotations. Built once per open document
// and reused, because the test runs on every page turn.
class PdfStructureReader
{
public:
    ~PdfStructureReader();
    PdfStructureReader(const PdfStructureReader&) = delete;
    PdfStructureReader& operator=(const PdfStructureReader&) = delete;

    // Null when the file or bytes cannot be parsed. The path form reads the
    // file the caller names; it never throws.
    static std::unique_ptr<PdfStructureReader> open_path(const QString& path);
    static std::unique_ptr<PdfStructureReader> open_bytes(const QByteArray& data);

    int page_count() const;
    // True when the page dictionary has a non-empty /Annots array; false on
    // any failure or an index outside the document.
    bool page_has_annotations(int page_index) const;

private:
    PdfStructureReader();
    std::unique_ptr<QPDF> m_pdf;
    QByteArray m_bytes; // keeps the memory-file input alive
};
