/*
 * Drives the feedback page and its parts with synthetic mouse and key events and checks what they
 * show, draw, store and send. The tests go from the star row, the screenshot strip and the drawing
 * canvas, through the masked window capture, to the whole page, which ties its star rows and
 * message box to a draft kept on disk. That draft is state the tests could share, so the fixture
 * deletes its directory before each one. Pictures are mostly flat colours, so a single pixel tells
 * whether something was drawn there.
 */
#include "core/registries/panel_spec.h"
#include "core/registries/surface_spec.h"
#include "core/services/feedback/feedback_store.h"
#include "ui/panels/feedback/feedback_panel.h"
#include "ui/panels/feedback/masked_capture.h"
#include "ui/panels/feedback/screenshot_previewer.h"
#include "ui/panels/feedback/screenshot_strip.h"
#include "ui/panels/feedback/star_rating.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace feedback;

namespace {

// A flat ARGB32 picture. The format matters where whole images are compared, since QImage treats
// equal pixels in different formats as unequal.
QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Encodes in memory, because a Screenshot carries its picture as PNG bytes. The buffer writes
// straight into the byte array, so it has to be open for writing before save().
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// How many pixels of ink cross a column of a white image: the stroke's
// width where it is horizontal.
double ink_across(const QImage& image, int x)
{
    // White has green 255 and adds 0; a pixel with green 40 adds 215 / 215 = 1. A half covered
    // edge pixel near green 147 adds about 0.5, so a smoothed stroke sums to its real width rather
    // than to whole pixels.
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        ink += (255 - image.pixelColor(x, y).green()) / 215.0;
    return ink;
}

class Feedback : public ::testing::Test
{
protected:
    // Runs before each test rather than after, so a draft left by an earlier run or by a test that
    // stopped halfway cannot fill a new page.
    void SetUp() override { QDir(feedback_store::draft_dir()).removeRecursively(); }
};

} // namespace

// One star row takes all the input in sequence, so each expected score depends on the steps before
// it. A click on the star already chosen clears the score, and input that names no star leaves it
// alone.
TEST_F(Feedback, StarsCommitClearAndIgnoreWhatIsNoStar)
{
    StarRating stars;
    stars.resize(stars.sizeHint());
    EXPECT_EQ(stars.sizeHint(), QSize(148, 24));
    QSignalSpy changes(&stars, &StarRating::scoreChanged);
    const struct
    {
        // The x of the click, the score expected after it, and the running total of scoreChanged
        // signals. In the last two rows x = 22 still picks star 1, while x = 120 changes nothing
        // and the total stays at 4.
        int x;
        int score;
        int emitted;
    } clicks[] = {{stars.star_center(3).toPoint().x(), 3, 1},
                  {stars.star_center(3).toPoint().x(), 0, 2},
                  {stars.star_center(2).toPoint().x(), 2, 3},
                  {22, 1, 4},
                  {120, 1, 4}};
    for (const auto& click : clicks) {
        QTest::mouseClick(&stars, Qt::LeftButton, {}, QPoint(click.x, 12));
        EXPECT_EQ(stars.score(), click.score) << click.x;
        EXPECT_EQ(changes.size(), click.emitted) << click.x;
    }
    // Starts from score 1. Key 7 names no star and is ignored, Right stops at 5, Left stops at 0,
    // and Up from 0 gives 1.
    const struct
    {
        Qt::Key key;
        int score;
    } keys[] = {{Qt::Key_7, 1}, {Qt::Key_5, 5}, {Qt::Key_Right, 5}, {Qt::Key_0, 0}, {Qt::Key_Left, 0}, {Qt::Key_Up, 1}};
    for (const auto& press : keys) {
        QTest::keyClick(&stars, press.key);
        EXPECT_EQ(stars.score(), press.score) << press.key;
    }
    // Setting the score from code emits no signal, unlike a click. The values 6 and -1 are
    // dropped, not clamped: the score stays at 1 instead of going to 5 or 0.
    const qsizetype before = changes.size();
    stars.set_score(6);
    stars.set_score(-1);
    EXPECT_EQ(stars.score(), 1);
    stars.set_score(4);
    EXPECT_EQ(stars.score(), 4);
    EXPECT_EQ(changes.size(), before);
}

// Hover and score are separate state. With score 2 committed and the pointer over star 4, the mark
// still says down; a middle score of 3 has no mark at all.
TEST_F(Feedback, TheThumbsMarkFollowsTheCommittedScoreNotTheHover)
{
    StarRating stars;
    stars.resize(stars.sizeHint());
    stars.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stars));
    stars.set_score(2);
    QTest::mouseMove(&stars, stars.star_center(4).toPoint());
    EXPECT_EQ(stars.hover(), 4);
    EXPECT_EQ(stars.sentiment_mark(), QStringLiteral("down"));
    stars.set_score(5);
    EXPECT_EQ(stars.sentiment_mark(), QStringLiteral("up"));
    stars.set_score(3);
    EXPECT_TRUE(stars.sentiment_mark().isEmpty());
}

