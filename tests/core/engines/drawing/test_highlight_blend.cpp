/*
 * Checks how highlights are painted and where they go. One part asks which painters get a multiply
 * blend and which get a translucent fill instead; the other lays out small HTML documents and
 * compares the highlight bands with the lines Qt produced. The band tests measure against the live
 * QTextLayout, not stored pixel values, so they hold for whatever font metrics the machine has.
 * The last test covers the copy without backgrounds, whose text must stay exactly under the bands
 * computed from the source document.
 */
#include "core/engines/drawing/blend_support.h"
#include "core/engines/drawing/text_highlight_bands.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QPdfWriter>
#include <QPicture>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {

// Fonts and text layout need a GUI application; the engines-only build runs
// a core application, where these cases are skipped.
bool have_gui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Lays out html with a fixed font size and wrap width. The zero margin puts the text at the
// document's origin, so a band's x can be compared with the width directly. The caller owns the
// document, and block layouts taken from it are valid only while it lives.
std::unique_ptr<QTextDocument> document(const QString& html, double width = 400)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    doc->setDefaultFont(font);
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

} // namespace

TEST(BlendSupport, RasterAndPictureMultiplyOthersGetFallbackAlpha)
{
    const QColor yellow(255, 230, 0, 255);

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter raster(&image);
    EXPECT_TRUE(supports_multiply(&raster));
    EXPECT_EQ(begin_highlight(&raster, yellow), yellow);
    EXPECT_EQ(raster.compositionMode(), QPainter::CompositionMode_Multiply);
    raster.end();

    QPicture picture;
    QPainter recorder(&picture);
    EXPECT_TRUE(supports_multiply(&recorder));
    recorder.end();

    // A painter that was never begun has no paint engine, so it must be refused like a null one,
    // and the highlight falls back to the reduced alpha.
    QPainter idle;
    EXPECT_FALSE(supports_multiply(&idle));
    EXPECT_FALSE(supports_multiply(nullptr));
    EXPECT_EQ(begin_highlight(&idle, yellow).alpha(), blend_support::HIGHLIGHT_FALLBACK_ALPHA);

    // Skipping returns from the test here; the raster, picture and idle checks above have already
    // run without a GUI.
    if (!have_gui())
        GTEST_SKIP() << "PDF writer needs a GUI application";
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    QPainter pdf(&writer);
    // The PDF engine claims blend support; the decision must ignore that.
    ASSERT_TRUE(pdf.paintEngine()->hasFeature(QPaintEngine::BlendModes));
    EXPECT_FALSE(supports_multiply(&pdf));
    const QColor fill = begin_highlight(&pdf, yellow);
    EXPECT_EQ(fill.alpha(), 128);
    // QColor::rgb() reports an opaque value whatever the alpha, so this compares the colour
    // channels only and holds although the alpha went from 255 to 128.
    EXPECT_EQ(fill.rgb(), yellow.rgb());
    EXPECT_EQ(pdf.compositionMode(), QPainter::CompositionMode_SourceOver);
    pdf.end();
}

TEST(HighlightBands, NoDocumentOrNoBackgroundGivesNoBands)
{
    // Needs no layout, so it runs before the GUI check.
    EXPECT_TRUE(highlight_bands(nullptr).isEmpty());
    if (!have_gui())
        GTEST_SKIP() << "text layout needs a GUI application";
    EXPECT_TRUE(highlight_bands(document("plain <b>bold</b> text").get()).isEmpty());
    // A styled but fully transparent background still counts.
    const auto doc = document("a <span style='background-color: rgba(255,0,0,0)'>clear</span> b");
    EXPECT_EQ(highlight_bands(doc.get()).size(), 1);
}

