/*
 * Makes real PDF, PNG, MP4 and filler files for the tests, creating the parent folders first. Each
 * function returns the path it was given whether or not the write worked, so a test that depends
 * on the content checks the file itself.
 */
#include "intake_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace intake_test_files {

QString write_pdf(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    painter.drawText(200, 200, text);
    painter.end();
    return path;
}

QString write_png(const QString& path, int seed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(32, 24, QImage::Format_RGB32);
    // The seed picks the hue: 1 gives 47, and 8 gives 376 % 360 = 16. Seeds less than 360 apart
    // give different hues, as 47 and 360 share no factor.
    image.fill(QColor::fromHsv((seed * 47) % 360, 200, 200));
    image.save(path, "PNG");
    return path;
}

QString write_mp4(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-pix_fmt",
                  "yuv420p", path});
    ffmpeg.waitForFinished(60000);
    return path;
}

QString write_large(const QString& path, qint64 size, int seed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    QByteArray block(1 << 20, static_cast<char>(seed));
    for (qint64 done = 0; done < size; done += block.size()) {
        block[0] = static_cast<char>(done >> 20); // no two blocks alike
        // The last write is cut to what remains: for 1.5 MiB the loop writes 1 MiB, then 512 KiB.
        f.write(block.constData(), qMin<qint64>(block.size(), size - done));
    }
    return path;
}

} // namespace intake_test_files