// The mark is a glyph of our own, not a character no installed font has:
// up and down are told apart, and each is drawn where no mark shows for a
// middle score.
TEST_F(Feedback, TheThumbsMarkIsDrawnUpOrDown)
{
    StarRating stars;
    stars.resize(stars.sizeHint());
    // Grabs just the thumb's rectangle, so a change in the stars beside it is not counted as a
    // change in the mark. The fixed format makes the raw pixel values comparable.
    const auto mark_for = [&stars](int score) {
        stars.set_score(score);
        return stars.grab(stars.thumb_rect()).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage none = mark_for(3), up = mark_for(5), down = mark_for(1);
    // Counts the pixels that differ. It walks the size of the first image, so both must be equally
    // large, which holds because they are grabs of the same rectangle.
    const auto differing = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    EXPECT_GT(differing(up, none), 60) << "the thumbs-up is drawn";
    EXPECT_GT(differing(down, none), 60) << "the thumbs-down is drawn";
    EXPECT_GT(differing(up, down), 60) << "up and down are different marks";
}

// The strip keeps no list of its own choosing: refresh() hands it the shots, and a remove button
// merely asks, by index, for the owner to take one out. The test plays the owner and edits the
// list itself.
TEST_F(Feedback, TheStripOffersOnlyWhatCanHappen)
{
    ScreenshotStrip strip;
    QSignalSpy removes(&strip, &ScreenshotStrip::removeRequested);
    strip.refresh({});
    EXPECT_EQ(strip.counter()->text(), QStringLiteral("Screenshots (0/5)"));
    EXPECT_FALSE(strip.remove_last_button()->isEnabled());
    QList<Screenshot> shots;
    for (int i = 0; i < 3; ++i)
        shots.append({png(filled(1920, 1080, Qt::blue)), i == 1});
    strip.refresh(shots);
    EXPECT_EQ(strip.thumbnail_count(), 3);
    // The thumbnail keeps the picture's proportions: at 132 wide, 132 * 1080 / 1920 = 74.25, which
    // becomes 74.
    EXPECT_EQ(strip.thumbnails()[0]->scaled().size(), QSize(132, 74));
    EXPECT_EQ(strip.thumbnails()[1]->toolTip(), QStringLiteral("From a previous case"));
    strip.remove_last_button()->click();
    ASSERT_EQ(removes.size(), 1);
    // The last of three shots has index 2. takeFirst() also empties the spy, so the next check can
    // expect a size of 1 again.
    EXPECT_EQ(removes.takeFirst().at(0).toInt(), 2);
    // With the middle shot gone, the one that was at index 2 is now at 1, and its button must
    // report the new place.
    shots.removeAt(1);
    strip.refresh(shots);
    strip.thumbnails()[1]->remove_button()->click();
    ASSERT_EQ(removes.size(), 1);
    EXPECT_EQ(removes.takeFirst().at(0).toInt(), 1);
    // Bytes that do not decode as a picture still take up a slot, so they count towards the limit
    // that hides the add button.
    while (shots.size() < MAX_SCREENSHOTS)
        shots.append({QByteArray("not a picture"), false});
    strip.refresh(shots);
    // isHidden() is asked, not isVisible(), because the strip itself is never shown and
    // isVisible() would be false for its children either way.
    EXPECT_TRUE(strip.add_button()->isHidden());
    shots.removeFirst();
    strip.refresh(shots);
    EXPECT_FALSE(strip.add_button()->isHidden());
}

TEST_F(Feedback, StrokesAreBurntInAtFullResolution)
{
    // A screenshot twice as large as the drawing widget.
    ScreenshotPreviewer previewer(filled(800, 600, Qt::white), false);
    AnnotationCanvas* canvas = previewer.canvas();
    canvas->setFixedSize(400, 300);
    ASSERT_DOUBLE_EQ(canvas->scale(), 0.5);
    // Widget points are doubled on the way into the image: the line from (50, 100) to (150, 100)
    // lands at (100, 200) to (300, 200). Column 200 therefore crosses it in the middle, away from
    // its ends.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(50, 100));
    QTest::mouseMove(canvas, QPoint(100, 100));
    QTest::mouseMove(canvas, QPoint(150, 100));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(150, 100));
    ASSERT_EQ(canvas->annotations().count(), 1);
    const QImage burnt = QImage::fromData(previewer.result_png(), "PNG");
    ASSERT_EQ(burnt.size(), QSize(800, 600));
    EXPECT_NEAR(ink_across(burnt, 200), 3.0, 0.4);
    // A redaction dragged past the widget's corner covers to the image's edge.
    previewer.set_tool(AnnotationTool::Redact);
    // In the image this starts at (600, 400) and would end at (1000, 900), beyond the picture, so
    // the last pixel (799, 599) must be black.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(canvas, QPoint(500, 450));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, 450));
    // A pen mark over the redaction stays on top of it.
    previewer.set_tool(AnnotationTool::Pen);
    // Lands at (640, 500) to (760, 500) in the image, inside the redaction. Pixel (700, 500) must
    // show the pen's red, while (620, 420) lies off the stroke and stays black.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(320, 250));
    QTest::mouseMove(canvas, QPoint(380, 250));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(380, 250));
    const QImage covered = QImage::fromData(previewer.result_png(), "PNG");
    EXPECT_EQ(covered.pixelColor(799, 599), QColor(Qt::black));
    EXPECT_EQ(covered.pixelColor(620, 420), QColor(Qt::black));
    EXPECT_EQ(covered.pixelColor(700, 500).red(), 230);
    // Two pen strokes and one redaction make three steps to undo; a fourth call finds nothing and
    // returns false. The result is then plain white again, so the marks never altered the source
    // picture.
    EXPECT_TRUE(previewer.undo());
    EXPECT_TRUE(previewer.undo());
    EXPECT_TRUE(previewer.undo());
    EXPECT_FALSE(previewer.undo());
    EXPECT_EQ(QImage::fromData(previewer.result_png(), "PNG").convertToFormat(QImage::Format_ARGB32),
              filled(800, 600, Qt::white));
}

