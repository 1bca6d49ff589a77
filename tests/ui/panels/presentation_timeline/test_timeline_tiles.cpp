#include "ui/panels/presentation_timeline/add_slide_button.h"
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"
#include "ui/panels/presentation_timeline/add_timeline_button.h"
#include "ui/panels/presentation_timeline/delete_slide_button.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/slide_insertion_indicator.h"
#include "ui/panels/presentation_timeline/timeline_mime.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/widgets/theme/centre_look.h"
#include "wait.h"
#include "test_files.h"

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

QPixmap solid(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::red);
    return p;
}

} // namespace

TEST(TimelineTiles, ThumbnailFitsWithoutStretchAndNeverBlanks)
{
    PresentationSlideWidget tile("slide_1");
    EXPECT_EQ(tile.size(), QSize(160, 112));
    EXPECT_EQ(tile.title, "Slide");
    EXPECT_TRUE(tile.thumbnail_label->pixmap().isNull());

    struct Case
    {
        QSize picture, shown;
    };
    for (const Case& c : {Case{{304, 86}, {152, 43}}, Case{{86, 172}, {43, 86}}, Case{{1920, 1080}, {152, 86}}}) {
        tile.set_thumbnail(solid(c.picture.width(), c.picture.height()));
        EXPECT_EQ(tile.thumbnail_label->pixmap().size(), c.shown) << c.picture.width();
    }
    tile.set_thumbnail(QPixmap());
    EXPECT_EQ(tile.thumbnail_label->pixmap().size(), QSize(152, 86));
}

QByteArray png_of(QColor color) { return test_files::flat_png(QSize(304, 171), color, QImage::Format_ARGB32); }

// Stored thumbnails in a shown window are decoded when the tile paints, so a
// tile out of view never decodes; bad bytes never blank what is shown.
TEST(TimelineTiles, StoredThumbnailsDecodeWhenSeen)
{
    QWidget window;
    window.resize(400, 200);
    auto* tile = new PresentationSlideWidget("slide_1", "Slide 1", {}, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tile->set_thumbnail_data(png_of(Qt::blue));
    WAIT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue));
    tile->set_thumbnail_data("not a png");
    tile->repaint();
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue));

    tile->move(1000, 0); // out of the window's view
    QCoreApplication::processEvents();
    tile->set_thumbnail_data(png_of(Qt::green));
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue)) << "not decoded yet";
    tile->move(0, 0);
    WAIT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::green));
}

// A full-canvas picture (cases written before thumbnails were tile-sized)
// is decoded off the paint that shows it; the latest picture wins over an
// older one still being decoded, and a bad one never blanks the tile.
TEST(TimelineTiles, FullCanvasThumbnailsDecodeAfterThePaint)
{
    QWidget window;
    window.resize(400, 200);
    auto* tile = new PresentationSlideWidget("slide_1", "Slide 1", {}, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto canvas_png = [](QColor color) { return test_files::flat_png(QSize(1920, 1080), color); };
    tile->set_thumbnail_data(canvas_png(Qt::red));
    tile->repaint();
    tile->set_thumbnail_data(canvas_png(Qt::blue));
    tile->repaint();
    EXPECT_TRUE(tile->thumbnail_label->pixmap().isNull()) << "not decoded in the paint";
    WAIT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue));
    EXPECT_EQ(tile->thumbnail_label->pixmap().size(), QSize(152, 86));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue)) << "older decode lost";

    QByteArray broken = canvas_png(Qt::green);
    broken.truncate(broken.size() / 2);
    tile->set_thumbnail_data(broken);
    tile->repaint();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::blue));
}

