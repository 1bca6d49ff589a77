/*
 * Drives file imports from end to end against a case in a temporary directory, then looks at what
 * they left behind: slides, canvas objects, stored rows, copies in the case's folders, exhibit
 * records and notices. A typical test writes a source under "desk", outside the case, calls the
 * import, lets the event loop run, and then reads the results. Small helpers build files that
 * merely claim a size, or have command-line tools make real pictures. The closing tests need no
 * case: they call the static rules, the reader check and the size limits directly, around a log
 * sink and a decoder limit that belong to the whole process.
 */
#include "import_rig.h"

#include "core/diagnostics/logger.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/modes/stage_mode.h"
#include "core/runtime/app_context.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/services/import/picture_check.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/pdf/page_render_service.h"
#include "core/selection/selection_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/object_store.h"
#include "core/undo/undo_manager.h"
#include "file_size_limit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

using namespace import_files;

namespace {

// Bitwise CRC-32 as PNG chunks carry it. For each bit shifted out, `0u - (c & 1u)` is all ones
// when that bit was set and zero otherwise, so the polynomial is applied without a branch. The
// start value and the final complement belong to the standard; the four bytes "IEND" alone give
// 0xAE426082.
quint32 crc32(const QByteArray& bytes)
{
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG whose header claims the given size: readers learn the size from it.
QByteArray png_header(quint32 width, quint32 height)
{
    // PNG stores integers high byte first: 9000 becomes 00 00 23 28.
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    // The length counts the data alone, while the checksum covers the type and the data. With a
    // wrong sum a reader may turn the file down as damaged before its size comes into question.
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
    };
    // Lengths are given with the literals because the bytes contain zeros, at which a plain C
    // string would end. The header data has to come to 13 bytes: 4 + 4 + 5.
    const QByteArray ihdr = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    const QByteArray idat("\x78\x9c\x03\x00\x00\x00\x00\x01", 8); // an empty zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", {});
}

// A baseline TIFF header of one strip that states its size; no pixels.
QByteArray tiff_header(quint16 width, quint16 height)
{
    // A little-endian file whose directory starts right behind these 8 bytes. The directory takes
    // 2 + 8 × 12 + 4 = 102 bytes, so it ends at 110 and the 256 zeros after it reach to 366; the
    // strip offset 200 therefore points inside the file.
    QByteArray out("II*\0\x08\0\0\0", 8);
    const auto le16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto le32 = [&](quint32 v) {
        le16(quint16(v & 0xffff));
        le16(quint16(v >> 16));
    };
    // A row is tag, field type and value, and the rows stand in rising tag order as TIFF demands.
    const quint16 entries[][3] = {{256, 3, width}, {257, 3, height}, {258, 3, 8},      {259, 3, 1},
                                  {262, 3, 1},     {273, 4, 200},    {278, 3, height}, {279, 4, 1}};
    le16(quint16(std::size(entries)));
    for (const auto& e : entries) {
        le16(e[0]);
        le16(e[1]);
        le32(1);
        // The value field is four bytes wide for either type. Low byte first, a 16-bit value fills
        // the first two of them, so 16385 comes out as 01 40 00 00 and one writer serves both
        // types.
        le32(e[2]);
    }
    // Zero as the offset of a next directory ends the list: the file has one page.
    le32(0);
    out.append(QByteArray(256, '\0'));
    return out;
}

// A picture made by ImageMagick; empty when it fails.
QString magick(const QString& path, const QStringList& args)
{
    // The tool does not make missing folders, so the parent is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess p;
    p.start(QStringLiteral("convert"), args + QStringList{path});
    // The exit code is read only when the process ended within 60 seconds. A tool that is not
    // installed also comes out here as an empty path, which callers can assert on.
    return p.waitForFinished(60000) && p.exitCode() == 0 ? path : QString();
}

// A picture of one frame made by ffmpeg from a lavfi source (ImageMagick's
// policy refuses sides over 16 000 pixels); empty when it fails.
QString ffmpeg_picture(const QString& path, const QString& source)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess p;
    // The colour sources used here have no end of their own, so `-frames:v 1` stops after one
    // picture; `-y` keeps ffmpeg from asking before it replaces a file.
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v", "1", path});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? path : QString();
}

// QFile::copy makes no folders, so the target's folder must exist. In the refusal table it does:
// the braces are evaluated in order, and ffmpeg_picture has made "desk" some rows earlier.
QString copy_fixture(const QString& name, const QString& to)
{
    QFile::copy(QStringLiteral(QH_IMPORT_FIXTURES "/") + name, to);
    return to;
}

// A test gets a new directory and a new rig, so the slide count starts at 1 and no copies or
// exhibits are there yet; the exact counts in the tests rely on that.
class ImportServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rig = std::make_unique<ImportRig>(dir.path());
    }
    // The rig goes before the directory does, as the case it holds open lives there.
    void TearDown() override { rig.reset(); }

    QString desk(const QString& name) const { return dir.filePath("desk/" + name); }
    // Lets posted events run between an import and the checks on it. The second pass is for work
    // that handlers in the first one posted.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QStringList exhibit_paths() const
    {
        QStringList out;
        // Stored paths are brought to forward slashes so that the expected texts can be written
        // one way. The order is the store's own, and the tests compare it too.
        for (const QVariant& row : rig->db->exhibits().get_case_exhibits())
            out << QDir::fromNativeSeparators(row.toMap().value("relative_path").toString());
        return out;
    }
    // Three things must be let go on success and refusal alike: the matrix batch, the block on
    // selection signals and the audit freeze. The freeze is a count, so one that was not undone
    // shows as 1. A selection manager left blocked would tell its listeners nothing.
    void expect_registry_closed() const
    {
        MatrixSlideObjects& m = (*context().matrix);
        EXPECT_FALSE(m.is_batch_updating());
        EXPECT_FALSE((*context().selection_manager).signalsBlocked());
        EXPECT_EQ(m.audit_freeze_count(), 0);
    }

    QTemporaryDir dir;
    std::unique_ptr<ImportRig> rig;
};

