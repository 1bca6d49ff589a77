#pragma once

#include "core/engines/pdf/page_space.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QPDF;

// Object-level view of one PDF file, for what rendering does not tell:
// whether a page carries embedded annotations, and how its user space is
// shown. Built once per open document and reused, because the test runs on
// every page turn. The page tree is walked once, at opening: qpdf keeps the
// pages it found before a damaged tree stopped it, so walking it again
// would give a second answer.
class PdfStructureReader
{
public:
    ~PdfStructureReader();
    PdfStructureReader(const PdfStructureReader&) = delete;
    PdfStructureReader& operator=(const PdfStructureReader&) = delete;

    // Null when the file or bytes cannot be parsed, its page tree included.
    // The path form reads the file the caller names; it never throws.
    static std::unique_ptr<PdfStructureReader> open_path(const QString& path);
    static std::unique_ptr<PdfStructureReader> open_bytes(const QByteArray& data);

    int page_count() const { return int(m_spaces.size()); }
    // True when the page dictionary has a non-empty /Annots array; false on
    // any failure or an index outside the document.
    bool page_has_annotations(int page_index) const;
    // True when one of the page's annotations is a form field's widget.
    bool page_has_widgets(int page_index) const;
    // None outside the document.
    std::optional<PageSpace> page_space(int page_index) const;

private:
    PdfStructureReader();
    bool read_pages();

    std::unique_ptr<QPDF> m_pdf;
    QByteArray m_bytes; // keeps the memory-file input alive
    QList<bool> m_annotated;
    QList<bool> m_widgets;
    QList<PageSpace> m_spaces;
};
