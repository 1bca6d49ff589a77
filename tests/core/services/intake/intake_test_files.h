#pragma once

#include "test_files.h"

#include <QByteArray>
#include <QString>

// Real files for filing tests, written into a test's temporary folder.
namespace intake_test_files {

using test_files::read_all;
using test_files::write_file;

// A one-page PDF drawn with QPdfWriter.
QString write_pdf(const QString& path, const QString& text = QStringLiteral("Exhibit"));
QString write_png(const QString& path, int seed = 1);
// A one-second clip made by ffmpeg.
QString write_mp4(const QString& path);
// A file of `size` bytes whose content differs per `seed` and lies in real blocks.
QString write_large(const QString& path, qint64 size, int seed = 1);

} // namespace intake_test_files
