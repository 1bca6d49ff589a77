#pragma once

// A videographer's load file for the deposition journeys: the .svi text
// (video segments and one offset per transcript line) zipped into an .sbf.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace load_file {

// One transcript line's offset, in seconds with one decimal as the files have it.
inline QByteArray line(int page, int line_number, double seconds)
{
    return QStringLiteral("<line page=\"%1\" line=\"%2\" offset=\"%3\"/>")
        .arg(page)
        .arg(line_number)
        .arg(seconds, 0, 'f', 1)
        .toUtf8();
}

// Zips `svi` as `entry` into the .sbf at `path`; false when anything of it is not written.
inline bool write_sbf(const QString& path, const QByteArray& svi, const QString& entry = QStringLiteral("depo.svi"))
{
    QByteArray zipped;
    QBuffer buffer(&zipped);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry)))
        return false;
    const bool written = file.write(svi) == svi.size();
    file.close();
    zip.close();
    QFile sbf(path);
    return written && sbf.open(QIODevice::WriteOnly) && sbf.write(zipped) == zipped.size();
}

} // namespace load_file
