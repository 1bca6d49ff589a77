// Our page renders against poppler's pdftoppm on the same file, and a real
// multi-page PDF from the system's documentation when one is installed.
#include "core/runtime/resolution.h"
#include "core/services/pdf/pdf_document.h"

#include "pdf_test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <iostream>

namespace {

// Mean absolute difference per RGB channel (0..255) over the common area.
double mean_difference(const QImage& a, const QImage& b)
{
    // Both images are brought to 32 bits per pixel, so that a scan line can be read as an array of
    // QRgb whatever format the image came in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(x.width(), y.width());
    const int h = std::min(x.height(), y.height());
    double total = 0;
    for (int row = 0; row < h; ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < w; ++col) {
            total += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    // Three channels per pixel go into the total. An image whose pixels all differ by 30 in red
    // alone gives 30 / 3 = 10. Both images need at least one pixel, since an empty area would
    // divide zero by zero.
    return total / (3.0 * w * h);
}

// With -singlefile pdftoppm adds no page number to the name, so the result is exactly the prefix
// plus .png. A null image stands for failure, and the caller has to check for it.
QImage poppler_page_one(const QString& pdf, const QString& out_dir)
{
    const QString prefix = out_dir + "/poppler";
    QProcess run;
    run.start("pdftoppm",
              {"-r", QString::number(resolution::RENDER_DPI), "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
               prefix});
    // A program that never started or ran past two minutes makes waitForFinished false, and the
    // exit code is then not asked for.
    if (!run.waitForFinished(120000) || run.exitCode() != 0)
        return {};
    return QImage(prefix + ".png");
}

// A multi-page PDF shipped with Debian packages' documentation.
QString system_pdf()
{
    // The first file that exists is taken; with neither installed the empty string tells the
    // caller to skip.
    for (const char* candidate :
         {"/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf", "/usr/share/doc/libtasn1-doc/libtasn1.pdf"}) {
        if (QFile::exists(candidate))
            return candidate;
    }
    return {};
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the tests call it as their last step.
void compare_page_one(const QString& file, const QString& work, double limit)
{
    auto doc = open_pdf(file);
    ASSERT_TRUE(doc);
    // The document counts its pages from 0 and pdftoppm from 1, so page 0 here and -f 1 there are
    // the same page.
    const QImage ours = doc->render_page_qimage(0, resolution::RENDER_DPI);
    const QImage theirs = poppler_page_one(file, work);
    ASSERT_FALSE(theirs.isNull()) << "pdftoppm failed";
    // Sizes agree to the pixel that each rounds differently.
    EXPECT_LE(std::abs(ours.width() - theirs.width()), 1);
    EXPECT_LE(std::abs(ours.height() - theirs.height()), 1);
    const double diff = mean_difference(ours, theirs);
    std::cout << "mean pixel difference vs pdftoppm (" << QFileInfo(file).fileName().toStdString() << ", page 1, "
              << resolution::RENDER_DPI << " dpi): " << diff << " / 255\n";
    ::testing::Test::RecordProperty("mean_pixel_difference", std::to_string(diff));
    EXPECT_LT(diff, limit);
    // And it is a real picture, not a blank page on both sides.
    QImage blank(ours.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Black on one percent of a white page already gives 2.55, so 0.5 asks for very little ink.
    EXPECT_GT(mean_difference(ours, blank), 0.5);
}

class RenderCompare : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test's body from running, so neither test has to look for the
    // program itself.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(RenderCompare, GeneratedPageMatchesPoppler)
{
    const QString file = pdf_test_files::write_busy_page(m_dir.filePath("busy.pdf"));
    compare_page_one(file, m_dir.path(), 4.0);
}

TEST_F(RenderCompare, SystemDocumentationPdfRendersEveryPage)
{
    const QString source = system_pdf();
    if (source.isEmpty())
        GTEST_SKIP() << "no PDF from package documentation installed";
    // Work on a copy in the test's fixture folder, never on the system file.
    const QString fixtures = m_dir.filePath("fixtures");
    QDir().mkpath(fixtures);
    const QString copy = fixtures + "/" + QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, copy));

    auto doc = open_pdf(copy);
    ASSERT_TRUE(doc);
    // With a single page the loop below would check nothing beyond what the comparison of page one
    // does.
    ASSERT_GT(doc->page_count(), 1);
    for (int page = 0; page < doc->page_count(); ++page) {
        const QSizeF pt = doc->page_point_size(page);
        const QImage image = doc->render_page_qimage(page, resolution::RENDER_DPI);
        ASSERT_FALSE(image.isNull()) << page;
        // Two pixels to the point, so a page 612 points wide is 1224 pixels. nearbyint rounds
        // halves to the even number by default: 595.25 points give 1190.5 and so 1190.
        EXPECT_EQ(image.width(), int(std::nearbyint(pt.width() * 2))) << page;
        EXPECT_EQ(image.height(), int(std::nearbyint(pt.height() * 2))) << page;
    }
    // The limit is wider than the 4.0 of the generated page.
    compare_page_one(copy, m_dir.path(), 6.0);
}
