/*
 * Looks for the header mark in the first 1029 bytes, so one starting at offset 1024 still fits
 * whole.
 */
#include "core/engines/pdf/pdf_header.h"

#include <QFile>

namespace pdf_header {

int offset_in(const QByteArray& head)
{
    const qsizetype at = head.left(HEAD_BYTES).indexOf(HEADER);
    return at < 0 || at > MAX_OFFSET ? -1 : int(at);
}

bool file_has_header(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && offset_in(file.read(HEAD_BYTES)) >= 0;
}

} // namespace pdf_header
