/*
 * Checks the step that turns a path into a picture, for image files and single PDF pages alike.
 * The tests write their own files into a temporary folder, hand the paths to a media manager that
 * shares the stack's file loader, and judge the returned pixmap by its size and by its pixels. A
 * null pixmap is how this step refuses, so bad input is told from good by that alone.
 */
#include "import_rig.h"
#include "image_compare.h"

#include "core/services/import/import_media_manager.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/pdf_stack.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace import_files;

namespace {

class ImportMediaManagerTest : public ::testing::Test
{
protected:
    QString file(const QString& name) const { return dir.filePath(name); }

    // Members are built top to bottom and destroyed in reverse. `media` holds a pointer to the
    // loader of `pdfs`, so `pdfs` has to stand above it.
    QTemporaryDir dir;
    PdfStack pdfs;
    ImportMediaManager media{&pdfs.loader()};
};

TEST_F(ImportMediaManagerTest, PicturesComeAtTheirOwnSizeAndPdfPagesAt300Dpi)
{
    const QString png = write_png(file("photo.png"), 320, 200);
    EXPECT_EQ(media.import_from_path(png).size(), QSize(320, 200));

    const QString pdf = write_pdf(file("two.pdf"));
    // The suffix counts pages from 1 and the separate argument from 0, and the argument wins:
    // "#page=2" with 0 gives the first page. A suffix that is zero, past the end or no number
    // gives nothing, not page 1.
    const struct
    {
        QString path;
        std::optional<int> page;
        bool renders;
        int dark_row; // the row of the page's black block at 300 dpi
    } cases[] = {
        {pdf, std::nullopt, true, 72 + 36},
        {pdf + "#page=2", std::nullopt, true, 172 + 36},
        {pdf + "#page=2", 0, true, 72 + 36},
        {pdf + "#page=1", std::nullopt, true, 72 + 36},
        {pdf + "#page=0", std::nullopt, false, 0},
        {pdf + "#page=3", std::nullopt, false, 0},
        {pdf + "#page=two", std::nullopt, false, 0},
        {pdf, 7, false, 0},
        {pdf, -1, false, 0},
    };
    for (const auto& c : cases) {
        const QPixmap pixmap = media.import_from_path(c.path, c.page);
        ASSERT_EQ(!pixmap.isNull(), c.renders) << c.path.toStdString();
        if (!c.renders)
            continue;
        EXPECT_EQ(pixmap.size(), QSize(2550, 3300)) << c.path.toStdString();
        const QImage img = pixmap.toImage();
        // Points become pixels by 300 / 72: row 108 is read at 450 and row 208 at 866.
        EXPECT_LT(qGray(img.pixel(600, c.dark_row * 300 / 72)), 60) << c.path.toStdString();
    }
    EXPECT_TRUE(media.file_loader()->get_current_document() == nullptr) << "import never makes a document current";
}

TEST_F(ImportMediaManagerTest, NothingForFilesThatAreNotPictures)
{
    // A header claiming more pixels than the limit is refused before decoding.
    const QString huge = write_png(file("huge.png"), SelectableImageItem::MAX_SIDE + 1, 1);
    // 10000 × 4001 is 40,010,000 pixels, yet at one bit each they take about 5 MB.
    QImage mono(10000, 4001, QImage::Format_Mono); // small in memory, over the pixel limit
    mono.fill(0);
    const QString many = file("many.png");
    ASSERT_TRUE(mono.save(many, "PNG"));
    for (const QString& path : {QString(), file("gone.png"), write_file(file("bad.png"), "\x89PNG broken"),
                                write_file(file("voice.mp3"), "ID3"), write_file(file("notes"), "plain"), huge, many,
                                write_file(file("bad.pdf"), "%PDF-1.4 nothing")})
        EXPECT_TRUE(media.import_from_path(path).isNull()) << path.toStdString();
    EXPECT_FALSE(media.import_from_path(write_png(file("edge.png"), SelectableImageItem::MAX_SIDE, 2)).isNull());
}

// A phone photo stored sideways shows upright on the slide (the import's
// picture), and the file loader's picture is the same, whatever the format
// carries the tag.
TEST_F(ImportMediaManagerTest, TurnedPhotosComeUprightAsImageMagickShowsThem)
{
    const struct
    {
        const char* name;
        int orientation;
    } cases[] = {{"phone.jpg", 6}, {"phone.jpg", 3}, {"scan.tif", 8},
                 {"shot.png", 6},  {"shot.png", 5},  {"web.webp", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " orientation " + std::to_string(c.orientation));
        // The number goes in front of the name, so "3phone.jpg" does not overwrite "6phone.jpg".
        const QString path = write_oriented_picture(file(QString::number(c.orientation) + c.name), c.orientation);
        ASSERT_FALSE(path.isEmpty());
        const QImage want = auto_oriented(path, c.orientation);
        // Orientations 5 to 8 swap the sides, so a picture stored as 48 × 32 is wanted as 32 × 48.
        ASSERT_EQ(want.size(), c.orientation >= 5 ? QSize(32, 48) : QSize(48, 32));
        const int tolerance = path.endsWith(".jpg") ? 24 : 2;
        EXPECT_LE(largest_channel_difference(media.import_from_path(path).toImage(), want), tolerance)
            << "the slide's picture";
        EXPECT_LE(largest_channel_difference(media.file_loader()->load_image(path, false).toImage(), want), tolerance)
            << "the file loader's picture";
    }
}

} // namespace