// At 160 px the highlighted run covers at least two lines. It begins on the first line and is
// unbroken, so band i belongs to line i and the loop can pair them by index.
TEST(HighlightBands, WrappedRunGivesOneBandPerLineAtLineHeight)
{
    if (!have_gui())
        GTEST_SKIP() << "text layout needs a GUI application";
    const auto doc = document(
        "start <span style='background-color:#ffff00'>highlighted words that wrap onto the next line</span> end", 160);
    const auto bands = highlight_bands(doc.get());
    const QTextLayout* layout = doc->begin().layout();
    // Fatal checks, because the loop below indexes both lists.
    ASSERT_GE(layout->lineCount(), 2);
    ASSERT_GE(bands.size(), 2);
    for (int i = 0; i < bands.size(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // QTextLine::y() is relative to its layout, so the layout's position is added to get the
        // document coordinates the bands use.
        EXPECT_DOUBLE_EQ(bands[i].rect.top(), line.y() + layout->position().y());
        EXPECT_DOUBLE_EQ(bands[i].rect.height(), line.height());
        EXPECT_EQ(bands[i].color, QColor("#ffff00"));
        // Glyph extents, never the layout width where the text wrapped.
        EXPECT_LE(bands[i].rect.right(), 160.0 + 0.5);
    }
    // The first band starts after "start ", not at the left margin.
    EXPECT_GT(bands[0].rect.left(), 10.0);
}

TEST(HighlightBands, AlignedLineBandsSitOverTheGlyphs)
{
    if (!have_gui())
        GTEST_SKIP() << "text layout needs a GUI application";
    const auto doc = document("<p align='right'><span style='background-color:#00ff00'>right</span></p>", 400);
    const auto bands = highlight_bands(doc.get());
    ASSERT_EQ(bands.size(), 1);
    const QTextLine line = doc->begin().layout()->lineAt(0);
    // Alignment moves the glyphs, not the line: the band follows the glyphs.
    EXPECT_NEAR(bands[0].rect.right(), 400.0, 1.0);
    // The width is that of the text itself, not the 400 px of the line.
    EXPECT_NEAR(bands[0].rect.width(), line.naturalTextWidth(), 1.0);
}

// The highlighted run is one stretch in logical order but reads left to right, right to left and
// left to right again. A single rectangle from its first to its last character could be wrong on
// screen, so at least two bands are required.
TEST(HighlightBands, MixedDirectionRunSplitsIntoVisualRuns)
{
    if (!have_gui())
        GTEST_SKIP() << "text layout needs a GUI application";
    const auto doc = document(QString::fromUtf8(
        "<span style='background-color:#ff00ff'>abc \u05d0\u05d1\u05d2 def</span> tail \u05d3\u05d4"));
    const auto bands = highlight_bands(doc.get());
    EXPECT_GE(bands.size(), 2);
}

TEST(HighlightBands, StrippedCopyKeepsGlyphPositions)
{
    if (!have_gui())
        GTEST_SKIP() << "text layout needs a GUI application";
    // The 120 px width forces wrapping, so a copy that breaks its lines elsewhere is noticed.
    const auto doc = document("one <span style='background-color:#ffff00'>two three</span> four five six", 120);
    // The test owns the copy and frees it through the unique_ptr.
    std::unique_ptr<QTextDocument> plain(strip_backgrounds(doc.get()));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(highlight_bands(plain.get()).isEmpty());
    // A new QTextDocument has a margin of 4, so zero shows that the margin was carried over.
    EXPECT_EQ(plain->documentMargin(), 0.0);
    EXPECT_EQ(plain->size(), doc->size());
    const QTextLayout* a = doc->begin().layout();
    const QTextLayout* b = plain->begin().layout();
    ASSERT_EQ(a->lineCount(), b->lineCount());
    EXPECT_EQ(a->position(), b->position());
    for (int i = 0; i < a->lineCount(); ++i) {
        // Equal start offsets mean that both documents wrapped at the same words.
        EXPECT_EQ(a->lineAt(i).textStart(), b->lineAt(i).textStart());
        EXPECT_DOUBLE_EQ(a->lineAt(i).y(), b->lineAt(i).y());
    }
    EXPECT_EQ(strip_backgrounds(nullptr), nullptr);
}
