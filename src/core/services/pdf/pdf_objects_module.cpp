// qpdf's side of the PDF files' objects (page structure, annotations written
// into copies, metadata scrubbing), built as a module the program loads with
// the first PDF whose objects it reads: linked into the program, qpdf with
// GnuTLS and nine more libraries were loaded and relocated at every start.
#include "core/engines/pdf/annotation_writer.h"
#include "core/engines/pdf/pdf_structure.h"
#include "core/engines/pdf/pdf_structure_reader.h"
#include "core/services/pdf/pdf_objects_module_api.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

// Opaque to the program, which holds just a pointer to it and hands that back with each page
// query.
struct PdfObjectsReader
{
    std::unique_ptr<PdfStructureReader> reader;
};

namespace {

// An encrypted file: skipped, never rewritten.
class Refusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

DocStructure read_structure(const QString& path) { return pdf_structure::read_structure(path); }

// The caller owns the result and must return it through close_reader, which pairs this new with
// its delete.
PdfObjectsReader* open_reader(const QString& path)
{
    std::unique_ptr<PdfStructureReader> reader = PdfStructureReader::open_path(path);
    return reader ? new PdfObjectsReader{std::move(reader)} : nullptr;
}

void close_reader(PdfObjectsReader* reader) { delete reader; }

// The target is written only when the page is found; on false it keeps its old content.
bool page_space(const PdfObjectsReader* reader, int page, PageSpace* space)
{
    const std::optional<PageSpace> found = reader ? reader->reader->page_space(page) : std::nullopt;
    if (found)
        *space = *found;
    return found.has_value();
}

bool page_has_annotations(const PdfObjectsReader* reader, int page)
{
    return reader && reader->reader->page_has_annotations(page);
}

bool page_has_widgets(const PdfObjectsReader* reader, int page)
{
    return reader && reader->reader->page_has_widgets(page);
}

// Unlike open_pdf, this leaves qpdf's recovery on and accepts an encrypted file that opens with an
// empty password. Nothing is written here.
bool has_form(const QString& path)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
        // A missing key reads as a null object, so a catalog without a form, or a form without
        // fields, fails the isArray test below and gives false.
        QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : QPDFObjectHandle::newNull();
        return fields.isArray() && fields.getArrayNItems() > 0;
    } catch (...) {
        return false;
    }
}

// Turns the writer's exceptions into false and a message, since none may cross the module
// boundary. The result is assigned only after the writer has returned normally.
bool write_annotations(const QByteArray& source, const annotation_writer::PageSpecs& specs,
                       annotation_writer::WriteResult* result, QString* error)
{
    try {
        *result = annotation_writer::write_annotations(source, specs);
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    } catch (...) {
        *error = QStringLiteral("the PDF could not be written");
    }
    return false;
}

// Same contract as write_annotations: specs is assigned only after a complete read.
bool read_annotations(const QByteArray& pdf, annotation_writer::PageSpecs* specs, QString* error)
{
    try {
        *specs = annotation_writer::read_annotations(pdf);
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    } catch (...) {
        *error = QStringLiteral("the PDF could not be read");
    }
    return false;
}

// ---- scrubbing --------------------------------------------------------------

// A form field's value in every form it is kept: the value, its rich-text
// twin and the default a reset would bring back.
void drop_values(QPDFObjectHandle& field)
{
    // A handle refers to the document's own object, so removing a key through it changes what the
    // writer later puts out. Removing an absent key does nothing.
    field.removeKey("/V");
    field.removeKey("/RV");
    field.removeKey("/DV");
}

