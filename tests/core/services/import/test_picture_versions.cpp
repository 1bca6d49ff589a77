/*
 * Checks how an edited copy of a picture gets its name and how it reaches the disk.
 * derivative_path proposes a path without creating anything, while write_derivative writes the
 * image and returns the path it used, or an empty string with a reason in the optional error
 * argument. The tests work in temporary folders and compare whole folder listings, hidden files
 * included, so a leftover of a failed or finished write shows up as an extra name.
 */
#include "core/services/import/picture_versions.h"
#include "file_size_limit.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // The alpha of 100 matters: JPEG cannot store it, so the later hasAlphaChannel check shows
    // that the derivative went out as a PNG with its transparency.
    image.fill(qRgba(10, 20, 30, 100));
    return image;
}

QStringList files_in(const QString& dir)
{
    // Without QDir::Hidden a leftover temporary file whose name starts with a dot would go unseen.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Names never double "_edited", carry a page's number, and step past any
// existing file, which stays byte for byte.
TEST(PictureVersions, DerivativesTakeAFreeNameAndReplaceNothing)
{
    QTemporaryDir dir;
    const QString native = dir.filePath("scan.jpg");
    ASSERT_TRUE(picture().save(native, "JPG"));
    const QString users = dir.filePath("scan_edited.png");
    {
        // The block closes the file, so its four bytes are on disk before the names are worked out
        // and the content is read back.
        QFile f(users);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    EXPECT_EQ(QFileInfo(picture_versions::derivative_path(native)).fileName(), QStringLiteral("scan_edited_2.png"));
    EXPECT_EQ(QFileInfo(picture_versions::derivative_path(dir.filePath("scan_edited.png"))).fileName(),
              QStringLiteral("scan_edited_2.png"))
        << "a native already named _edited is not doubled";
    // The page argument counts from zero, so 2 becomes "p3". The page is part of the name, so the
    // taken scan_edited.png does not clash and no number is added.
    EXPECT_EQ(QFileInfo(picture_versions::derivative_path(native, 2)).fileName(), QStringLiteral("scan_p3_edited.png"));

    // The first write finds scan_edited.png taken and uses _2; the second then finds that file as
    // well and uses _3.
    const QString first = picture_versions::write_derivative(native, picture());
    const QString second = picture_versions::write_derivative(native, picture());
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("scan_edited_2.png"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("scan_edited_3.png"));
    EXPECT_EQ(test_files::read_all(users), QByteArray("mine"));
    EXPECT_TRUE(QImage(first).hasAlphaChannel());
    EXPECT_EQ(QFileInfo(first).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "the derivative is the user's alone";
    EXPECT_EQ(files_in(dir.path()),
              (QStringList{"scan.jpg", "scan_edited.png", "scan_edited_2.png", "scan_edited_3.png"}))
        << "no temporary file is left";
}

// A native that is not a regular file, or a folder that cannot be written,
// gives no derivative and leaves no file.
TEST(PictureVersions, RefusedWritesLeaveNothing)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(
        picture_versions::write_derivative(dir.filePath("gone.png"), picture(), std::nullopt, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(picture_versions::write_derivative(dir.path(), picture()).isEmpty()) << "a folder is not a picture";

    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString native = locked + "/scan.png";
    ASSERT_TRUE(picture().save(native, "PNG"));
    // A folder without its write bit refuses new entries, while the execute bit still lets
    // scan.png be looked up and read.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root ignores the mode bits and would still be able to write here, so the case proves nothing
    // then. The bits go back before the skip, which leaves the test at once.
    if (QFileInfo(locked).isWritable()) {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    EXPECT_TRUE(picture_versions::write_derivative(native, picture()).isEmpty());
    // The write bit must return before the test ends, or QTemporaryDir could not delete scan.png
    // from the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(files_in(locked), QStringList{"scan.png"});
}

// A disk that fills part-way through the write (a file-size limit stands in
// for it, and holds for root too) gives no derivative and leaves no file.
TEST(PictureVersions, ADiskFullPartWayLeavesNothing)
{
    QTemporaryDir dir;
    const QString native = dir.filePath("scan.png");
    ASSERT_TRUE(picture().save(native, "PNG"));
    QImage noisy(512, 512, QImage::Format_ARGB32);
    quint32 seed = 7;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same noise on each
            // run. Noise compresses poorly: 512 x 512 pixels at three colour bytes are 786,432
            // bytes, twelve times the limit set below.
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, seed | 0xff000000u);
        }
    // Taken after the native is saved and before the limit applies, so that the comparison at the
    // end shows just what the failed write left.
    const QStringList before = files_in(dir.path());

    QString error;
    QString written;
    {
        const FileSizeLimit limit(64 * 1024); // the picture's PNG is about a megabyte
        ASSERT_TRUE(limit.is_set());
        written = picture_versions::write_derivative(native, noisy, std::nullopt, &error);
    }

    EXPECT_TRUE(written.isEmpty()) << "a short write is not a derivative";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(files_in(dir.path()), before) << "no partial or temporary file is left";
}