TEST_F(ImportServiceTest, DoubleClickedPdfShowsItsFirstPageOnAFreshSlideWithDurableIdsAndAnExhibit)
{
    const QString pdf = write_pdf(desk("Exhibit 12.pdf"));
    const QString first_slide = rig->current_slide();
    ASSERT_EQ(rig->slide_count(), 1);

    // Taken after the rig is up and compared as a difference, so earlier renders do not matter. A
    // difference of 2 would mean that the page was drawn once to try the file and again for the
    // canvas.
    const int renders_before = rig->pdf_stack.renders().render_count();
    rig->import->handle_file_import(pdf);
    settle();
    EXPECT_EQ(rig->pdf_stack.renders().render_count() - renders_before, 1) << "the trial render is the page's render";

    ASSERT_EQ(rig->slide_count(), 2);
    const QString slide = rig->current_slide();
    EXPECT_NE(slide, first_slide);
    const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(rig->objects().size(), 1);
    SelectablePDFItem* page = pages.first();
    EXPECT_FALSE(page->is_dormant());
    EXPECT_EQ(page->pdf_page_num(), 0);
    EXPECT_EQ(page->bounding_rect(), QRectF(0, 0, 612, 792));
    // Ids are matched by form, a prefix and 12 lower-case hex digits, as their values are not
    // known here. The document load test compares the values between pages.
    EXPECT_TRUE(QRegularExpression("^pdf_book_[0-9a-f]{12}$").match(page->pdf_book_id()).hasMatch());
    EXPECT_TRUE(QRegularExpression("^pdf_page_[0-9a-f]{12}$").match(page->pdf_page_id()).hasMatch());
    // Page 1 was drawn: its block is black, where page 2's would be is white.
    const QImage img = page->original_image();
    // The item's picture has two pixels to a point, so point row 108 is pixel row 216 and point
    // row 208 is pixel row 416.
    EXPECT_LT(qGray(img.pixel(200, (72 + 36) * 2)), 60);
    EXPECT_GT(qGray(img.pixel(200, (172 + 36) * 2)), 200);

    // Stored on the new slide, column and section alike; the object refers
    // to the file where it lies, the case holds its copy and an exhibit row.
    const QVariantMap row = rig->row(page->object_id());
    EXPECT_EQ(row.value("object_type").toString(), "PDF");
    EXPECT_EQ(row.value("slide_id").toString(), slide);
    const QVariantMap meta = rig->metadata(page->object_id());
    EXPECT_EQ(meta.value("slide_id").toString(), slide);
    // A file outside the case is stored by its absolute path; one inside is stored relative to the
    // case, as "Scrap/loose.pdf" in the next test.
    EXPECT_EQ(meta.value("identity").toMap().value("file_path").toString(), QFileInfo(pdf).absoluteFilePath());
    EXPECT_EQ(meta.value("identity").toMap().value("pdf_page_id").toString(), page->pdf_page_id());
    EXPECT_EQ(read_all(rig->in_case("Exhibits/Exhibit 12.pdf")), read_all(pdf));
    EXPECT_EQ(exhibit_paths(), QStringList{"Exhibits/Exhibit 12.pdf"});
    const auto exhibit = rig->db->exhibits().get_exhibit_for_path("Exhibits/Exhibit 12.pdf");
    ASSERT_TRUE(exhibit.has_value());
    // The exhibit counts the file's pages, two here, although a single page was placed.
    EXPECT_EQ(exhibit->value("page_count").toInt(), 2);

    // Selected, the registry batch and the audit closed, then the content view.
    EXPECT_TRUE((*context().matrix).is_selected(page->object_id()));
    EXPECT_EQ((*context().selection_manager).get_selected_items().value(0), page);
    expect_registry_closed();
    EXPECT_EQ(rig->stage_modes->current_mode(), StageMode::PageViewer);
    EXPECT_TRUE(rig->notices().contains("\"Exhibit 12.pdf\" added to canvas")) << rig->notices().toStdString();
}

TEST_F(ImportServiceTest, CopiesIntoExhibitsNeverOverwriteAndAreMadeOnce)
{
    const QString pdf = write_pdf(desk("report.pdf"));
    // Same file name, different page size: the contents differ, so this file cannot share the
    // first one's copy and needs a name of its own.
    const QString other = write_pdf(desk("other/report.pdf"), {QSizeF(612, 1008)});
    rig->import->handle_file_import(pdf);
    rig->import->handle_file_import(pdf);
    rig->import->handle_file_import(other);
    settle();

    // One fresh slide per file, in the order the files came.
    ASSERT_EQ(rig->slide_count(), 4);
    QStringList placed;
    // Slide 0 is the one the case began with and stays unused, so the three imports are looked for
    // on slides 1 to 3.
    for (int i = 1; i < 4; ++i) {
        const QVariantList stored = rig->db->objects().get_slide_objects(rig->manager->slides().at(i)->id);
        ASSERT_EQ(stored.size(), 1) << i;
        const QString id = stored.first().toMap().value("object_id").toString();
        placed << rig->metadata(id).value("identity").toMap().value("file_path").toString();
    }
    EXPECT_EQ(placed,
              (QStringList{QFileInfo(pdf).absoluteFilePath(), QFileInfo(pdf).absoluteFilePath(),
                           QFileInfo(other).absoluteFilePath()}));
    // Three imports leave two files: the second finds its own copy already there, the third finds
    // the name taken by other contents and moves on to "_1".
    EXPECT_EQ(rig->bucket("Exhibits"), (QStringList{"report.pdf", "report_1.pdf"}));
    EXPECT_EQ(read_all(rig->in_case("Exhibits/report.pdf")), read_all(pdf)) << "the first copy is untouched";
    EXPECT_EQ(read_all(rig->in_case("Exhibits/report_1.pdf")), read_all(other));
    EXPECT_EQ(exhibit_paths(), (QStringList{"Exhibits/report.pdf", "Exhibits/report_1.pdf"}));

    // A PDF kept elsewhere in the case is filed into Exhibits too, while the
    // object keeps referring to it where it lies.
    const QString scrap = write_pdf(rig->in_case("Scrap/loose.pdf"), {QSizeF(612, 792)});
    rig->import->handle_file_import(scrap);
    settle();
    EXPECT_TRUE(QFileInfo::exists(rig->in_case("Exhibits/loose.pdf")));
    // `objects_of` covers the current slide: four imports have been made, yet one page is found.
    // That is why the loop above read the earlier slides from the store.
    const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(rig->metadata(pages.first()->object_id()).value("identity").toMap().value("file_path").toString(),
              "Scrap/loose.pdf");
}

