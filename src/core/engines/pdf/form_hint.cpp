/*
 * Searches a PDF's raw bytes for form names, mapping the file into memory and reading it whole
 * only when mapping fails.
 */
#include "core/engines/pdf/form_hint.h"

#include <QFile>

namespace form_hint {

Forms in_bytes(QByteArrayView bytes)
{
    // The plain names are tested first, so a file that also has object streams still counts as
    // Named.
    if (bytes.contains(QByteArrayView("/AcroForm")) || bytes.contains(QByteArrayView("/Widget")))
        return Forms::Named;
    if (bytes.contains(QByteArrayView("/ObjStm")))
        return Forms::Hidden;
    return Forms::None;
}

Forms in_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return Forms::None;
    if (const uchar* mapped = file.map(0, file.size()))
        return in_bytes(QByteArrayView(mapped, file.size()));
    return in_bytes(file.readAll());
}

} // namespace form_hint
