// A scrub drops the orientation tag with the rest, so a picture stored
// sideways is written standing first: after the scrub it shows as it did,
// to a reader that never saw the tag (ImageMagick here).
#include "core/services/file_tools/scrub_service.h"

#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives standard output alone, trimmed of white space, so the caller can compare it with an exact
// value or with an empty string.
QString tool_output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The file's picture as ImageMagick shows it.
QImage shown_by_imagemagick(const QString& path)
{
    // The upright copy goes to a new name such as shot.png.shown.png, which leaves the scrubbed
    // file untouched. If no copy was written, the returned image is null and its size cannot match
    // a real picture.
    const QString out = path + QStringLiteral(".shown.png");
    tool_output(QStringLiteral("convert"), {path, QStringLiteral("-auto-orient"), out});
    return QImage(out);
}

} // namespace

TEST(ScrubOrientation, APictureStoredSidewaysShowsTheSameWayUpAfterItsTagIsGone)
{
    // Orientations 5, 6 and 8 swap width and height, while 3 is a half turn that keeps them. Each
    // case also uses another file format.
    const struct
    {
        const char* name;
        int orientation;
    } cases[] = {{"shot.png", 6}, {"web.webp", 8}, {"scan.tif", 3}, {"phone.jpg", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString name = QString::fromLatin1(c.name);
        // Two equal pictures are written: the reference stays unscrubbed and yields the expected
        // view, the other one is scrubbed.
        const QString reference = test_files::write_oriented_picture(dir.filePath(QStringLiteral("ref-") + name),
                                                                     c.orientation);
        const QString path = test_files::write_oriented_picture(dir.filePath(name), c.orientation);
        ASSERT_FALSE(path.isEmpty());
        const QImage want = test_files::auto_oriented(reference, c.orientation);
        ASSERT_FALSE(want.isNull());

        ScrubService service;
        const QList<ScrubResult> results = service.scrub_files({path}, false, false, true);
        ASSERT_EQ(results.size(), 1);
        ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
        // With -s3 exiftool prints the bare value, so a tag that is absent gives empty output.
        EXPECT_EQ(tool_output(QStringLiteral("exiftool"),
                              {QStringLiteral("-s3"), QStringLiteral("-Orientation"), path}),
                  QString())
            << "the tag is gone";
        const QImage shown = shown_by_imagemagick(path);
        EXPECT_EQ(shown.size(), want.size()) << "stands as it showed";
        // The points below are computed from the expected size and could lie outside a picture of
        // another size, so this case stops here and the next one runs.
        if (shown.size() != want.size())
            continue;
        // One point near each corner tells turns and mirrorings apart. For a width of 40, x is 4
        // or 36. Red is only compared against 150, so the small colour shifts of lossy formats do
        // not matter.
        for (const QPointF at : {QPointF(0.1, 0.1), QPointF(0.9, 0.1), QPointF(0.1, 0.9), QPointF(0.9, 0.9)}) {
            const QPoint p(int(at.x() * want.width()), int(at.y() * want.height()));
            EXPECT_EQ(qRed(shown.pixel(p)) > 150, qRed(want.pixel(p)) > 150) << at.x() << "," << at.y();
        }
    }
}