TEST_F(ImportServiceTest, FutureAutoCopyPlacesTheCaseCopy)
{
    // The policy is a project setting and has to be on before the import, because the page is then
    // placed from the case's copy and not from the linked file.
    rig->db->set_project_meta("future_autocopy", "1");
    const QString pdf = write_pdf(desk("linked.pdf"));
    rig->import->handle_file_import(pdf);
    settle();

    const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first()->file_path(), rig->in_case("Exhibits/linked.pdf"));
    EXPECT_EQ(rig->metadata(pages.first()->object_id()).value("identity").toMap().value("file_path").toString(),
              "Exhibits/linked.pdf");
    EXPECT_EQ(rig->bucket("Exhibits"), QStringList{"linked.pdf"}) << "the exhibit import found the copy in place";
    EXPECT_EQ(exhibit_paths(), QStringList{"Exhibits/linked.pdf"});
    EXPECT_TRUE(QFileInfo::exists(pdf)) << "the linked file stays where it was";

    // The policy's answer for files that need no copy.
    EXPECT_EQ(rig->import->apply_future_autocopy(rig->in_case("Exhibits/linked.pdf")),
              rig->in_case("Exhibits/linked.pdf"));
    // With nothing to copy, the path comes back as it was given, so a caller can go on with the
    // result in either case.
    EXPECT_EQ(rig->import->apply_future_autocopy(QString()), QString());
    rig->db->set_project_meta("future_autocopy", "true");
    const QString other = write_pdf(desk("second.pdf"));
    EXPECT_EQ(rig->import->apply_future_autocopy(other), other) << "only \"1\" switches the policy on";
}

// A double-clicked document the case's disk cannot take. A linking case
// places its page from where it lies and says, as its last notice, that the
// case has no copy and why; a case that copies linked files in places
// nothing rather than refer outside itself. Neither keeps a part or a row.
TEST_F(ImportServiceTest, ADocumentTheCaseCannotCopyIsReportedWithItsReason)
{
    // The reason is taken from the system's own error table, so the expected notice does not
    // depend on one fixed wording. EFBIG is what a write past the file size limit reports.
    const QString too_large = QString::fromStdString(std::generic_category().message(EFBIG));
    const struct
    {
        const char* what;
        const char* future_autocopy;
        int pages;
        QString notice;
    } cases[] = {
        {"linking case", "0", 1,
         QStringLiteral("Error: big.pdf could not be copied into the case (%1). The slide shows it from where it lies, "
                        "outside the case folder.")
             .arg(too_large)},
        {"copying case", "1", 0,
         QStringLiteral("Error: big.pdf could not be copied into the case (%1). Nothing was placed.").arg(too_large)},
    };
    constexpr qint64 ROOM = 4 << 20;
    // Asked for at twice the limit, 8 MiB against 4 MiB, so that a copy cannot reach its end.
    const QString pdf = test_files::write_heavy_pdf(desk("big.pdf"), 2 * ROOM);
    ASSERT_FALSE(pdf.isEmpty());
    QDir().mkpath(rig->in_case("Exhibits"));
    // The probe looks at the file system under this folder, so the folder is made first. Where
    // room cannot be reserved the test is skipped and does not fail.
    if (!FileSizeLimit::can_reserve_in(rig->in_case("Exhibits")))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    for (const auto& c : cases) {
        rig->db->set_project_meta("future_autocopy", c.future_autocopy);
        // Counted anew for each case: the linking case leaves its page on the slide, and the
        // copying case must find that same page and no more.
        const int before = int(rig->objects_of<SelectablePDFItem>().size());
        {
            // The inner braces keep the limit to the import and its events; it has gone before the
            // checks and before the next case writes its setting.
            const FileSizeLimit limit(ROOM);
            ASSERT_TRUE(limit.is_set());
            rig->import->handle_file_import(pdf);
            settle();
        }
        // The newest notice stands first, so the first line is the last thing the user was told.
        EXPECT_EQ(rig->notices().section(QLatin1Char('\n'), 0, 0).toStdString(), c.notice.toStdString()) << c.what;
        const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
        EXPECT_EQ(int(pages.size()) - before, c.pages) << c.what;
        if (c.pages > 0) {
            EXPECT_EQ(pages.last()->file_path(), QFileInfo(pdf).absoluteFilePath()) << c.what;
        }
        // Hidden files are listed as well, because a part left under a dot name would otherwise go
        // unseen.
        EXPECT_EQ(QDir(rig->in_case("Exhibits")).entryList(QDir::Files | QDir::Hidden), QStringList())
            << c.what << ": no part and no copy";
        EXPECT_EQ(exhibit_paths(), QStringList()) << c.what;
        expect_registry_closed();
    }
}