// Two properties mark what must be left out: a panel id, which counts for some panels and not for
// others, and case content, which is found by a separate search. Capture hands the renderer a clip
// without those areas.
TEST_F(Feedback, CaptureClipsOutPanelsAndSurvivesARendererThatThrows)
{
    QWidget window;
    window.resize(400, 300);
    auto* column = new QVBoxLayout(&window);
    auto* resources = new QLabel(QStringLiteral("Roe v Acme exhibit list"), &window);
    resources->setProperty(PANEL_ID_PROPERTY, QStringLiteral("Resource Manager"));
    auto* colours = new QLabel(QStringLiteral("colours"), &window);
    colours->setProperty(PANEL_ID_PROPERTY, QStringLiteral("Color Picker"));
    auto* sheets = new QLabel(QStringLiteral("a printed exhibit"), &window);
    sheets->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Document"));
    column->addWidget(resources);
    column->addWidget(colours);
    column->addWidget(sheets);
    window.show();
    // The layout has to place the labels first, since the regions and the geometry checks below
    // rely on their final positions.
    QCoreApplication::processEvents();
    const auto regions = masked_capture::panel_regions(&window);
    ASSERT_EQ(regions.size(), 1);
    EXPECT_EQ(regions[0].label, QStringLiteral("Resource Manager"));
    const auto drawn = masked_capture::surface_regions(&window);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].label, QStringLiteral("Document"));
    QRegion asked;
    // The renderer is passed in as a function. This one notes the clip it was given and then does
    // the real rendering, so both the request and the picture can be checked.
    const QImage image = masked_capture::capture(&window, [&asked](QWidget* w, const QRegion& clip) {
        asked = clip;
        return masked_capture::render_clipped(w, clip);
    });
    ASSERT_FALSE(image.isNull());
    const QPoint inside = resources->geometry().center();
    EXPECT_FALSE(asked.contains(inside));
    EXPECT_TRUE(asked.contains(colours->geometry().center()));
    EXPECT_FALSE(asked.contains(sheets->geometry().center()));
    // A point just inside the label's corner shows the flat fill that stands in for the masked
    // panel, not the label's own pixels.
    EXPECT_EQ(image.pixelColor(resources->geometry().topLeft() + QPoint(3, 3)), QColor(58, 62, 68));
    // An exception from the renderer does not reach the caller; it turns into a null image, which
    // callers have to check for.
    const QImage failed = masked_capture::capture(&window, [](QWidget*, const QRegion&) -> QImage {
        throw std::runtime_error("no");
    });
    EXPECT_TRUE(failed.isNull());
}

