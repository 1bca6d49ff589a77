#pragma once

// Pages turned and cropped by the tools a reader of the file would use:
// written byte by byte in standard Helvetica, turned with qpdf, measured
// with pdftotext -bbox (or, for a scan, the tesseract command) and drawn
// with pdftoppm, all on the crop box.

#include "pdf_objects.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace turned_pages {

struct Text
{
    QString text;
    QPointF baseline; // user space, points
    int size = 24;
};

// One page on a 612 x 792 media box, with a crop box (llx lly urx ury)
// when one is given.
inline QString write(const QString& path, const QList<Text>& texts, const QString& crop_box = {})
{
    QByteArray stream;
    for (const Text& t : texts)
        stream += "BT /F1 " + QByteArray::number(t.size) + " Tf " + QByteArray::number(t.baseline.x()) + ' ' +
            QByteArray::number(t.baseline.y()) + " Td (" + t.text.toLatin1() + ") Tj ET\n";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " +
            (crop_box.isEmpty() ? QByteArray() : "/CropBox [" + crop_box.toLatin1() + "] ") +
            "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    const QByteArray out = pdf_objects::file_of(objects);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        return {};
    return path;
}

// Standard output of a tool, empty when it fails.
inline QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The file with its first page turned clockwise by `degrees` (qpdf); the
// source itself when degrees is 0. Empty on failure.
inline QString turn(const QString& source, const QString& target, int degrees)
{
    if (degrees == 0)
        return source;
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--rotate=+%1:1").arg(degrees), source, target});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? target : QString();
}

struct Word
{
    QString text;
    QRectF box; // shown page points, top-left origin
};

// pdftotext's words of the first page as the page is shown (crop box, turned).
inline QList<Word> words(const QString& pdf)
{
    const QString xhtml = QString::fromUtf8(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-cropbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> out;
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5),
                    QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

inline QRectF box_of(const QList<Word>& list, const QString& text)
{
    for (const Word& w : list)
        if (w.text == text)
            return w.box;
    return {};
}

// The first page drawn by pdftoppm on its crop box at `dpi`.
inline QImage render(const QString& pdf, const QString& png_stem, int dpi = 72)
{
    if (run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-cropbox"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), pdf, png_stem})
            .isNull() &&
        !QFile::exists(png_stem + QStringLiteral(".png")))
        return {};
    return QImage(png_stem + QStringLiteral(".png"));
}

// The share of the pixels in `points` (shown page points) that `match` takes.
template <typename Match>
double share(const QImage& image, const QRectF& points, double dpi, Match match)
{
    const QRect px = QRectF(points.topLeft() * dpi / 72.0, points.bottomRight() * dpi / 72.0)
                         .toAlignedRect()
                         .intersected(image.rect());
    if (px.isEmpty())
        return 0.0;
    int hits = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            hits += match(image.pixelColor(x, y)) ? 1 : 0;
    return double(hits) / (px.width() * px.height());
}

// The words the tesseract command reads (confidence over 60) on pdftoppm's
// 300 dpi raster of the first page, boxes in shown page points; `options`
// go to the command (e.g. "--psm 1" to have it find the orientation).
inline QList<Word> recognised_words(const QString& pdf, const QString& png_stem, const QStringList& options = {})
{
    if (run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
             png_stem})
            .isNull() &&
        !QFile::exists(png_stem + QStringLiteral(".png")))
        return {};
    const QString tsv = QString::fromUtf8(
        run(QStringLiteral("tesseract"),
            QStringList{png_stem + QStringLiteral(".png"), QStringLiteral("-")} + options + QStringList{"tsv"}));
    QList<Word> out;
    const double k = 72.0 / 300.0;
    for (const QString& line : tsv.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 12 && f[0] == QLatin1String("5") && f[10].toDouble() > 60 && !f[11].trimmed().isEmpty())
            out.append({f[11].trimmed(),
                        QRectF(f[6].toDouble() * k, f[7].toDouble() * k, f[8].toDouble() * k, f[9].toDouble() * k)});
    }
    return out;
}

inline bool reddish(const QColor& c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }

} // namespace turned_pages
