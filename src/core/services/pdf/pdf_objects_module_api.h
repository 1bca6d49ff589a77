#pragma once

#include "core/engines/pdf/annotation_writer.h"
#include "core/engines/pdf/doc_structure.h"
#include "core/engines/pdf/page_space.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the program and its PDF objects module share. qpdf (with GnuTLS and
// the libraries under it) is loaded with the first PDF whose objects are
// read or written, not at start-up; see core/runtime/engine_module.h.
// Nothing is thrown across the boundary: failures come back as a status
// and the message the caller shows or throws.
struct PdfObjectsReader;

enum class PdfObjectsStatus {
    Done,
    // The file is refused as it is (encrypted): nothing was changed.
    Refused,
    Failed,
};

// What an inspection tells of a PDF's hidden data.
struct PdfFacts
{
    // The Info dictionary's entries, keys without the slash and with a
    // lower-case first letter ("author", "producer").
    QVariantMap info;
    QStringList annotation_authors;
    bool has_attachments = false;
    bool has_xmp = false;
};

struct PdfObjectsModuleApi
{
    int abi = 0;
    // Unknown on unreadable, damaged or encrypted input.
    DocStructure (*read_structure)(const QString& path) = nullptr;
    // Null when the file cannot be parsed.
    PdfObjectsReader* (*open_reader)(const QString& path) = nullptr;
    void (*close_reader)(PdfObjectsReader* reader) = nullptr;
    bool (*page_has_annotations)(const PdfObjectsReader* reader, int page) = nullptr;
    // Whether one of the page's annotations is a form field's widget.
    bool (*page_has_widgets)(const PdfObjectsReader* reader, int page) = nullptr;
    // Whether the catalog holds a form with fields (the file is parsed, its
    // page tree is not walked); false on any failure.
    bool (*has_form)(const QString& path) = nullptr;
    // False outside the document.
    bool (*page_space)(const PdfObjectsReader* reader, int page, PageSpace* space) = nullptr;
    // False with the writer's message (shown to the user as is).
    bool (*write_annotations)(const QByteArray& source, const annotation_writer::PageSpecs& specs,
                              annotation_writer::WriteResult* result, QString* error) = nullptr;
    bool (*read_annotations)(const QByteArray& pdf, annotation_writer::PageSpecs* specs, QString* error) = nullptr;
    // The file at `source` written to `target` without its Info entries
    // (the producer stays) and XMP; `deep` also strips annotation authors,
    // contents and appearances, form values, attachments and scripts.
    PdfObjectsStatus (*scrub)(const QString& source, const QString& target, bool deep, QString* error) = nullptr;
    PdfObjectsStatus (*inspect)(const QString& path, PdfFacts* facts, QString* error) = nullptr;
};

inline constexpr int PDF_OBJECTS_MODULE_ABI = 3;
inline constexpr char PDF_OBJECTS_MODULE_NAME[] = "qh_pdf_objects_module";
inline constexpr char PDF_OBJECTS_MODULE_ENTRY[] = "qh_pdf_objects_module_api";
using PdfObjectsModuleEntry = const PdfObjectsModuleApi* (*)();
