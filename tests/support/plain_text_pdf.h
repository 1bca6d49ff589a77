#pragma once

// A PDF written byte by byte with the standard Helvetica font: every reader
// (the program's, pdftotext) sees the same words at the same places, which
// a painted PDF's per-glyph runs do not guarantee.

#include "pdf_objects.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace plain_text_pdf {

// Letter pages; each line is drawn at x = 72, from y = 100 (from the top)
// down in steps of 20 points, in 12 pt Helvetica.
inline QString write(const QString& path, const QList<QStringList>& pages)
{
    QList<QByteArray> objects;
    const int n = int(pages.size());
    // 1 catalog, 2 pages, 3 font, then per page: page object, content stream.
    QByteArray kids;
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int i = 0; i < n; ++i) {
        QByteArray stream = "BT /F1 12 Tf\n";
        int line = 0;
        for (const QString& text : pages[i]) {
            QByteArray escaped = text.toLatin1();
            escaped.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
            stream += "1 0 0 1 72 " + QByteArray::number(792 - 100 - 20 * line) + " Tm (" + escaped + ") Tj\n";
            ++line;
        }
        stream += "ET\n";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " +
                QByteArray::number(5 + 2 * i) + " 0 R >>";
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream";
    }
    const QByteArray out = pdf_objects::file_of(objects);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(out);
    return path;
}

// `count` pages of four lines: "Page N, line M: the witness was sworn in."
inline QString write_depositions(const QString& path, int count)
{
    QList<QStringList> pages;
    for (int i = 0; i < count; ++i) {
        QStringList lines;
        for (int line = 0; line < 4; ++line)
            lines << QStringLiteral("Page %1, line %2: the witness was sworn in.").arg(i + 1).arg(line + 1);
        pages << lines;
    }
    return write(path, pages);
}

} // namespace plain_text_pdf
