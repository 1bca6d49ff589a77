#pragma once

#include "core/engines/pdf/annotation_writer.h"

#include <QString>

// The file side of writing annotations into a copy of a PDF: the source is
// read and never written; the copy is written to a temporary file beside the
// target and renamed onto it, so a failure leaves no partial output.
namespace annotation_export {

struct FileResult
{
    int written = 0;
    int unshown_chars = 0;
};

// Throws annotation_writer::WriteError with an English message: the output
// is the source (also through links or another name for the same file), the
// source cannot be read, the folder cannot be written, or the writer fails.
FileResult write_annotations(const QString& source_path, const QString& output_path,
                             const annotation_writer::PageSpecs& specs);
// "<base>_annotated.pdf" in the source's folder.
QString default_output_path(const QString& source_path);

} // namespace annotation_export
