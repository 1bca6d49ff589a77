/*
 * Passes each PDF object request on to a table of function pointers that the engine module
 * provides. Each entry point first asks module() for the table and turns a null one into its own
 * kind of failure: an unknown structure, a null reader, false, a Failed status or a thrown
 * WriteError. Messages that come back from the table as strings become exceptions again here. A
 * Reader keeps the table it was opened with, so its page queries skip that lookup.
 */
#include "core/services/pdf/pdf_objects.h"

#include "core/runtime/engine_module.h"

#include <mutex>

namespace pdf_objects {

namespace {

// Null when the table cannot be had. Callers with nowhere to report the reason pass a null error.
const PdfObjectsModuleApi* module(QString* error)
{
    return engine_module::table<PdfObjectsModuleApi>(PDF_OBJECTS_MODULE_NAME, PDF_OBJECTS_MODULE_ENTRY,
                                                     PDF_OBJECTS_MODULE_ABI, "PDF objects", error);
}

QString missing(const QString& reason) { return QStringLiteral("the PDF reader is missing: ") + reason; }

} // namespace

DocStructure read_structure(const QString& path)
{
    const PdfObjectsModuleApi* api = module(nullptr);
    return api ? api->read_structure(path) : DocStructure::unknown(path);
}

DocStructure resolve_structure(const QString& path, std::optional<int> known_page_count)
{
    // read_structure goes along as a function, so the choice between the known count and the
    // file's own is made in resolve_structure_with.
    return resolve_structure_with(&read_structure, path, known_page_count);
}

Reader::Reader(const PdfObjectsModuleApi* api, PdfObjectsReader* reader) : m_api(api), m_reader(reader) {}

// The module allocated the reader, so the module must delete it. No null check is needed: the
// constructor is private and open() passes it non-null pointers.
Reader::~Reader() { m_api->close_reader(m_reader); }

std::unique_ptr<Reader> Reader::open(const QString& path)
{
    const PdfObjectsModuleApi* api = module(nullptr);
    PdfObjectsReader* reader = api ? api->open_reader(path) : nullptr;
    if (!reader)
        return nullptr;
    // The private constructor is out of reach for std::make_unique, hence the plain new.
    return std::unique_ptr<Reader>(new Reader(api, reader));
}

bool Reader::page_has_annotations(int page) const { return m_api->page_has_annotations(m_reader, page); }

bool Reader::page_has_widgets(int page) const { return m_api->page_has_widgets(m_reader, page); }

std::optional<PageSpace> Reader::page_space(int page) const
{
    PageSpace space;
    if (!m_api->page_space(m_reader, page, &space))
        return std::nullopt;
    return space;
}

bool has_form(const QString& path)
{
    const PdfObjectsModuleApi* api = module(nullptr);
    return api && api->has_form(path);
}

annotation_writer::WriteResult write_annotations(const QByteArray& source, const annotation_writer::PageSpecs& specs)
{
    QString error;
    const PdfObjectsModuleApi* api = module(&error);
    if (!api)
        throw annotation_writer::WriteError(missing(error).toStdString());
    annotation_writer::WriteResult result;
    // The writer's own message is thrown without the prefix that missing() puts before a lookup
    // failure.
    if (!api->write_annotations(source, specs, &result, &error))
        throw annotation_writer::WriteError(error.toStdString());
    return result;
}

annotation_writer::PageSpecs read_annotations(const QByteArray& pdf)
{
    QString error;
    const PdfObjectsModuleApi* api = module(&error);
    if (!api)
        throw annotation_writer::WriteError(missing(error).toStdString());
    annotation_writer::PageSpecs specs;
    if (!api->read_annotations(pdf, &specs, &error))
        throw annotation_writer::WriteError(error.toStdString());
    return specs;
}

PdfObjectsStatus scrub(const QString& source, const QString& target, bool deep, QString* error)
{
    QString reason;
    const PdfObjectsModuleApi* api = module(&reason);
    // The lookup's reason goes into a local string first, so that the caller receives it with the
    // prefix. The error pointer is written unchecked and must not be null.
    if (!api) {
        *error = missing(reason);
        return PdfObjectsStatus::Failed;
    }
    return api->scrub(source, target, deep, error);
}

PdfObjectsStatus inspect(const QString& path, PdfFacts* facts, QString* error)
{
    QString reason;
    const PdfObjectsModuleApi* api = module(&reason);
    if (!api) {
        *error = missing(reason);
        return PdfObjectsStatus::Failed;
    }
    return api->inspect(path, facts, error);
}

} // namespace pdf_objects
