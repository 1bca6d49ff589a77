#pragma once

// Files the tests write for real: PDFs through QPdfWriter, pictures as PNG.

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

namespace test_files {

inline const QSizeF LETTER_PT(612, 792);

// Pages of the given sizes in points, each with a black block placed lower on
// each page and its page number.
QString write_pdf(const QString& path, const QList<QSizeF>& pages = {LETTER_PT, LETTER_PT});
// `count` Letter pages.
QString write_letter_pdf(const QString& path, int count);
QString write_png(const QString& path, int width, int height, const QColor& colour = Qt::darkGreen);

} // namespace test_files