TEST_F(ImportServiceTest, PicturesLandOnFreshSlidesFromOneScrapCopy)
{
    const QString wide = write_png(desk("wide.png"), 3000, 1000);
    rig->import->handle_file_import(wide);
    settle();
    ASSERT_EQ(rig->slide_count(), 2);
    QList<SelectableImageItem*> images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 1);
    SelectableImageItem* image = images.first();
    // The tighter side decides and a tenth is left free: 1920 / 3000 is 0.64, 1080 / 1000 is 1.08,
    // and 0.64 × 0.9 is 0.576.
    EXPECT_NEAR(image->scale(), 0.576, 1e-9);
    EXPECT_EQ(image->element_name(), "Image: wide.png");
    EXPECT_EQ(image->container()->properties.value("info").toString(), "Source: wide.png");
    EXPECT_EQ(image->file_path(), rig->in_case("Scrap/wide.png"));
    EXPECT_FALSE(image->is_video());
    // Fitting changes the item's scale alone; the pixmap keeps all its pixels.
    EXPECT_EQ(image->pixmap().size(), QSize(3000, 1000));
    const QVariantMap row = rig->row(image->object_id());
    EXPECT_EQ(row.value("object_type").toString(), "Image");
    EXPECT_EQ(row.value("slide_id").toString(), rig->current_slide());
    const QVariantMap meta = rig->metadata(image->object_id());
    EXPECT_EQ(meta.value("source").toMap().value("file_path").toString(), "Scrap/wide.png");
    EXPECT_EQ(meta.value("identity").toMap().value("element_name").toString(), "Image: wide.png");
    EXPECT_TRUE((*context().matrix).is_selected(image->object_id()));
    expect_registry_closed();
    EXPECT_TRUE(rig->notices().contains("\"wide.png\" added to canvas"));

    // The same outside picture again: one Scrap copy for both objects. A
    // canvas-sized picture keeps scale 1; a picture inside the case stays.
    rig->import->handle_file_import(wide);
    // Made inside the case, so no Scrap copy is due; the bucket check below would show one as
    // "full.png".
    const QString full = write_png(rig->in_case("Images/full.png"), 1920, 1080);
    rig->import->handle_file_import(full);
    settle();
    EXPECT_EQ(rig->slide_count(), 4);
    images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first()->scale(), 1.0);
    EXPECT_EQ(images.first()->file_path(), QFileInfo(full).absoluteFilePath());
    EXPECT_EQ(rig->bucket("Scrap"), QStringList{"wide.png"});

    // The stored type does not follow the file name.
    rig->import->handle_file_import(write_png(desk("video transcript.pdf.png"), 20, 20));
    settle();
    images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(rig->row(images.first()->object_id()).value("object_type").toString(), "Image");
    EXPECT_EQ(images.first()->element_name(), "Image: video transcript.pdf.png");

    // A different picture of the same name takes the next free name.
    const QString clash = write_png(desk("again/wide.png"), 40, 40, Qt::red);
    EXPECT_EQ(rig->import->auto_copy_to_scrap(clash), rig->in_case("Scrap/wide_1.png"));
    EXPECT_EQ(rig->bucket("Scrap"), (QStringList{"video transcript.pdf.png", "wide.png", "wide_1.png"}));
}

// A scanned bundle saved as one TIFF of several pages shows its first page
// and says so; a TIFF of one page is placed as any picture.
TEST_F(ImportServiceTest, AMultiPageTiffSaysOnlyItsFirstPageIsShown)
{
    // Two `xc:` canvases after one size go into the TIFF as two pages, red first; the colour in
    // the middle of the item then tells which page was shown.
    const QString bundle = magick(desk("scan.tif"), {"-size", "40x30", "xc:red", "xc:blue"});
    ASSERT_FALSE(bundle.isEmpty());
    // Checked before the import, so that a file saved with one page fails here and not later as a
    // missing notice.
    ASSERT_EQ(QImageReader(bundle).imageCount(), 2) << "the fixture holds two pages";
    rig->import->handle_file_import(bundle);
    settle();
    QList<SelectableImageItem*> images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first()->pixmap().toImage().pixelColor(20, 15), QColor(Qt::red)) << "the first page";
    // The page count has the snackbar's last word; the "added" sentence is still in the list of
    // notices, so the user is told both.
    EXPECT_EQ(rig->snackbar->current_text(), "scan.tif holds 2 pages: only the first is shown");
    EXPECT_TRUE(rig->notices().contains("\"scan.tif\" added to canvas"));

    // Pages of other sizes, and files whose tags exiftool rewrote, say what
    // ImageMagick counts; one page says nothing more.
    const QString three = magick(
        desk("three.tif"), {"-size", "40x30", "xc:red", "-size", "80x60", "xc:blue", "-size", "20x20", "xc:green"});
    const QString single = magick(desk("single.tif"), {"-size", "40x30", "xc:green"});
    const QString tagged_three = desk("tagged three.tif");
    const QString tagged_single = desk("tagged single.tif");
    ASSERT_TRUE(QFile::copy(three, tagged_three) && QFile::copy(single, tagged_single));
    // exiftool rewrites the file to change its tags, and the page count must survive that.
    // `-overwrite_original` keeps it from leaving a backup beside the file.
    for (const QString& f : {tagged_three, tagged_single}) {
        QProcess exiftool;
        exiftool.start(QStringLiteral("exiftool"),
                       {"-q", "-overwrite_original", "-Artist=Bates", "-ImageDescription=Exhibit 12", f});
        ASSERT_TRUE(exiftool.waitForFinished(60000) && exiftool.exitCode() == 0) << f.toStdString();
    }
    // The snackbar text is compared whole, so for the single pages a match also rules out any word
    // about further pages.
    const struct
    {
        QString path;
        QString notice;
    } cases[] = {
        {three, "three.tif holds 3 pages: only the first is shown"},
        {tagged_three, "tagged three.tif holds 3 pages: only the first is shown"},
        {single, "\"single.tif\" added to canvas"},
        {tagged_single, "\"tagged single.tif\" added to canvas"},
    };
    for (const auto& c : cases) {
        rig->import->handle_file_import(c.path);
        settle();
        EXPECT_EQ(rig->snackbar->current_text(), c.notice);
    }
}

