/*
 * Reads the whole source PDF into memory, has the annotations added to those bytes and saves the
 * result under another path. Refused paths and failed opens, writes or commits throw WriteError,
 * and the target changes only at the final commit.
 */
#include "core/services/pdf/annotation_export.h"

#include "core/services/pdf/pdf_objects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace annotation_export {

namespace {

using annotation_writer::WriteError;

// The same file: one real path, or one file reached under two names.
bool same_file(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so two missing files must not
    // count as equal here.
    if (!ca.isEmpty() && ca == cb)
        return true;
    // Finds hard links, whose canonical paths differ. A target that does not exist yet is no
    // match, so it passes as a different file.
    std::error_code ec;
    const bool equivalent = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                        std::filesystem::path(QFile::encodeName(b).toStdString()), ec);
    return !ec && equivalent;
}

} // namespace

QString default_output_path(const QString& source_path)
{
    const QFileInfo info(source_path);
    // completeBaseName() strips the last suffix only: "a.b.pdf" gives "a.b_annotated.pdf".
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral("_annotated.pdf"));
}

FileResult write_annotations(const QString& source_path, const QString& output_path,
                             const annotation_writer::PageSpecs& specs)
{
    if (output_path.isEmpty())
        throw WriteError("no output file was given");
    if (same_file(source_path, output_path))
        throw WriteError("the output would replace the source PDF: choose another file");
    QFile source(source_path);
    if (!source.open(QIODevice::ReadOnly))
        throw WriteError("the source PDF could not be read");
    const QByteArray bytes = source.readAll();
    source.close();
    const annotation_writer::WriteResult result = pdf_objects::write_annotations(bytes, specs);
    QSaveFile out(output_path);
    // With the fallback off, open() fails where no temporary file can be created, instead of
    // writing straight into the target.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        throw WriteError("the output folder cannot be written");
    if (out.write(result.pdf) != result.pdf.size()) {
        out.cancelWriting();
        throw WriteError("the output file could not be written");
    }
    if (!out.commit())
        throw WriteError("the output file could not be written");
    return FileResult{result.written, result.unshown_chars};
}

} // namespace annotation_export
