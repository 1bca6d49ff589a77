#pragma once

#include "core/engines/pdf/annotation_writer.h"
#include "core/engines/pdf/doc_structure.h"
#include "core/services/pdf/pdf_objects_module_api.h"

#include <QString>

#include <memory>
#include <optional>

// The program's way to a PDF's objects: the object-level engine (qpdf) runs
// in a module loaded here on first use. A missing module answers like an
// unreadable file, with the reason where the caller reports one.
namespace pdf_objects {

// Unknown when the file cannot be read.
DocStructure read_structure(const QString& path);
// The known count when given, else the file's (see resolve_structure_with).
DocStructure resolve_structure(const QString& path, std::optional<int> known_page_count = std::nullopt);

// One file's page dictionaries, opened once and asked on every page turn.
class Reader
{
public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Null when the file cannot be parsed.
    static std::unique_ptr<Reader> open(const QString& path);
    // True when the page has a non-empty /Annots; false on any failure.
    bool page_has_annotations(int page) const;
    // True when one of the page's annotations is a form field's widget.
    bool page_has_widgets(int page) const;
    // How the page's user space is shown; none outside the document.
    std::optional<PageSpace> page_space(int page) const;

private:
    Reader(const PdfObjectsModuleApi* api, PdfObjectsReader* reader);
    const PdfObjectsModuleApi* m_api;
    PdfObjectsReader* m_reader;
};

// Whether the file's catalog holds a form with fields; false on any failure.
bool has_form(const QString& path);

// As annotation_writer's: throw annotation_writer::WriteError.
annotation_writer::WriteResult write_annotations(const QByteArray& source, const annotation_writer::PageSpecs& specs);
annotation_writer::PageSpecs read_annotations(const QByteArray& pdf);

// See PdfObjectsModuleApi::scrub and inspect.
PdfObjectsStatus scrub(const QString& source, const QString& target, bool deep, QString* error);
PdfObjectsStatus inspect(const QString& path, PdfFacts* facts, QString* error);

} // namespace pdf_objects