TEST_F(ImportServiceTest, PastedPicturesBecomePictureItems)
{
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    // The picture is encoded in memory and handed over as base64 text, since the metadata map
    // carries it as a string.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString source = write_png(desk("pasted.png"), 60, 30);
    // The geometry sets the item's rectangle and not its pixels: the rectangle becomes 120 × 60
    // while the pixmap stays 60 × 30.
    PastedObject pasted = CanvasObjectFactory::create_from_metadata(
        {{"type", "Image"},
         {"image_data", QString::fromLatin1(png.toBase64())},
         {"file_path", source},
         {"geometry", QVariantMap{{"w", 120}, {"h", 60}}}});
    // A borrowed pointer: `pasted` still holds the object, so `item` is good only while that
    // lives.
    auto* item = dynamic_cast<SelectableImageItem*>(pasted.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->pixmap().size(), QSize(60, 30));
    EXPECT_EQ(item->bounding_rect(), QRectF(0, 0, 120, 60));
    EXPECT_EQ(item->file_path(), source);
}

TEST_F(ImportServiceTest, RefusedFilesGiveTheirNoticeAndChangeNothing)
{
    // Put there before the imports, so that the name "depo.sbf" is taken when the sync load file
    // comes near the end.
    write_file(rig->in_case("Transcripts/depo.sbf"), "theirs");
    // The sizes try the limits one by one and together. 9000 × 5000 is 45 megapixels. 6325 × 6325
    // is 40,005,625 pixels and is told as 40.1, rounded up, so the text does not read as 40 over
    // 40. 20000 × 20000 breaks both limits, and the side is the one named. A name with no suffix
    // gives "?", and "#page=9" is left out of the notice.
    const struct
    {
        QString path;
        QString notice;
    } cases[] = {
        {write_file(desk("voice.mp3"), "ID3"), "Error: Unsupported file type: .mp3"},
        {write_file(desk("README"), "plain"), "Error: Unsupported file type: ?"},
        {write_file(desk("broken.png"), "\x89PNG not really"), "Error: The .png picture could not be read"},
        {desk("gone.png"), "Error: The .png picture could not be read"},
        // Each picture too large says the limit it is over.
        {write_file(desk("huge photo.png"), png_header(9000, 5000)),
         "Error: The .png picture is too large: 45 megapixels, over 40 megapixels"},
        {write_file(desk("just over.png"), png_header(6325, 6325)),
         "Error: The .png picture is too large: 40.1 megapixels, over 40 megapixels"},
        {ffmpeg_picture(desk("panorama.png"), "color=white:s=20000x100"),
         "Error: The .png picture is too large: 20000 \u00d7 100 pixels, a side over 16384 pixels"},
        {write_file(desk("tall scan.tif"), tiff_header(1200, 16385)),
         "Error: The .tif picture is too large: 1200 \u00d7 16385 pixels, a side over 16384 pixels"},
        {write_file(desk("both.png"), png_header(20000, 20000)),
         "Error: The .png picture is too large: 20000 \u00d7 20000 pixels, a side over 16384 pixels"},
        {copy_fixture("password_protected.pdf", desk("sealed.pdf")),
         "Error: sealed.pdf is password-protected: remove the password to place its pages"},
        {write_file(desk("gone.pdf"), "%PDF-1.4 damaged"), "Error: Failed to load PDF: gone.pdf"},
        {desk("missing.pdf"), "Error: Failed to load PDF: missing.pdf"},
        {write_pdf(desk("short.pdf")) + "#page=9", "Error: Failed to load PDF: short.pdf"},
        {write_file(desk("depo.cms"), "cms"), ".cms is part of a deposition, not a document."},
    };
    for (const auto& c : cases) {
        // A refused import may not leave a fresh slide behind. The count is held to 1 through the
        // whole table, so one leftover would fail the later rows too.
        const QString slide = rig->current_slide();
        rig->import->handle_file_import(c.path);
        settle();
        EXPECT_EQ(rig->slide_count(), 1) << c.path.toStdString();
        EXPECT_EQ(rig->current_slide(), slide);
        EXPECT_TRUE(rig->objects().isEmpty());
        // The sentence may stand in the snackbar or in the notices; in the notices it has to be
        // the newest.
        EXPECT_TRUE(rig->snackbar->current_text().contains(c.notice) || rig->notices().startsWith(c.notice))
            << c.path.toStdString() << " -> " << rig->notices().section('\n', 0, 0).toStdString();
        // All the sources lie in "desk", so that word in the notice would mean a folder was shown
        // with the file name.
        EXPECT_FALSE(rig->notices().section('\n', 0, 0).contains("desk")) << "no path in the notice";
        expect_registry_closed();
        EXPECT_EQ(rig->stage_modes->current_mode(), StageMode::Canvas);
    }
    // Looked at once after the loop, as no row may leave a copy or an exhibit. The sync load file
    // that follows is the first one to be filed.
    EXPECT_TRUE(rig->bucket("Exhibits").isEmpty());
    EXPECT_TRUE(rig->bucket("Scrap").isEmpty());
    EXPECT_TRUE(rig->db->exhibits().get_case_exhibits().isEmpty());

    // A sync load file is filed, never placed; the other file of its name stays.
    rig->import->handle_file_import(write_file(desk("depo.sbf"), "ours"));
    settle();
    EXPECT_EQ(rig->slide_count(), 1);
    EXPECT_TRUE(rig->notices().startsWith("Success: Added to the case. Link a transcript to use its sync."))
        << rig->notices().toStdString();
    EXPECT_EQ(rig->bucket("Transcripts"), (QStringList{"depo.sbf", "depo_1.sbf"}));
    EXPECT_EQ(read_all(rig->in_case("Transcripts/depo.sbf")), "theirs");

    // A video waits for the video engine: nothing happens yet.
    rig->import->handle_file_import(write_file(desk("depo.mp4"), "video"));
    settle();
    EXPECT_EQ(rig->slide_count(), 1);
    EXPECT_TRUE(rig->bucket("Videos").isEmpty());
}