// A page-sized picture is scaled for its tile in one step, where nothing
// shifts or blurs it: the tile's pixels are the picture's scaled whole.
TEST(TimelineTiles, APageSizedThumbnailIsScaledForTheTileWhole)
{
    QWidget window;
    window.resize(400, 200);
    auto* tile = new PresentationSlideWidget("slide_1", "Slide 1", {}, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Bands and a gradient: a shift or a wrong scale shows in the pixels.
    QImage canvas(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            canvas.setPixel(x, y, qRgb((x / 240) % 2 ? 230 : 20, y * 255 / 1079, x * 255 / 1919));
    QByteArray full;
    QBuffer buffer(&full);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.save(&buffer, "PNG"));

    tile->set_thumbnail_data(full);
    WAIT_TRUE(!tile->thumbnail_label->pixmap().isNull());
    const QImage shown = tile->thumbnail_label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = QPixmap::fromImage(canvas.scaled(PresentationSlideWidget::THUMB_SIZE, Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation))
                                .scaled(PresentationSlideWidget::THUMB_SIZE, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation)
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 2) << "the tile is not the picture scaled whole";
    // The band edge at a sixteenth of the width.
    EXPECT_LT(qRed(shown.pixel(shown.width() / 16, 40)), 60);
    EXPECT_GT(qRed(shown.pixel(shown.width() * 3 / 16, 40)), 190);
}

// A stored picture is decoded once, when a tile showing it is first shown:
// a tile made again for the same bytes shows the same pixels without a
// decode, the same bytes again change nothing, and a fresh capture's new
// bytes replace the picture.
TEST(TimelineTiles, AStoredPictureIsDecodedOnceAndKept)
{
    QWidget window;
    window.resize(400, 300);
    auto* tile = new PresentationSlideWidget("slide_1", "Slide 1", {}, &window);
    tile->move(1000, 0); // out of the window's view
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A gradient no other test shows, so nothing of it is kept yet.
    QImage picture(304, 171, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 255 / 303, 97, y * 255 / 170, 255 - x / 4));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const QImage expected = QPixmap::fromImage(QImage::fromData(png, "PNG"))
                                .scaled(PresentationSlideWidget::THUMB_SIZE, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation)
                                .toImage();

    const int before = PresentationSlideWidget::decodes();
    tile->set_thumbnail_data(png);
    QCoreApplication::processEvents();
    EXPECT_EQ(PresentationSlideWidget::decodes(), before) << "a tile not shown decodes nothing";
    EXPECT_TRUE(tile->thumbnail_label->pixmap().isNull());
    tile->move(0, 0);
    WAIT_TRUE(!tile->thumbnail_label->pixmap().isNull());
    EXPECT_EQ(PresentationSlideWidget::decodes(), before + 1);
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage(), expected);

    auto* again = new PresentationSlideWidget("slide_1", "Slide 1", {}, &window);
    again->move(0, 120);
    again->show();
    again->set_thumbnail_data(png);
    WAIT_TRUE(!again->thumbnail_label->pixmap().isNull());
    EXPECT_EQ(PresentationSlideWidget::decodes(), before + 1) << "the kept picture was decoded again";
    EXPECT_EQ(again->thumbnail_label->pixmap().toImage(), expected);
    tile->set_thumbnail_data(QByteArray(png));
    tile->repaint();
    EXPECT_EQ(PresentationSlideWidget::decodes(), before + 1);

    // A capture after an edit brings other bytes.
    const QByteArray fresh = png_of(Qt::darkCyan);
    again->set_thumbnail_data(fresh);
    WAIT_EQ(again->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::darkCyan));
    EXPECT_EQ(tile->thumbnail_label->pixmap().toImage(), expected);
}