TEST_F(Feedback, ThePageKeepsTheDraftAndSubmitsOnlyWhatIsShown)
{
    FeedbackPanel page;
    page.resize(900, 800);
    // The page must be shown, as isVisible() on the follow-up editor is false while its window is
    // hidden.
    page.show();
    EXPECT_FALSE(page.submit_button()->isEnabled());
    QuestionRow* canvas = page.row(QStringLiteral("canvas"));
    StarRating* stars = canvas->stars();
    QTest::mouseClick(stars, Qt::LeftButton, {}, stars->star_center(2).toPoint());
    EXPECT_TRUE(page.submit_button()->isEnabled());
    EXPECT_TRUE(canvas->followup_editor()->isVisible());
    EXPECT_EQ(canvas->followup_editor()->placeholderText(), QStringLiteral("What gets in your way?"));
    canvas->followup_editor()->setPlainText(QStringLiteral("the grid"));
    // A score of 4 hides the follow-up question, but the draft keeps its text, so going back to a
    // low score need not lose what was typed.
    QTest::mouseClick(stars, Qt::LeftButton, {}, stars->star_center(4).toPoint());
    EXPECT_FALSE(canvas->followup_editor()->isVisible());
    EXPECT_EQ(page.draft().followup(QStringLiteral("canvas")), QStringLiteral("the grid"));

    // Text beyond the limit is cut, 1500 characters to 1000. The warning state starts at 950
    // exactly: 949 is still off.
    page.message_editor()->setPlainText(QString(1500, QLatin1Char('x')));
    EXPECT_EQ(page.message_editor()->toPlainText().size(), MESSAGE_LIMIT);
    EXPECT_EQ(page.counter()->text(), QStringLiteral("1000 / 1000"));
    EXPECT_TRUE(page.counter()->property("nearLimit").toBool());
    page.message_editor()->setPlainText(QString(949, QLatin1Char('x')));
    EXPECT_FALSE(page.counter()->property("nearLimit").toBool());
    page.message_editor()->setPlainText(QString(950, QLatin1Char('x')));
    EXPECT_TRUE(page.counter()->property("nearLimit").toBool());

    // The autosave lands after the pause, and a new page reads it back.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(feedback_store::draft_path()), 3000);
    {
        // Built while the first page is still open, so what it shows can only have come from the
        // saved file. The block destroys it before the submit.
        FeedbackPanel again;
        EXPECT_EQ(again.draft().rating(QStringLiteral("canvas")), 4);
        EXPECT_EQ(again.row(QStringLiteral("canvas"))->stars()->score(), 4);
        EXPECT_EQ(again.message_editor()->toPlainText().size(), 950);
    }
    QSignalSpy sent(&page, &FeedbackPanel::submitted);
    page.submit_button()->click();
    ASSERT_EQ(sent.size(), 1);
    const auto payload = sent.takeFirst().at(0).value<FeedbackPayload>();
    // Just the rated row is sent. The text "the grid" is still in the draft, but its editor is
    // hidden at score 4, so it is not in the payload.
    EXPECT_EQ(payload.ratings, (Answers{{QStringLiteral("canvas"), 4}}));
    EXPECT_TRUE(payload.followups.isEmpty());
    // Submitting ends the draft: the file is removed and the page returns to its empty state, with
    // nothing left to submit.
    EXPECT_FALSE(QFile::exists(feedback_store::draft_path()));
    EXPECT_FALSE(page.submit_button()->isEnabled());
    EXPECT_EQ(stars->score(), 0);
    EXPECT_TRUE(page.message_editor()->toPlainText().isEmpty());
}

TEST_F(Feedback, AnAcceptedPreviewReplacesTheImageAndACancelledOneLeavesIt)
{
    FeedbackPanel page;
    ASSERT_TRUE(page.attach_capture(filled(40, 30, Qt::white)));
    page.mark_screenshots_stale();
    const QByteArray before = page.draft().screenshots()[0].png;
    bool accept = false;
    // Replaces the real previewer with a bare dialog that answers by itself. The lambda holds
    // accept by reference, so changing the variable later changes the answer of the next dialog.
    page.previewer_factory = [&accept](const QImage&, bool stale, QWidget* owner) -> QDialog* {
        EXPECT_TRUE(stale);
        auto* dialog = new QDialog(owner);
        // The answer is queued, not given here, so it arrives after the factory has returned the
        // dialog and an event loop runs. With the dialog as context, the timer is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, &accept] { accept ? dialog->accept() : dialog->reject(); });
        return dialog;
    };
    page.previewer_result = [](QDialog*) { return QByteArray("marked"); };
    EXPECT_FALSE(page.open_screenshot(0));
    EXPECT_EQ(page.draft().screenshots()[0].png, before);
    accept = true;
    // There is one screenshot, so index 3 is out of range and opens nothing, even though the
    // dialog would now accept.
    EXPECT_FALSE(page.open_screenshot(3));
    EXPECT_TRUE(page.open_screenshot(0));
    EXPECT_EQ(page.draft().screenshots()[0].png, QByteArray("marked"));
    // Marking up a picture replaces its bytes only; it still counts as coming from a previous
    // case.
    EXPECT_TRUE(page.draft().screenshots()[0].from_previous_case);
}