// Every field of the form's tree, kids included (a value may stand on any
// level of it); a field reached twice is visited once.
void drop_field_values(QPDFObjectHandle fields, std::set<QPDFObjGen>& seen, int depth = 0)
{
    // Bounds the recursion at 64 levels, depth 0 to 63. Direct objects are not recorded in seen,
    // so this limit is what stops them from nesting further.
    constexpr int MAX_DEPTH = 64;
    for (int i = 0; fields.isArray() && depth < MAX_DEPTH && i < fields.getArrayNItems(); ++i) {
        QPDFObjectHandle f = fields.getArrayItem(i);
        // Only indirect objects are looked up in seen. Direct ones all share the object id 0 0, so
        // recording them would make every direct field after the first look like a repeat.
        if (!f.isDictionary() || (f.isIndirect() && !seen.insert(f.getObjGen()).second))
            continue;
        drop_values(f);
        // A field without /Kids passes a null object, and the loop in the nested call ends at
        // once.
        drop_field_values(f.getKey("/Kids"), seen, depth + 1);
    }
}

// Works through the page annotations first, then the form's field tree, then the catalog's names
// and actions. It changes the document in memory; scrub writes it out afterwards.
void strip_deep(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (int i = 0; i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle a = annots.getArrayItem(i);
            if (!a.isDictionary())
                continue;
            a.removeKey("/T");
            a.removeKey("/Contents");
            drop_values(a);
            try {
                QPDFObjectHandle ap = a.getKey("/AP");
                if (ap.isDictionary()) {
                    QPDFObjectHandle n = ap.getKey("/N");
                    // The appearance stream can draw the same text that was just removed as keys,
                    // so it is emptied as well. The null filter and parameters mark the empty data
                    // as unencoded.
                    if (n.isStream())
                        n.replaceStreamData("", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                }
            } catch (const std::exception&) {
            }
        }
    }
    // The page loop reaches fields through their widgets. A value may also stand on a parent field
    // that no page lists, so the tree is walked from the form too.
    try {
        QPDFObjectHandle form = root.getKey("/AcroForm");
        if (form.isDictionary()) {
            std::set<QPDFObjGen> seen;
            drop_field_values(form.getKey("/Fields"), seen);
        }
    } catch (const std::exception&) {
    }
    try {
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary()) {
            // Removing the entry unhooks the whole name tree. The writer puts out only objects
            // still reachable from the trailer, so embedded files that nothing else refers to are
            // left out of the copy.
            names.removeKey("/EmbeddedFiles");
            names.removeKey("/JavaScript");
        }
    } catch (const std::exception&) {
    }
    // These two catalog entries hold actions that run when the document is opened and on document
    // events.
    root.removeKey("/OpenAction");
    root.removeKey("/AA");
}

void open_pdf(QPDF& pdf, const QString& path)
{
    // Both settings must come before processFile, which already reads the cross-reference table
    // and would otherwise start with the defaults.
    pdf.setSuppressWarnings(true);
    // A damaged file is refused rather than rebuilt from guesses.
    pdf.setAttemptRecovery(false);
    try {
        pdf.processFile(QFile::encodeName(path).constData());
    } catch (const QPDFExc& e) {
        // A file that needs a password fails with this code and counts as refused; other qpdf
        // errors count as damage.
        if (e.getErrorCode() == qpdf_e_password)
            throw Refusal("skipped: encrypted PDF");
        // The message detail leaves out the file name that what() would include.
        throw std::runtime_error("damaged PDF: " + e.getMessageDetail());
    }
    // A file encrypted with an empty user password opens without an error, so the exception above
    // does not catch it and the state is tested again.
    if (pdf.isEncrypted())
        throw Refusal("skipped: encrypted PDF");
}

// Runs a step and maps its outcome to a status. Refusal has to be caught before std::exception,
// its base, or an encrypted file would be reported as Failed. On Done the error string is left
// untouched.
template <typename Step>
PdfObjectsStatus guarded(QString* error, Step step)
{
    try {
        step();
        return PdfObjectsStatus::Done;
    } catch (const Refusal& e) {
        *error = QString::fromUtf8(e.what());
        return PdfObjectsStatus::Refused;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    } catch (...) {
        *error = QStringLiteral("the PDF could not be read");
    }
    return PdfObjectsStatus::Failed;
}

