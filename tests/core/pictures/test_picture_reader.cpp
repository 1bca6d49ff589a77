// Pictures with an EXIF orientation come out of the decoder the way up their
// camera meant, in every format that carries one, as ImageMagick's
// -auto-orient turns them. The fixtures are made by ImageMagick and exiftool,
// so the decoder is checked against tools it shares no code with.
#include "core/pictures/picture_reader.h"

#include "image_compare.h"
#include "test_files.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

class PictureOrientation : public ::testing::TestWithParam<std::tuple<const char*, int>>
{
};

TEST_P(PictureOrientation, DecodesAsAutoOrientShowsIt)
{
    const QString ext = QString::fromLatin1(std::get<0>(GetParam()));
    const int orientation = std::get<1>(GetParam());
    QTemporaryDir dir;
    const QString tagged = test_files::write_oriented_picture(dir.filePath(QStringLiteral("photo.") + ext),
                                                              orientation);
    ASSERT_FALSE(tagged.isEmpty()) << "ImageMagick and exiftool made the picture";
    const QImage want = test_files::auto_oriented(tagged, orientation);
    ASSERT_FALSE(want.isNull());
    ASSERT_EQ(want.size(), orientation >= 5 ? QSize(32, 48) : QSize(48, 32)) << "the reference turned";

    const picture_reader::Picture got = picture_reader::read(tagged);
    ASSERT_TRUE(got.ok()) << got.error.toStdString();
    EXPECT_EQ(got.image.size(), want.size());
    // JPEG is lossy: its two decoders may differ by a few levels.
    const int tolerance = ext == QLatin1String("jpg") ? 24 : 2;
    EXPECT_LE(largest_channel_difference(got.image, want), tolerance);
    EXPECT_EQ(picture_reader::shown_size(tagged), want.size()) << "the header alone gives the upright size";
}

INSTANTIATE_TEST_SUITE_P(EveryOrientationInEveryTaggedFormat, PictureOrientation,
                         ::testing::Combine(::testing::Values("jpg", "tif", "png", "webp"), ::testing::Range(1, 9)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_orientation" +
                                 std::to_string(std::get<1>(info.param));
                         });

TEST(PictureReader, RefusesWhatItMustNotDecodeAndSaysWhy)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QString svg = write(QStringLiteral("drawing.svg"),
                              "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
                              "height='10'/></svg>");
    QImage wide(picture_reader::MAX_SIDE + 1, 1, QImage::Format_Mono);
    wide.fill(0);
    const QString huge = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(huge));
    const struct
    {
        QString path;
        picture_reader::Failure failure;
    } cases[] = {
        {dir.filePath(QStringLiteral("gone.png")), picture_reader::Failure::Missing},
        {svg, picture_reader::Failure::Drawing},
        {huge, picture_reader::Failure::TooLarge},
        {write(QStringLiteral("broken.png"), "\x89PNG not really"), picture_reader::Failure::Unreadable},
        {write(QStringLiteral("evidence.nosuchformat"), "plain words"), picture_reader::Failure::NoReader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const picture_reader::Picture got = picture_reader::read(c.path);
        EXPECT_EQ(got.failure, c.failure);
        EXPECT_TRUE(got.image.isNull());
    }
}

TEST(PictureReader, MissingReadersAreTheAcceptedFormatsNoReaderTakes)
{
    const QStringList accepted{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".tif"),
                               QStringLiteral(".tiff"), QStringLiteral(".webp")};
    const struct
    {
        QList<QByteArray> readers;
        QStringList missing;
    } cases[] = {
        {{"png", "jpg", "tif", "tiff", "webp"}, {}},
        {{"png", "jpg", "tif", "tiff"}, {QStringLiteral(".webp")}},
        {{"png", "jpg", "webp"}, {QStringLiteral(".tif"), QStringLiteral(".tiff")}},
        {{}, accepted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture_reader::missing_readers(accepted, c.readers), c.missing);
}

// A WebP whose header says "no alpha" while its alpha chunk holds one (the
// flag cleared, as a careless tool leaves it): shown as libwebp decodes it,
// transparent where ImageMagick, which decodes with libwebp, finds it so.
TEST(PictureReader, AWebPsAlphaShowsWhateverItsHeaderFlagSays)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.webp"));
    QProcess magick;
    magick.start(QStringLiteral("convert"),
                 {"-size", "40x30", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 19,29", made});
    ASSERT_TRUE(magick.waitForFinished(60000) && magick.exitCode() == 0);
    QByteArray bytes = test_files::read_all(made);
    ASSERT_EQ(bytes.mid(12, 4), QByteArray("VP8X"));
    ASSERT_TRUE(bytes[20] & 0x10) << "the fixture's header flags its alpha";
    bytes[20] = char(bytes[20] & ~0x10);
    const QString unflagged = test_files::write_bytes(dir.filePath(QStringLiteral("unflagged.webp")), bytes);
    const QString png = dir.filePath(QStringLiteral("libwebp.png"));
    magick.start(QStringLiteral("convert"), {unflagged, png});
    ASSERT_TRUE(magick.waitForFinished(60000) && magick.exitCode() == 0);
    const QImage want = QImage(png).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(qAlpha(want.pixel(30, 15)), 0) << "libwebp decodes the alpha";

    for (const QString& file : {made, unflagged}) {
        const picture_reader::Picture got = picture_reader::read(file);
        ASSERT_TRUE(got.ok()) << file.toStdString();
        const QImage image = got.image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), want.size());
        EXPECT_EQ(qAlpha(image.pixel(30, 15)), 0) << file.toStdString() << ": transparent, not black";
        EXPECT_EQ(image.pixel(5, 5), want.pixel(5, 5)) << file.toStdString();
        // Pasted bytes decode the same way.
        const picture_reader::Picture pasted = picture_reader::read_bytes(test_files::read_all(file));
        ASSERT_TRUE(pasted.ok());
        EXPECT_EQ(qAlpha(pasted.image.convertToFormat(QImage::Format_ARGB32).pixel(30, 15)), 0) << file.toStdString();
    }
}

} // namespace