TEST_F(ImportServiceTest, SyncLoadFileWithoutACaseGetsTheDepositionSentence)
{
    // Pending work is flushed while the project is still open, and then the project is closed. The
    // import service stays up and has to cope with having no case.
    rig->service->flush_before_close();
    rig->db->close_project();
    // The suffix is in capitals, and the sentence still has to name it as ".sbf".
    const QString sbf = write_file(desk("DEPO.SBF"), "x");
    // False means that nothing was filed. The import then falls back on the sentence for parts of
    // a deposition, which a ".cms" gets even while a case is open.
    EXPECT_FALSE(rig->import->file_sidecar(sbf));
    rig->import->handle_file_import(sbf);
    EXPECT_TRUE(rig->notices().startsWith(".sbf is part of a deposition, not a document. Import the deposition "
                                          "folder \u2014 its transcript, video and this file together \u2014 to "
                                          "get page:line sync."))
        << rig->notices().toStdString();
    EXPECT_TRUE(QDir(rig->in_case("Transcripts")).isEmpty());
}

TEST_F(ImportServiceTest, LoadDocumentPlacesOnePageOnTheCurrentSlideAndFocusesIt)
{
    // The second page is 1008 points high against 792, so the two can be told apart by the scale
    // they need as well as by number and id.
    const QString pdf = write_pdf(desk("tall.pdf"), {QSizeF(612, 792), QSizeF(612, 1008)});
    const QString slide = rig->current_slide();

    // Focus is on unless the third argument is false; the later loads pass false, so that more
    // pages can be placed without a change of mode.
    SelectablePDFItem* letter = rig->import->load_document_from_path(pdf);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(rig->slide_count(), 1);
    EXPECT_EQ(rig->current_slide(), slide);
    EXPECT_EQ(letter->scale(), 1.0) << "a Letter page fits the default canvas";
    EXPECT_EQ(letter->pdf_page_num(), 0);
    EXPECT_EQ(rig->metadata(letter->object_id()).value("slide_id").toString(), slide);
    EXPECT_EQ(rig->modes->focused_item(), letter);
    EXPECT_EQ(rig->modes->current_mode(), ApplicationMode::Focus);
    EXPECT_EQ(rig->snackbar->progress_value(), 100);
    // The focused item is cleared before the mode goes back, so the loads that follow start from
    // Select with nothing focused.
    rig->modes->set_focus_item(nullptr);
    rig->modes->set_mode(ApplicationMode::Select);

    // The page from the "#page=" suffix, or the explicit number over it.
    SelectablePDFItem* tall = rig->import->load_document_from_path(pdf + "#page=2", std::nullopt, false);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->pdf_page_num(), 1);
    // The page is fitted to 918 of the canvas's 1080 rows, which is 85 percent: 1008 × (918 /
    // 1008) = 918. The Letter page's 792 is below that, so it kept scale 1.
    EXPECT_NEAR(tall->mapRectToScene(tall->bounding_rect()).height(), 918.0, 0.01);
    EXPECT_NEAR(tall->scale(), 918.0 / 1008.0, 1e-9);
    SelectablePDFItem* first = rig->import->load_document_from_path(pdf + "#page=2", 0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pdf_page_num(), 0);
    // The book id follows the file and the page id follows the page in it: pages 1 and 2 share a
    // book, and page 1 loaded twice has the same page id on two objects.
    EXPECT_EQ(first->pdf_book_id(), tall->pdf_book_id());
    EXPECT_NE(first->pdf_page_id(), tall->pdf_page_id());
    EXPECT_EQ(first->pdf_page_id(), letter->pdf_page_id());
    EXPECT_EQ(rig->objects().size(), 3);
    EXPECT_TRUE(rig->db->exhibits().get_case_exhibits().isEmpty()) << "a document load records no exhibit";

    // A page that is not there: nothing placed, the error after the import notice.
    EXPECT_EQ(rig->import->load_document_from_path(pdf, 5, false), nullptr);
    EXPECT_TRUE(rig->notices().startsWith("Error: Failed to load PDF: tall.pdf")) << rig->notices().toStdString();
    // Still three: a failed load adds nothing and takes nothing away.
    EXPECT_EQ(rig->objects().size(), 3);
    EXPECT_EQ(rig->import->load_document_from_path(QString()), nullptr);
    expect_registry_closed();
}