PdfObjectsStatus scrub(const QString& source, const QString& target, bool deep, QString* error)
{
    return guarded(error, [&] {
        QPDF pdf;
        open_pdf(pdf, source);
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            // getKeys returns its own set of names, so removing entries while looping over it does
            // not disturb the iteration.
            for (const std::string& key : info.getKeys()) {
                if (key != "/Producer")
                    info.removeKey(key);
            }
        }
        pdf.getRoot().removeKey("/Metadata");
        if (deep)
            strip_deep(pdf);
        // The target is first opened here, so a source refused or found damaged above leaves it as
        // it was. It must be a different file from the source, because qpdf still reads stream
        // data from there while writing.
        QPDFWriter writer(pdf, QFile::encodeName(target).constData());
        writer.setStaticID(false);
        writer.write();
    });
}

// Facts are filled in as the document is walked, so a failure midway leaves the earlier ones in
// place. Authors are added to the list passed in; start with a fresh PdfFacts for each file.
PdfObjectsStatus inspect(const QString& path, PdfFacts* facts, QString* error)
{
    return guarded(error, [&] {
        QPDF pdf;
        open_pdf(pdf, path);
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            for (const std::string& key : info.getKeys()) {
                QPDFObjectHandle v = info.getKey(key);
                // A value that is not a string is shown in PDF syntax: the name /True under
                // /Trapped becomes the text "/True".
                const QString text = v.isString() ? QString::fromStdString(v.getUTF8Value())
                                                  : QString::fromStdString(v.unparse());
                if (text.isEmpty())
                    continue;
                // Drops the slash, then lowers the first letter: "/CreationDate" becomes
                // "creationDate". A key that is just a slash gives an empty name, which has no
                // first letter to change.
                QString name = QString::fromStdString(key.substr(1));
                if (!name.isEmpty())
                    name[0] = name.at(0).toLower();
                facts->info.insert(name, text);
            }
        }
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
                // An entry that is not a dictionary is replaced by a null object, which the string
                // test below passes over.
                QPDFObjectHandle t = annots.getArrayItem(i).isDictionary() ? annots.getArrayItem(i).getKey("/T")
                                                                           : QPDFObjectHandle::newNull();
                if (t.isString()) {
                    const QString a = QString::fromStdString(t.getUTF8Value());
                    // Lists each author once, in the order first met.
                    if (!facts->annotation_authors.contains(a))
                        facts->annotation_authors.append(a);
                }
            }
        }
        // Each step that is missing or of another type yields a null object for the next, so a
        // document without attachments ends with false instead of an error.
        QPDFObjectHandle names = pdf.getRoot().getKey("/Names");
        QPDFObjectHandle files = names.isDictionary() ? names.getKey("/EmbeddedFiles") : QPDFObjectHandle::newNull();
        QPDFObjectHandle list = files.isDictionary() ? files.getKey("/Names") : QPDFObjectHandle::newNull();
        facts->has_attachments = list.isArray() && list.getArrayNItems() > 0;
        facts->has_xmp = pdf.getRoot().hasKey("/Metadata");
    });
}

// The values are matched to the fields of PdfObjectsModuleApi by position. page_has_annotations
// and page_has_widgets have the same signature, so swapping them would still compile.
const PdfObjectsModuleApi API{PDF_OBJECTS_MODULE_ABI, &read_structure,   &open_reader, &close_reader,
                              &page_has_annotations,  &page_has_widgets, &has_form,    &page_space,
                              &write_annotations,     &read_annotations, &scrub,       &inspect};

} // namespace

// C linkage keeps the exported name unmangled, so that it matches PDF_OBJECTS_MODULE_ENTRY. The
// table is static and is not the caller's to free.
extern "C" Q_DECL_EXPORT const PdfObjectsModuleApi* qh_pdf_objects_module_api() { return &API; }
