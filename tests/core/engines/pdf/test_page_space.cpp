// The shown space of a page against what another reader shows: pdftotext's
// word boxes on the page upright and after qpdf turned it.
#include "core/engines/pdf/page_space.h"
#include "core/engines/pdf/pdf_structure_reader.h"
#include "turned_pages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compares the four edges instead of position and size, so a box that is shifted and one that is
// too wide both fail on the edge that is off.
void expect_near(const QRectF& a, const QRectF& b, double tolerance, const char* name, const QString& word)
{
    // Here x and y are the same edge taken from a and from b, not coordinates. The first element
    // spells out std::pair so that the plain braces after it can take its type.
    for (const auto& [x, y] :
         {std::pair{a.left(), b.left()}, {a.top(), b.top()}, {a.right(), b.right()}, {a.bottom(), b.bottom()}})
        EXPECT_NEAR(x, y, tolerance) << name << ' ' << qPrintable(word);
}

} // namespace

TEST(PageSpace, MapsWordsAsAnotherReaderShowsThePageTurnedAndCropped)
{
    QTemporaryDir dir;
    const QList<turned_pages::Text> texts{{QStringLiteral("Alpha"), {72, 700}},
                                          {QStringLiteral("Charlie"), {300, 300}},
                                          {QStringLiteral("Delta"), {400, 120}, 12}};
    struct Case
    {
        const char* name;
        QString crop;
        int turn;
    };
    const Case cases[] = {
        {"turned 90", {}, 90},
        {"turned 180", {}, 180},
        {"turned 270", {}, 270},
        {"cropped", QStringLiteral("50 100 450 750"), 0},
        {"cropped, turned 90", QStringLiteral("50 100 450 750"), 90},
        {"cropped, turned 180", QStringLiteral("50 100 450 750"), 180},
        {"cropped, turned 270", QStringLiteral("50 100 450 750"), 270},
        {"crop box past the media box", QStringLiteral("-40 100 450 750"), 90},
    };
    for (const Case& c : cases) {
        // The case's index names its files, so cases don't overwrite each other. The subtraction
        // works because c is a reference into the array; a copy would have an unrelated address.
        const QString stem = dir.filePath(QString::number(&c - cases));
        const QString upright = turned_pages::write(stem + QStringLiteral("_upright.pdf"), texts, c.crop);
        const QString turned = turned_pages::turn(upright, stem + QStringLiteral(".pdf"), c.turn);
        const auto upright_reader = PdfStructureReader::open_path(upright);
        const auto turned_reader = PdfStructureReader::open_path(turned);
        ASSERT_TRUE(upright_reader && turned_reader) << c.name;
        const PageSpace flat = *upright_reader->page_space(0);
        const PageSpace space = *turned_reader->page_space(0);
        EXPECT_EQ(space.rotation(), c.turn) << c.name;
        const QList<turned_pages::Word> before = turned_pages::words(upright);
        const QList<turned_pages::Word> after = turned_pages::words(turned);
        ASSERT_EQ(before.size(), after.size()) << c.name;
        // Without this check an empty word list would skip the loop below and the case would pass
        // with nothing compared.
        ASSERT_FALSE(before.isEmpty()) << c.name;
        for (const turned_pages::Word& word : before) {
            // A turn changes how a page is shown but not its user space, so the upright page's
            // user box is the common ground: shown box of the upright page, to user space, to
            // shown box of the turned page.
            const QRectF user = flat.to_user(word.box);
            // The looser tolerance is for boxes that come from another program; the round trip
            // below is pure arithmetic and gets 1e-9.
            expect_near(space.to_shown(user), turned_pages::box_of(after, word.text), 0.01, c.name, word.text);
            expect_near(space.to_user(space.to_shown(user)), user, 1e-9, c.name, word.text);
        }
    }
}

TEST(PageSpace, RotationAndVisibleBoxFollowWhatViewersAccept)
{
    struct Turn
    {
        double degrees;
        int rotation;
    };
    // Turns wrap into 0 to 270: -90 + 360 = 270, 450 - 360 = 90, -540 + 720 = 180. Angles between
    // quarters drop to the lower one, so 135 gives 90, and a value far beyond int gives 0.
    for (const Turn& t : {Turn{0, 0}, Turn{90, 90}, Turn{-90, 270}, Turn{450, 90}, Turn{-540, 180}, Turn{45, 0},
                          Turn{135, 90}, Turn{1e300, 0}})
        EXPECT_EQ(PageSpace::normal_rotation(t.degrees), t.rotation) << t.degrees;
    const QRectF media(0, 0, 612, 792);
    EXPECT_EQ(PageSpace::visible_box(media, std::nullopt), media);
    // The corners come in reverse order, giving a rectangle of width -400 and height -650 that has
    // to be normalised first.
    EXPECT_EQ(PageSpace::visible_box(media, QRectF(QPointF(450, 750), QPointF(50, 100))), QRectF(50, 100, 400, 650));
    EXPECT_EQ(PageSpace::visible_box(media, QRectF(-10, -10, 100, 100)), QRectF(0, 0, 90, 90)) << "cut to the media";
    EXPECT_EQ(PageSpace::visible_box(media, QRectF(700, 0, 50, 50)), media) << "a crop box off the page";
    const PageSpace turned(QRectF(50, 100, 400, 650), 270);
    EXPECT_EQ(turned.shown_size(), QSizeF(650, 400));
    // The shown page ends at 650 by 400, so 600..700 is cut to a width of 50 and 390..490 to a
    // height of 10.
    EXPECT_EQ(turned.clip(QRectF(600, 390, 100, 100)), QRectF(600, 390, 50, 10));
    EXPECT_TRUE(turned.clip(QRectF(660, 0, 10, 10)).isEmpty()) << "beside the shown page";
    // With this turn, shown x runs down user y and shown y runs left along user x. The last
    // corner, shown (10, 20), is therefore (450 - 20, 750 - 10) = (430, 740).
    const auto corners = turned.corners_to_user(QRectF(0, 0, 10, 20));
    EXPECT_EQ(corners[0], QPointF(450, 750)) << "the shown top-left is the box's top-right";
    EXPECT_EQ(corners[3], QPointF(430, 740));
}
