/*
 * Builds PDFs and pictures on disk or in memory, and reads them back, for tests that need real
 * input. The PDF writers paint in points through QPdfWriter, except the heavy one, which is
 * assembled from raw objects and saved by write_file. The oriented pictures come from external
 * programs run one after another, each blocking the caller, and a failed step ends the chain with
 * an empty result.
 */
#include "test_files.h"

#include "pdf_objects.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <algorithm>

namespace test_files {

QString write_pdf(const QString& path, const QList<QSizeF>& pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the coordinates below are plain page
    // points.
    writer.setResolution(72);
    // Size and margins are set before the painter starts, because starting it opens the first
    // page. The list must hold at least one size.
    writer.setPageSize(QPageSize(pages.first(), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new size applies from the next page on, so it has to be set before newPage().
            writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
            writer.newPage();
        }
        painter.fillRect(QRectF(72, 72 + i * 100, 144, 72), Qt::black);
        painter.drawText(QPointF(72, 500), QStringLiteral("Page %1").arg(i + 1));
    }
    // The painter is destroyed before the writer it paints on, which finishes the document: the
    // file is complete only once the function has returned.
    return path;
}

// `count` must be at least 1, since write_pdf takes its first page size from the list.
QString write_letter_pdf(const QString& path, int count) { return write_pdf(path, QList<QSizeF>(count, LETTER_PT)); }

QString write_heavy_pdf(const QString& path, qint64 bytes)
{
    const QByteArray square("0 0 1 rg 72 72 300 300 re f");
    // The filler alone reaches `bytes`, so the finished file is somewhat larger; a negative size
    // counts as 0.
    const QByteArray filler(std::max<qint64>(bytes, 0), 'q');
    // The references depend on the order of this list: catalog 1, page tree 2, page 3, its content
    // 4. Nothing refers to the fifth object, the filler, so drawing the page never needs it.
    const QByteArray pdf = pdf_objects::file_of({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(square.size()) + " >>\nstream\n" + square + "\nendstream",
        "<< /Length " + QByteArray::number(filler.size()) + " >>\nstream\n" + filler + "\nendstream",
    });
    return write_file(path, pdf);
}

QString write_text_pdf(const QString& path, int count)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(LETTER_PT, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        for (int line = 0; line < 4; ++line)
            painter.drawText(QPointF(72, 100 + line * 20),
                             QStringLiteral("Page %1, line %2: the witness was sworn in.").arg(i + 1).arg(line + 1));
    }
    return path;
}

QString write_scan_pdf(const QString& path, QList<QList<ScanWord>>& pages, QSizeF page_size)
{
    constexpr double dpi = 300.0;
    // Pixels per point, 300 / 72 = 4.17: a Letter page of 612 x 792 points becomes a picture of
    // 2550 x 3300 pixels.
    const double scale = dpi / 72.0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(page_size, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter pdf(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        QImage scan(qRound(page_size.width() * scale), qRound(page_size.height() * scale), QImage::Format_RGB32);
        scan.fill(Qt::white);
        QPainter paint(&scan);
        paint.setPen(Qt::black);
        // Taken by reference, because the measured box is written back into the caller's list.
        for (ScanWord& word : pages[i]) {
            QFont font(QStringLiteral("DejaVu Sans"));
            // Set in pixels so that the image's own resolution plays no part: 24 points give 100
            // pixels.
            font.setPixelSize(qRound(word.size_pt * scale));
            paint.setFont(font);
            const QPointF at = word.at * scale;
            paint.drawText(at, word.text);
            // The tight rectangle is relative to the start of the baseline, so it is moved to the
            // word's place and then divided back into points.
            const QRectF ink = QFontMetricsF(font).tightBoundingRect(word.text).translated(at);
            word.box = QRectF(ink.topLeft() / scale, ink.bottomRight() / scale);
        }
        paint.end();
        pdf.drawImage(QRectF(QPointF(0, 0), page_size), scan);
    }
    return path;
}

QString write_png(const QString& path, int width, int height, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

QByteArray flat_png(QSize size, const QColor& colour, QImage::Format format)
{
    QImage image(size, format);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The folder must already exist. An existing file is replaced, and a short write counts as
// failure.
QString write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QString write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The path is cleaned only on success: "a//b/../c" comes back as "a/c".
    return write_bytes(path, bytes).isEmpty() ? QString() : QDir::cleanPath(path);
}

// An empty result can also mean an empty file.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString identify_alpha(const QString& path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%A"), path});
    if (!identify.waitForFinished(20000))
        return {};
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

namespace {

bool tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that is missing, crashes, exits non-zero or runs past a minute gives false.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// When only the tagging fails, the result is empty but the untagged picture stays on disk.
QString write_oriented_picture(const QString& path, int orientation, QSize size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString ext = QFileInfo(path).suffix().toLower();
    // The rectangle's corners are inclusive, hence the - 1: at 48 x 32 it runs from 0,0 to 11,7, a
    // block of 12 x 8 pixels.
    QStringList args{QStringLiteral("-size"),
                     QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                     QStringLiteral("xc:#2040c0"),
                     QStringLiteral("-fill"),
                     QStringLiteral("#e01010"),
                     QStringLiteral("-draw"),
                     QStringLiteral("rectangle 0,0 %1,%2").arg(size.width() / 4 - 1).arg(size.height() / 4 - 1)};
    // Full quality and unreduced colour sampling keep the edge between red and blue sharp in a
    // JPEG.
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        args << QStringLiteral("-quality") << QStringLiteral("100") << QStringLiteral("-sampling-factor")
             << QStringLiteral("1x1");
    if (ext == QLatin1String("webp"))
        args << QStringLiteral("-define") << QStringLiteral("webp:lossless=true");
    args << path;
    if (!tool(QStringLiteral("convert"), args))
        return {};
    // With -n exiftool takes the orientation as its number rather than as a description.
    if (!tool(QStringLiteral("exiftool"),
              {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
               QStringLiteral("-Orientation=%1").arg(orientation), QStringLiteral("-n"), path}))
        return {};
    return path;
}

QImage auto_oriented(const QString& path, int orientation, QSize size)
{
    QString source = path;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("png") || ext == QLatin1String("webp")) {
        // The twin's last suffix is tif, so it gets neither the JPEG nor the WebP options. For the
        // other formats the picture at `path` must already exist, and `size` is not used.
        source = write_oriented_picture(path + QStringLiteral(".twin.tif"), orientation, size);
        if (source.isEmpty())
            return {};
    }
    const QString out = path + QStringLiteral(".upright.png");
    if (!tool(QStringLiteral("convert"), {source, QStringLiteral("-auto-orient"), out}))
        return {};
    // Orientations that turn by a quarter swap the sides: 48 x 32 tagged 6 comes back as 32 x 48.
    return QImage(out);
}

} // namespace test_files