// Two slides holding the same page-sized bytes decode them once.
TEST(TimelineTiles, SamePageSizedBytesDecodeOnce)
{
    QWidget window;
    window.resize(400, 300);
    auto* tile = new PresentationSlideWidget("slide_1", "Slide 1", {}, &window);
    auto* other = new PresentationSlideWidget("slide_2", "Slide 2", {}, &window);
    other->move(0, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QByteArray full = test_files::flat_png(QSize(1920, 1080), Qt::darkMagenta);
    const int before = PresentationSlideWidget::decodes();
    tile->set_thumbnail_data(full);
    WAIT_TRUE(!tile->thumbnail_label->pixmap().isNull());
    other->set_thumbnail_data(full);
    WAIT_TRUE(!other->thumbnail_label->pixmap().isNull());
    EXPECT_EQ(PresentationSlideWidget::decodes(), before + 1);
    EXPECT_EQ(other->thumbnail_label->pixmap().toImage(), tile->thumbnail_label->pixmap().toImage());
    EXPECT_EQ(other->thumbnail_label->pixmap().toImage().pixelColor(70, 40), QColor(Qt::darkMagenta));
}

// The title is drawn brighter on the selected tile, without restyling it,
// and light on its dark bar under every theme (a theme's sheet colours
// every widget's words, the light one dark).
TEST(TimelineTiles, SelectedTileDrawsItsTitleBrighter)
{
    const QString before = qApp->styleSheet();
    for (const QString& theme : {QString(), QStringLiteral("QWidget { background-color: #f4f5f7; color: #1d1f22; }"),
                                 QStringLiteral("QWidget { background-color: #1f2226; color: #e6e6e6; }")}) {
        qApp->setStyleSheet(theme);
        PresentationSlideWidget tile("slide_1", "MMMMMMMM");
        tile.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
        const auto brightest = [&] {
            const QImage image = tile.title_label->label->grab().toImage();
            int most = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    most = std::max(most, qGray(image.pixel(x, y)));
            return most;
        };
        const std::string name = theme.isEmpty() ? "no theme" : theme.toStdString();
        const QString sheet = tile.title_label->label->styleSheet();
        EXPECT_LE(brightest(), 0xee) << name;
        EXPECT_GE(brightest(), 0xd0) << name << ": the words read light on the bar";
        tile.set_selected(true);
        EXPECT_EQ(brightest(), 0xff) << name;
        tile.set_selected(false);
        EXPECT_LE(brightest(), 0xee) << name;
        // A theme put on while a tile is selected restyles every widget:
        // the selected title stays the brighter one, and goes back after.
        tile.set_selected(true);
        qApp->setStyleSheet(theme + QStringLiteral(" QFrame { margin: 0px; }"));
        EXPECT_EQ(brightest(), 0xff) << name << ": restyled while selected";
        tile.set_selected(false);
        EXPECT_LE(brightest(), 0xee) << name << ": restyled while selected";
        EXPECT_EQ(tile.title_label->label->styleSheet(), sheet) << name;
        EXPECT_TRUE(tile.title_label->label->font().bold()) << name;
    }
    qApp->setStyleSheet(before);
}

// The slide tile's title bar and the add tile's bar follow the timeline's
// face: light with dark words under the light theme, and the dark bar to
// the pixel again under the dark one. The selected title stays the stronger.
TEST(TimelineTiles, TheTileBarsFollowTheTimelinesFace)
{
    const bool was_light = centre_look::light();
    centre_look::set_light(false);
    PresentationSlideWidget tile("slide_1", "MM");
    AddSlidePlaceholder add;
    struct Bar
    {
        const char* name;
        QWidget* shown;
        QWidget* bar;
        QLabel* words;
    } bars[] = {{"slide tile", &tile, tile.title_bar, tile.title_label->label},
                {"add tile", &add, add.bottom_bar, add.add_slide_text}};
    for (const Bar& b : bars) {
        b.shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(b.shown)) << b.name;
    }
    const auto ground = [](const Bar& b) {
        return b.bar->grab(QRect(b.bar->width() - 6, b.bar->height() / 2, 1, 1)).toImage().pixelColor(0, 0);
    };
    const auto darkest_word = [](const Bar& b) {
        // Grabbed through the bar: the words' own ground is see-through.
        const QImage image = b.bar->grab(QRect(b.words->mapTo(b.bar, QPoint(0, 0)), b.words->size())).toImage();
        int least = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    for (const Bar& b : bars)
        EXPECT_EQ(ground(b), QColor(0x14, 0x14, 0x14)) << b.name;

    centre_look::set_light(true);
    for (const Bar& b : bars) {
        EXPECT_GT(qGray(ground(b).rgb()), 190) << b.name << ": the bar shows " << ground(b).name().toStdString();
        EXPECT_LT(darkest_word(b), 110) << b.name << ": the words read dark on the light bar";
    }
    const int resting = darkest_word(bars[0]);
    tile.set_selected(true);
    EXPECT_LT(darkest_word(bars[0]), resting) << "the selected title is drawn darker";
    tile.set_selected(false);

    centre_look::set_light(false);
    for (const Bar& b : bars)
        EXPECT_EQ(ground(b), QColor(0x14, 0x14, 0x14)) << b.name << ": the dark bar comes back";
    centre_look::set_light(was_light);
}

// The tile paints its title's words itself, on the bar's colour, so that a
// selection change repaints the words alone: to the pixel what the label
// draws over the bar, on both faces, at rest and selected, and again after
// the words change.
TEST(TimelineTiles, TheTitlesWordsLookAsTheLabelDrawsThem)
{
    const bool was_light = centre_look::light();
    PresentationSlideWidget tile("slide_1", "Slide 12");
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    QLabel* words = tile.title_label->label;
    // The label drawing itself in the role of the tile's state (the tile,
    // not the label, holds that role).
    const auto as_the_label_draws = [&] {
        const QPalette::ColorRole role = words->foregroundRole();
        words->setForegroundRole(tile.is_selected() ? QPalette::HighlightedText : QPalette::WindowText);
        words->removeEventFilter(&tile);
        words->setAttribute(Qt::WA_OpaquePaintEvent, false);
        const QImage image = tile.title_bar->grab().toImage();
        words->installEventFilter(&tile);
        words->setAttribute(Qt::WA_OpaquePaintEvent, true);
        words->setForegroundRole(role);
        return image;
    };
    for (const bool light : {false, true}) {
        centre_look::set_light(light);
        for (const bool selected : {false, true}) {
            tile.set_selected(selected);
            for (const QString& title : {QStringLiteral("Slide 12"), QStringLiteral("Opening statement")}) {
                tile.set_title(title);
                const std::string name = std::string(light ? "light" : "dark") + (selected ? ", selected, " : ", ") +
                    title.toStdString();
                EXPECT_TRUE(words->testAttribute(Qt::WA_OpaquePaintEvent)) << name;
                const QImage painted = tile.title_bar->grab().toImage();
                const QImage reference = as_the_label_draws();
                ASSERT_EQ(painted.size(), reference.size()) << name;
                EXPECT_TRUE(painted == reference) << name;
            }
        }
    }
    centre_look::set_light(was_light);
}

TEST(TimelineTiles, TitleCommitIgnoresBlankText)
{
    PresentationSlideWidget tile("slide_1", "Opening");
    QSignalSpy changed(&tile, &PresentationSlideWidget::title_changed);
    for (const char* text : {"", "   "}) {
        tile.title_label->edit->setText(QString::fromLatin1(text));
        emit tile.title_label->editingFinished(QString::fromLatin1(text));
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(tile.title, "Opening");
    EXPECT_EQ(tile.title_label->text(), "Opening");
    emit tile.title_label->editingFinished("  Closing  ");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "Closing");
    EXPECT_EQ(tile.title, "Closing");
}

// The border as painted, under the mouse or not: selected keeps its gold
// border under the mouse; unselected shows the hover grey only when hovered.
TEST(TimelineTiles, SelectedTileKeepsGoldBorderWithoutHoverLook)
{
    struct Case
    {
        bool selected;
        bool hovered;
        QColor border; // invalid: transparent, the parent shows through
    };
    const Case cases[] = {{false, false, QColor()},
                          {false, true, QColor("#555555")},
                          {true, false, QColor("#b8860b")},
                          {true, true, QColor("#b8860b")}};
    for (const Case& c : cases) {
        QWidget host;
        QPalette ground = host.palette();
        ground.setColor(QPalette::Window, QColor("#ff00ff"));
        host.setPalette(ground);
        host.setAutoFillBackground(true);
        auto* tile = new PresentationSlideWidget("slide_1", QString(), QPixmap(), &host);
        host.resize(tile->size());
        tile->set_selected(c.selected);
        tile->setAttribute(Qt::WA_UnderMouse, c.hovered);
        const QImage shot = host.grab().toImage();
        const QColor seen = shot.pixelColor(tile->width() / 2, 1);
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " hovered " << c.hovered);
        EXPECT_EQ(tile->is_selected(), c.selected);
        if (c.border.isValid())
            EXPECT_EQ(seen.name(), c.border.name());
        else
            EXPECT_EQ(seen.name(), QColor("#ff00ff").name());
    }
}