TEST_F(ImportServiceTest, ReopenedCaseRebuildsThePageAndThePicture)
{
    // A tall page: fitted by scale, which must come back too.
    const QString pdf = write_pdf(desk("exhibit.pdf"), {QSizeF(612, 1008)});
    rig->import->handle_file_import(pdf);
    settle();
    const QString pdf_slide = rig->current_slide();
    // `value(0)` gives null for an empty list, where `first()` would not be allowed; the next line
    // then stops the test.
    SelectablePDFItem* page = rig->objects_of<SelectablePDFItem>().value(0);
    ASSERT_NE(page, nullptr);
    // Plain values are copied out, because reopening the case rebuilds the items and the old
    // pointers must not be used after it.
    const QString page_object = page->object_id();
    const QString book = page->pdf_book_id();
    const QString page_id = page->pdf_page_id();
    const QPointF page_pos = page->pos();

    rig->import->handle_file_import(write_png(desk("photo.png"), 2400, 1350));
    settle();
    SelectableImageItem* image = rig->objects_of<SelectableImageItem>().value(0);
    ASSERT_NE(image, nullptr);
    const QString image_slide = rig->current_slide();
    const QString image_object = image->object_id();
    // 2400 × 1350 needs 0.8 on both sides, so the fitted scale is 0.8 × 0.9 = 0.72.
    const double image_scale = image->scale();
    const QPointF image_pos = image->pos();

    rig->reopen_case();
    // The starting slide and one for each of the two imports.
    ASSERT_EQ(rig->slide_count(), 3);

    // Objects are read from the current slide, so the slide has to be switched first. The switch
    // is a request: settle lets it happen, and the assertion on the current slide stops the test
    // if it did not.
    rig->service->request_slide_switch(SlideId(pdf_slide));
    settle();
    ASSERT_EQ(rig->current_slide(), pdf_slide);
    const QList<SelectablePDFItem*> pages = rig->objects_of<SelectablePDFItem>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first()->object_id(), page_object);
    EXPECT_EQ(pages.first()->pdf_book_id(), book);
    EXPECT_EQ(pages.first()->pdf_page_id(), page_id);
    EXPECT_EQ(pages.first()->pdf_page_num(), 0);
    EXPECT_FALSE(pages.first()->is_dormant());
    EXPECT_EQ(pages.first()->pos(), page_pos);
    EXPECT_NEAR(pages.first()->scale(), 918.0 / 1008.0, 1e-9);

    rig->service->request_slide_switch(SlideId(image_slide));
    settle();
    ASSERT_EQ(rig->current_slide(), image_slide);
    const QList<SelectableImageItem*> images = rig->objects_of<SelectableImageItem>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first()->object_id(), image_object);
    // The row holds the copy's path relative to the case; after reopening, the item has the full
    // path into the case again.
    EXPECT_EQ(images.first()->file_path(), rig->in_case("Scrap/photo.png"));
    EXPECT_EQ(images.first()->pixmap().size(), QSize(2400, 1350));
    EXPECT_EQ(images.first()->element_name(), "Image: photo.png");
    EXPECT_NEAR(images.first()->scale(), image_scale, 1e-9);
    EXPECT_EQ(images.first()->pos(), image_pos);
}

TEST_F(ImportServiceTest, TranscriptsGoThroughTheirPlacerAfterTheRefusalCheck)
{
    // Without a placer a transcript is left alone.
    rig->import->handle_file_import(write_file(desk("depo.txt"), "1 Q. Hello"));
    settle();
    // With no placer set, not even a fresh slide is made.
    EXPECT_EQ(rig->slide_count(), 1);

    QStringList placed;
    // The current set is taken, one member changed and the whole handed back, so the other
    // collaborators stay as the rig gave them.
    ImportService::Collaborators c = rig->import->collaborators();
    // `placed` is captured by reference and the service is given the function, so no transcript
    // may be imported through it once this body has ended. The import asks for a canvas object of
    // no particular kind, so a 10 × 10 picture will do.
    c.place_transcript = [&](const QString& path) -> CanvasObjectItem* {
        placed << path;
        return rig->canvas->add_to_canvas(make_canvas_item<SelectableImageItem>(QPixmap(10, 10)));
    };
    rig->import->initialize(c);

    // ".csv" is on the drop list but is refused for its format. The refusal comes after the fresh
    // slide and before the placer, which is why a slide is added, stays empty, and `placed` has no
    // entry.
    const QString csv = write_file(desk("lines.csv"), "page,line,text\n");
    rig->import->handle_file_import(csv);
    settle();
    EXPECT_EQ(rig->slide_count(), 2) << "the fresh slide stays empty";
    EXPECT_TRUE(rig->objects().isEmpty());
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_TRUE(rig->notices().startsWith("Error: Support for this format is not built yet."))
        << rig->notices().toStdString();

    // Written at the top of the test, where it was left alone; with a placer set the same file now
    // gets a slide.
    const QString txt = desk("depo.txt");
    rig->import->handle_file_import(txt);
    settle();
    EXPECT_EQ(rig->slide_count(), 3);
    EXPECT_EQ(placed, QStringList{txt});
    EXPECT_TRUE(rig->notices().startsWith("\"depo.txt\" added to canvas"));
}

TEST(ImportServiceRules, TranscriptRefusalsAndPictureFits)
{
    EXPECT_EQ(ImportService::TRANSCRIPT_DROP_EXTS(),
              (QStringList{".txt", ".rtf", ".ptf", ".ptx", ".trn", ".xmptf", ".srt", ".vtt", ".csv"}));
    // No value means no objection. That includes suffixes that are not on the list at all, so an
    // empty answer does not promise that the file can be read.
    EXPECT_FALSE(ImportService::transcript_refusal("a.txt"));
    EXPECT_FALSE(ImportService::transcript_refusal("a.PTF"));
    EXPECT_FALSE(ImportService::transcript_refusal("noext"));
    EXPECT_FALSE(ImportService::transcript_refusal("a.docx")) << "no reader lists it";
    EXPECT_TRUE(ImportService::transcript_refusal("a.ptx").value_or("").contains("encrypted"));
    EXPECT_EQ(ImportService::transcript_refusal("a.srt").value_or(""), "Support for this format is not built yet.");

    const QSizeF canvas(1920, 1080);
    EXPECT_NEAR(ImportService::fit_scale({3000, 1000}, canvas).value_or(0), 0.576, 1e-12);
    // Here the height decides: 1080 / 2160 is 0.5 where the width would allow 1.92, and 0.5 × 0.9
    // is 0.45.
    EXPECT_NEAR(ImportService::fit_scale({1000, 2160}, canvas).value_or(0), 0.45, 1e-12);
    // No value means that there is nothing to scale. A picture that just fills the canvas loses no
    // margin, and an empty size gets no factor.
    EXPECT_FALSE(ImportService::fit_scale({1920, 1080}, canvas));
    EXPECT_FALSE(ImportService::fit_scale({0, 0}, canvas));
}

} // namespace

namespace {
// The log sink is handed over as the address of a plain function, which can capture nothing, so
// the lines are kept at file level.
QStringList logged_lines;
void keep_line(const QByteArray& line) { logged_lines << QString::fromUtf8(line); }
} // namespace

