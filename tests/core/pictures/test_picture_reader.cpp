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
// Lossy and lossless, made by ImageMagick and by ffmpeg, with a half
// transparent stretch: every pixel as ImageMagick reads it.
TEST(PictureReader, AWebPsAlphaShowsWhateverItsHeaderFlagSays)
{
    QTemporaryDir dir;
    const auto convert = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("convert"), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    const QString source = dir.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(convert({"-size", "40x30", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 19,29", "-fill",
                         "rgba(0,0,255,0.5)", "-draw", "rectangle 20,0 29,29", source}));
    const struct
    {
        const char* name;
        QStringList make; // the tool and its arguments, the output last
        int tolerance; // lossy: the same decoder, another colour conversion
    } cases[] = {
        {"lossy.webp", {"convert", source, "-quality", "90"}, 3},
        {"lossless.webp", {"convert", source, "-define", "webp:lossless=true"}, 0},
        {"ffmpeg lossless.webp", {"ffmpeg", "-v", "error", "-i", source, "-c:v", "libwebp", "-lossless", "1"}, 0},
        {"ffmpeg lossy.webp",
         {"ffmpeg", "-v", "error", "-i", source, "-c:v", "libwebp", "-pix_fmt", "yuva420p", "-quality", "90"},
         3},
    };
    for (const auto& c : cases) {
        const QString made = dir.filePath(QLatin1String(c.name));
        QProcess tool;
        tool.start(c.make.first(), c.make.mid(1) + QStringList{made});
        ASSERT_TRUE(tool.waitForFinished(60000) && tool.exitCode() == 0) << c.name;
        QByteArray bytes = test_files::read_all(made);
        // The flag sits in the extended header, or in a lone lossless
        // stream's own header (the bit after its 14-bit width and height).
        const qsizetype flag = bytes.mid(12, 4) == "VP8X" ? 20 : 24;
        ASSERT_TRUE(flag == 20 || bytes.mid(12, 4) == "VP8L") << c.name;
        ASSERT_TRUE(bytes[flag] & 0x10) << c.name << ": the fixture's header flags its alpha";
        bytes[flag] = char(bytes[flag] & ~0x10);
        const QString unflagged = test_files::write_bytes(
            dir.filePath(QStringLiteral("unflagged ") + QLatin1String(c.name)), bytes);
        // Each file as libwebp decodes it, through ImageMagick.
        const auto libwebp = [&](const QString& file) {
            const QString png = dir.filePath(QStringLiteral("libwebp.png"));
            return convert({file, png}) ? QImage(png).convertToFormat(QImage::Format_ARGB32) : QImage();
        };
        const QImage reference = libwebp(unflagged);
        // libwebp believes a lossless stream's own flag, not the extended header's.
        if (flag == 20) {
            ASSERT_EQ(qAlpha(reference.pixel(35, 15)), 0) << c.name << ": libwebp decodes the alpha";
            ASSERT_NEAR(qAlpha(reference.pixel(25, 15)), 128, 3) << c.name << ": and the half transparent stretch";
        }

        for (const QString& file : {made, unflagged}) {
            const QImage want = libwebp(file);
            const picture_reader::Picture got = picture_reader::read(file);
            ASSERT_TRUE(got.ok()) << file.toStdString();
            // Pasted bytes decode the same way.
            const picture_reader::Picture pasted = picture_reader::read_bytes(test_files::read_all(file));
            ASSERT_TRUE(pasted.ok()) << file.toStdString();
            for (const QImage& decoded : {got.image, pasted.image}) {
                const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
                ASSERT_EQ(image.size(), want.size());
                int worst = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb a = image.pixel(x, y);
                        const QRgb b = want.pixel(x, y);
                        worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)),
                                          qAlpha(b) ? std::abs(qRed(a) - qRed(b)) : 0,
                                          qAlpha(b) ? std::abs(qGreen(a) - qGreen(b)) : 0,
                                          qAlpha(b) ? std::abs(qBlue(a) - qBlue(b)) : 0});
                    }
                EXPECT_LE(worst, c.tolerance) << file.toStdString() << ": as libwebp decodes it";
            }
        }
    }
}

} // namespace