TEST(TimelineTiles, IndicatorPassesMouseAndDrawsArrow)
{
    QWidget host;
    SlideInsertionIndicator indicator(&host);
    EXPECT_TRUE(indicator.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(indicator.size(), QSize(10, 120));
    indicator.show();
    const QImage image = indicator.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 8), QColor(0xb8, 0x86, 0x0b)); // the arrow
    EXPECT_EQ(image.pixelColor(5, 100), QColor(0xb8, 0x86, 0x0b)); // the line
}

TEST(TimelineTiles, PlaceholderTakesOnlySlideDrags)
{
    AddSlidePlaceholder tile;
    EXPECT_EQ(tile.objectName(), "AddSlidePlaceholder");
    EXPECT_FALSE(tile.plus_label->pixmap().isNull());
    EXPECT_EQ(tile.add_slide_text->text(), "Add Slide");

    struct Case
    {
        const char* format;
        bool accepted;
    };
    for (const Case& c :
         {Case{timeline_mime::ITEM_MODEL_MIME, true}, Case{"text/uri-list", false}, Case{"text/plain", false}}) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(c.format), QByteArray("x"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&tile, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.format;
    }

    QSignalSpy clicked(&tile, &AddSlidePlaceholder::clicked);
    QTest::mouseClick(&tile, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TimelineTiles, GlyphTurnsWhiteExactlyUnderTheMouse)
{
    AddSlideButton add;
    DeleteSlideButton del;
    AddTimelineButton deck;
    EXPECT_EQ(add.objectName(), "btn_add_slide");
    EXPECT_EQ(del.objectName(), "btn_delete_slide");
    EXPECT_EQ(add.size(), QSize(26, 24));
    EXPECT_EQ(deck.size(), QSize(85, 24));
    // The plus is a drawn glyph, not an emoji that shows as a box without an emoji font.
    EXPECT_EQ(deck.text(), QStringLiteral("Timeline"));
    EXPECT_FALSE(deck.icon().isNull());
    EXPECT_EQ(deck.toolTip(), "Create a New Timeline Folder");

    for (SlideGlyphButton* b : {static_cast<SlideGlyphButton*>(&add), static_cast<SlideGlyphButton*>(&del)}) {
        b->show();
        EXPECT_EQ(b->glyph_color(), QColor(0xcf, 0xd4, 0xd8));
        b->setAttribute(Qt::WA_UnderMouse, true);
        EXPECT_EQ(b->glyph_color(), QColor(Qt::white));
        b->setAttribute(Qt::WA_UnderMouse, false);
    }
    // The plus has a vertical stroke through the centre; the minus does not.
    const QImage plus = add.grab().toImage();
    const QImage minus = del.grab().toImage();
    EXPECT_GT(plus.pixelColor(13, 9).lightness(), 120);
    EXPECT_LT(minus.pixelColor(13, 9).lightness(), 60);
    EXPECT_GT(minus.pixelColor(11, 12).lightness(), 120);
}