// Every picture format the catalogue accepts has a reader here; one left
// out of the readers is named at start-up, each in its own log line.
TEST(PictureReaders, TheStartUpCheckNamesAnAcceptedFormatNoReaderTakes)
{
    // Qt lists formats without a dot, as "tif"; the check answers with suffixes, as ".tif".
    const QList<QByteArray> installed = QImageReader::supportedImageFormats();
    EXPECT_EQ(picture_check::report_missing_readers(installed), QStringList{})
        << "TIFF, WebP and the rest read on this machine";
    const struct
    {
        QList<QByteArray> left_out;
        QStringList missing;
    } cases[] = {
        {{"webp"}, {".webp"}},
        {{"tif", "tiff"}, {".tif", ".tiff"}},
        {{"jpeg", "jpg"}, {".jpg", ".jpeg"}},
    };
    for (const auto& c : cases) {
        // Each case begins again from the full list, so formats left out by the one before are
        // back.
        QList<QByteArray> readers = installed;
        for (const QByteArray& gone : c.left_out)
            readers.removeAll(gone);
        logged_lines.clear();
        // The sink is shared by the whole process, so it is in place for this one call and taken
        // off before the assertions.
        set_log_sink_for_tests(&keep_line);
        const QStringList missing = picture_check::report_missing_readers(readers);
        set_log_sink_for_tests(nullptr);
        // Compared in order: the last case leaves out "jpeg" and then "jpg" but expects ".jpg"
        // first, so the answer does not follow the order of removal.
        EXPECT_EQ(missing, c.missing);
        // The words after the suffix matter: "no reader for .tif pictures" does not occur in the
        // line about ".tiff", so the two are counted apart.
        for (const QString& ext : c.missing)
            EXPECT_EQ(logged_lines.filter("no reader for " + ext + " pictures is installed").size(), 1)
                << ext.toStdString() << " in " << logged_lines.join('|').toStdString();
    }
}

// Qt's own decoder bound (128 MB) refused photos of about 33 MP and more,
// under the program's 40 MP cap; start-up raises it to fit the cap.
TEST(PictureLimits, PhotosUpToTheCapDecode)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.png");
    {
        // At 4 bytes a pixel this is 140,000,000 bytes, over the 134,217,728 of a 128 MB bound.
        // The braces free the image before the decoder asks for as much again.
        QImage image(7000, 5000, QImage::Format_ARGB32); // 35 MP
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(photo, "PNG", 100));
    }
    // The limit belongs to the whole process, so the old value is kept and put back at the end for
    // the tests that follow.
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(128);
    EXPECT_TRUE(QImageReader(photo).read().isNull()) << "Qt's default bound refuses it";
    picture_check::apply_allocation_limit();
    // The limit is in megabytes, and `<< 20` turns it into bytes. Eight bytes a pixel allow for
    // four channels of 16 bits: 40 million pixels need 320,000,000 bytes, so 306 is the least that
    // will do.
    EXPECT_GE(qint64(QImageReader::allocationLimit()) << 20, CanvasObjectFactory::MAX_IMAGE_PIXELS * 8);
    EXPECT_FALSE(QImageReader(photo).read().isNull());
    EXPECT_EQ(picture_check::problem_of(photo), picture_check::Problem::None);
    QImageReader::setAllocationLimit(before);
}

// Real pictures made by ffmpeg and ImageMagick at the limits: a side of
// 16384 and exactly 40 megapixels (also at 16 bits a channel) are taken and
// decode; one pixel more is refused, naming the limit it is over.
TEST(PictureLimits, PicturesAtTheLimitsAreTakenAndOneMoreIsRefused)
{
    QTemporaryDir dir;
    const int before = QImageReader::allocationLimit();
    // Raised first, so that a refusal in the table comes from the program's own limits and not
    // from Qt's.
    picture_check::apply_allocation_limit();
    // The long TIFF has 16384 × 2441 = 39,993,344 pixels; one more row would make 40,009,728 and
    // pass the cap. 8000 × 5000 is 40,000,000 and is taken, so the limit itself is allowed, while
    // 8000 × 5001 is over it by 8,000.
    const struct
    {
        QString path;
        picture_check::Problem problem;
        // Filled for refusals alone. `{}` is an invalid QSize of -1 × -1, so for accepted pictures
        // the comparison shows that no size was reported.
        QSize size;
    } cases[] = {
        {ffmpeg_picture(dir.filePath("side.png"), "color=white:s=16384x64"), picture_check::Problem::None, {}},
        {ffmpeg_picture(dir.filePath("side over.png"), "color=white:s=64x16386"),
         picture_check::Problem::SideTooLong,
         {64, 16386}},
        {ffmpeg_picture(dir.filePath("long and wide.tif"), "color=white:s=16384x2441"),
         picture_check::Problem::None,
         {}},
        {magick(dir.filePath("forty.jpg"), {"-size", "8000x5000", "xc:gray"}), picture_check::Problem::None, {}},
        {magick(dir.filePath("forty deep.png"), {"-size", "8000x5000", "-depth", "16", "xc:rgba(10,20,30,0.5)"}),
         picture_check::Problem::None,
         {}},
        {magick(dir.filePath("forty and a row.jpg"), {"-size", "8000x5001", "xc:gray"}),
         picture_check::Problem::TooManyPixels,
         {8000, 5001}},
        {magick(dir.filePath("forty and a row.webp"), {"-size", "8000x5001", "xc:gray"}),
         picture_check::Problem::TooManyPixels,
         {8000, 5001}},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.path.isEmpty()) << "the fixture is made";
        const picture_check::Finding found = picture_check::examine(c.path);
        EXPECT_EQ(found.problem, c.problem) << c.path.toStdString();
        EXPECT_EQ(found.size, c.size) << c.path.toStdString();
    }
    QImageReader::setAllocationLimit(before);
}
