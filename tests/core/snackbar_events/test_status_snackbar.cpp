/*
 * Checks the text made for every kind of notice, and the status line that shows those notices. The
 * first test calls EventMessages directly; the others drive a StatusSnackbar through log_event,
 * set_progress, toggle_expand or a TaskRegistry and read back its text, progress value, fade
 * state, height or history. Results that arrive through the event loop are waited for before they
 * are asserted. The last two tests replace the application-wide style sheet and judge the widget
 * by its rendered pixels, so they save the old sheet first and restore it as their last step.
 */
#include "core/registries/task_registry.h"
#include "core/snackbar_events/event_messages.h"
#include "core/snackbar_events/status_snackbar.h"
#include "wait.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The event is filled by position, so the order name, type, time, progress, index has to match the
// members of SnackbarEvent.
QString message(SnackbarEventType type, const QString& name, int progress = 0, int index = -1)
{
    return EventMessages::get_message(SnackbarEvent{name, type, QDateTime::currentDateTime(), progress, index});
}

} // namespace

TEST(EventMessages, OneTemplatePerType)
{
    using T = SnackbarEventType;
    struct Case
    {
        T type;
        const char* expected;
    } cases[] = {
        {T::IMPORT, "\"PX-12.pdf\" added to canvas"},
        {T::DELETE_WHITE, "Removing white from: PX-12.pdf"},
        {T::DELETE_FILE, "Deleting file: PX-12.pdf"},
        {T::SUCCESS, "Success: PX-12.pdf"},
        {T::FAILURE, "Error: PX-12.pdf"},
        {T::INFORMATION, "PX-12.pdf"},
        {T::PROGRESS, "PX-12.pdf: 40%"},
        {T::UNDO, "Undone: PX-12.pdf"},
        {T::REDO, "Redone: PX-12.pdf"},
        {T::SCALE, "Scaled: PX-12.pdf"},
        {T::ADD_SLIDE, "Slide Added: PX-12.pdf"},
        {T::DELETE_SLIDE, "\"PX-12.pdf\" Deleted"},
        {T::MOVE_SLIDE, "\"PX-12.pdf\" moved to 3"},
        {T::BATCH_RENAME, "Batch Rename: PX-12.pdf"},
        {T::OCR, "OCR enabling: PX-12.pdf"},
        {T::OCR_DONE, "\"PX-12.pdf\" is now searchable"},
        {T::OCR_STOPPED, "OCR stopped: PX-12.pdf"},
        {T::FEEDBACK_CAPTURE, "Screenshot PX-12.pdf added"},
        {T::FEEDBACK_SAVED, "Feedback saved"},
        {T::FEEDBACK_ERROR, "Could not save your feedback"},
    };
    // Ties the table to the enum: a new event type raises the count and stops the build until a
    // row is added here. It compares numbers of rows, so it would not notice one type listed twice
    // in place of another.
    static_assert(std::size(cases) == SNACKBAR_EVENT_TYPE_COUNT);
    // Every row is given progress 40 and index 3, yet just two templates show them: PROGRESS ends
    // in "40%" and MOVE_SLIDE in "moved to 3". FEEDBACK_SAVED and FEEDBACK_ERROR leave even the
    // name out.
    for (const auto& c : cases)
        EXPECT_EQ(message(c.type, "PX-12.pdf", 40, 3), QString::fromUtf8(c.expected)) << c.expected;

    // With 7 and 9 passed in, a second pass over the filled text would give "Success: 7 and 9".
    EXPECT_EQ(message(T::SUCCESS, "{progress} and {index}", 7, 9), "Success: {progress} and {index}")
        << "a name is filled once and never scanned again";
    EXPECT_EQ(message(T::INFORMATION, "{name}"), "{name}");
}

TEST(StatusSnackbar, NoticesFadeUnlessErrorOrUnfinished)
{
    StatusSnackbar bar;
    EXPECT_EQ(bar.objectName(), "status_snackbar");
    EXPECT_EQ(bar.current_text(), "Ready");
    EXPECT_FALSE(bar.progress_visible());
    EXPECT_EQ(bar.height(), StatusSnackbar::COLLAPSED_HEIGHT);

    using T = SnackbarEventType;
    // The rows pin two rules. PROGRESS and DELETE_WHITE show the progress bar even at 0, and an
    // INFORMATION notice shows it once it carries progress such as 50. A fade is scheduled when
    // the notice is not an error and has either no progress bar or one at 100.
    struct Case
    {
        const char* what;
        T type;
        int progress;
        bool bar_shown;
        int bar_value;
        bool fades;
    } cases[] = {
        {"info", T::INFORMATION, 0, false, 0, true},
        {"error stays", T::FAILURE, 0, false, 0, false},
        {"progress at 0", T::PROGRESS, 0, true, 0, false},
        {"progress at 100", T::PROGRESS, 100, true, 100, true},
        {"info with progress", T::INFORMATION, 50, true, 50, false},
        {"batch rename", T::BATCH_RENAME, 10, true, 10, false},
        {"white removal", T::DELETE_WHITE, 0, true, 0, false},
        {"success", T::SUCCESS, 0, false, 0, true},
    };
    // One bar goes through all the rows, so each row also checks that nothing is left over from
    // the one before: "error stays" must cancel the fade scheduled by "info", and "success" must
    // hide the progress bar that "white removal" showed.
    for (const auto& c : cases) {
        bar.log_event("Deposition of J. Doe", c.type, c.progress);
        EXPECT_EQ(bar.progress_visible(), c.bar_shown) << c.what;
        // The value is compared just for rows that show the bar; the 0 in the other rows is a
        // filler.
        if (c.bar_shown) {
            EXPECT_EQ(bar.progress_value(), c.bar_value) << c.what;
        }
        EXPECT_EQ(bar.is_fade_scheduled(), c.fades) << c.what;
    }
    // The eight notices share one name and still give eight history entries, so entries are not
    // merged by name.
    EXPECT_EQ(bar.history().size(), std::size(cases));
}

TEST(StatusSnackbar, ErrorsAreBoldRedAndNamesAreNeverMarkup)
{
    StatusSnackbar bar;
    // Errors are shown as rich text, so the name has to be escaped first; otherwise the label
    // would read the img and b tags as markup.
    bar.log_event("<img src=x> & <b>PX-3</b>", SnackbarEventType::FAILURE);
    EXPECT_TRUE(bar.current_text_is_rich());
    EXPECT_TRUE(bar.current_text().contains("#e74c3c"));
    EXPECT_TRUE(bar.current_text().contains("&lt;img src=x&gt; &amp; &lt;b&gt;PX-3&lt;/b&gt;"))
        << bar.current_text().toStdString();

    // A plain notice must not be escaped: in plain text the reader would see the entity "&lt;"
    // itself instead of the bracket.
    bar.log_event("<b>not bold</b>", SnackbarEventType::INFORMATION);
    EXPECT_FALSE(bar.current_text_is_rich());
    EXPECT_EQ(bar.current_text(), "<b>not bold</b>");

    const QStringList h = bar.history();
    ASSERT_EQ(h.size(), 2);
    const QRegularExpression stamp("^\\d\\d:\\d\\d:\\d\\d - ");
    EXPECT_TRUE(stamp.match(h[0]).hasMatch()) << h[0].toStdString();
    EXPECT_TRUE(h[0].endsWith(" - <b>not bold</b>")) << "newest first";
    EXPECT_TRUE(h[1].endsWith(" - Error: <img src=x> & <b>PX-3</b>")) << "the history keeps the plain message";
}

TEST(StatusSnackbar, FadeSequenceAndAnAbandonedFade)
{
    StatusSnackbar bar;
    bar.log_event("Exhibit 4 stamped", SnackbarEventType::SUCCESS);
    // Starts the fade by hand instead of waiting for the notice's own timer to do it.
    bar.start_fade_out();
    WAIT_EQ_WITHIN(bar.current_text(), QString("Ready"), 5000);
    EXPECT_FALSE(bar.progress_visible());

    // A second notice during a fade-out: opaque at once, and the finished
    // fade does not reset it to "Ready".
    bar.log_event("Slide 2", SnackbarEventType::PROGRESS, 30);
    bar.start_fade_out();
    // Read after the fade has started, so the rise checked below can come from nothing but the
    // next log_event.
    const int generation = bar.fade_generation();
    bar.log_event("Slide 3", SnackbarEventType::ADD_SLIDE);
    EXPECT_GT(bar.fade_generation(), generation);
    // No event loop runs between log_event and this check, so the effect has to be gone when
    // log_event returns; a deferred delete would still be found here.
    EXPECT_EQ(bar.findChildren<QGraphicsEffect*>().size(), 0) << "the row is fully opaque again";
    // The wait has to outlast the old fade but end before the new notice fades by itself, since
    // after that "Ready" would be the right text.
    QTest::qWait(StatusSnackbar::FADE_OUT_MS + 200); // the abandoned fade's end must not reset the text
    EXPECT_EQ(bar.current_text(), "Slide Added: Slide 3");

    // The whole way back to "Ready" from the notice's own timer.
    WAIT_EQ_WITHIN(bar.current_text(), QString("Ready"), 10000);
}

TEST(StatusSnackbar, FollowsTaskProgress)
{
    TaskRegistry tasks;
    // The registry is declared before the bar that is given its address, so it is also destroyed
    // after it.
    StatusSnackbar bar(nullptr, &tasks);
    bar.log_event("Starting", SnackbarEventType::INFORMATION);
    ASSERT_TRUE(bar.is_fade_scheduled());

    // The fraction is cut off, not rounded: 37.6 shows as 37 in both the text and the bar, where
    // rounding would give 38.
    tasks.update_progress("export:1", 37.6);
    WAIT_EQ_WITHIN(bar.current_text(), QString("export:1: 37%"), 5000);
    EXPECT_EQ(bar.progress_value(), 37);
    EXPECT_TRUE(bar.progress_visible());
    // Running progress cancels the fade that "Starting" had scheduled, so the line does not go
    // back to "Ready" in the middle of a task.
    EXPECT_FALSE(bar.is_fade_scheduled());

    // After this call the text and the bar disagree on purpose: the line still says 37% while the
    // bar stands at 55.
    bar.set_progress(55.0, QString());
    EXPECT_EQ(bar.current_text(), "export:1: 37%") << "an empty name changes only the bar";
    EXPECT_EQ(bar.progress_value(), 55);

    tasks.update_progress("export:1", 100.0);
    WAIT_TRUE_WITHIN(bar.is_fade_scheduled(), 5000);
    EXPECT_EQ(bar.current_text(), "export:1: 100%");

    const int generation = bar.fade_generation();
    // Unlike 37.6 above, progress 0 does not cancel a scheduled fade, so the one set at 100 is
    // still pending afterwards.
    bar.set_progress(0.0, "idle");
    EXPECT_EQ(bar.fade_generation(), generation) << "progress updates leave the fade generation alone";
    EXPECT_TRUE(bar.is_fade_scheduled());
}

// An error stays on the line through task progress, which moves only the bar
// and never fades the error out; the next notice takes its place.
TEST(StatusSnackbar, TaskProgressLeavesAnErrorOnTheLine)
{
    TaskRegistry tasks;
    StatusSnackbar bar(nullptr, &tasks);
    bar.log_event("Lease.pdf could not be copied into the case", SnackbarEventType::FAILURE);
    const QString error = bar.current_text();
    ASSERT_TRUE(bar.current_text_is_rich());

    tasks.update_progress("pdf_thumbs:Lease.pdf", 40.0);
    // The wait is on the bar's value because the text is expected not to change, which leaves the
    // value as the sign that the update has arrived.
    WAIT_EQ_WITHIN(bar.progress_value(), 40, 5000);
    EXPECT_EQ(bar.current_text(), error);
    // For a plain line, reaching 100 schedules a fade, as in the test above; with an error on the
    // line it must not.
    tasks.update_progress("pdf_thumbs:Lease.pdf", 100.0);
    WAIT_EQ_WITHIN(bar.progress_value(), 100, 5000);
    EXPECT_EQ(bar.current_text(), error);
    EXPECT_FALSE(bar.is_fade_scheduled()) << "an error is never faded out by progress";

    bar.log_event("Slide 2", SnackbarEventType::ADD_SLIDE);
    EXPECT_EQ(bar.current_text(), "Slide Added: Slide 2");
    // The ADD_SLIDE notice has replaced the error, so a named progress update may write the line
    // again.
    bar.set_progress(30.0, "export:1");
    EXPECT_EQ(bar.current_text(), "export:1: 30%") << "after a plain notice, progress shows again";
}

TEST(StatusSnackbar, ExpandsIntoTheHistory)
{
    StatusSnackbar bar;
    bar.toggle_expand();
    EXPECT_TRUE(bar.is_expanded());
    // The height is read straight after the toggle, so it has to change within the call and not at
    // the end of an animation.
    EXPECT_EQ(bar.height(), StatusSnackbar::EXPANDED_HEIGHT);
    bar.toggle_expand();
    EXPECT_FALSE(bar.is_expanded());
    EXPECT_EQ(bar.height(), StatusSnackbar::COLLAPSED_HEIGHT);
}

// Under the dark theme, whose rule gives every widget a dark background, the
// history rows stay light with dark text, as the bar's own look says.
TEST(StatusSnackbar, HistoryRowsAreReadableUnderTheDarkTheme)
{
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #1f2226; color: #e6e6e6; }"));
    {
        // The inner block destroys the bar before the old style sheet is put back, so the bar
        // meets one sheet in its whole life.
        StatusSnackbar bar;
        bar.resize(600, StatusSnackbar::COLLAPSED_HEIGHT);
        bar.log_event(QStringLiteral("Case saved"), SnackbarEventType::INFORMATION);
        bar.toggle_expand();
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        QLabel* row = nullptr;
        // A history row carries a time stamp and " - " before the message, so this suffix tells it
        // from the bar's own label, which reads just "Case saved".
        for (QLabel* label : bar.findChildren<QLabel*>())
            if (label->text().endsWith(QStringLiteral(" - Case saved")))
                row = label;
        ASSERT_NE(row, nullptr);
        // Expanding may need some turns of the event loop before the row is laid out; an image
        // taken too early could be too narrow to hold any text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return row->isVisible() && row->width() > 50; }));
        const QImage image = row->grab().toImage();
        const QColor ground = image.pixelColor(2, 2);
        EXPECT_GT(ground.lightness(), 200) << ground.name().toStdString();
        // Smoothed letters give many shades between text and ground, so the darkest pixel of the
        // whole row stands for the text colour.
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, image.pixelColor(x, y).lightness());
        EXPECT_LT(darkest, 90); // the text
    }
    qApp->setStyleSheet(before);
}

// The bar's row takes the light face with dark words under the light theme,
// whose rule gives every widget a light ground, and gives the dark face back
// exactly.
TEST(StatusSnackbar, TheBarsRowTurnsLightAndBackToItsDarkFace)
{
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #f4f5f7; color: #1d1f22; }"));
    {
        StatusSnackbar bar;
        bar.resize(600, StatusSnackbar::COLLAPSED_HEIGHT);
        bar.log_event(QStringLiteral("Case saved"), SnackbarEventType::INFORMATION);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        // A point of bare row between the words and the expand button.
        const QPoint ground(bar.width() / 2, StatusSnackbar::COLLAPSED_HEIGHT / 2);
        // Takes a new image on each call, so it reads the face in force at that moment. It covers
        // the left 200 pixels, where the words are, and leaves out two pixel rows at the top and
        // bottom so that edges do not count.
        auto word_extremes = [&bar] {
            const QImage image = bar.grab(QRect(0, 2, 200, StatusSnackbar::COLLAPSED_HEIGHT - 4)).toImage();
            int darkest = 255, lightest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
                    lightest = std::max(lightest, qGray(image.pixel(x, y)));
                }
            return std::pair{darkest, lightest};
        };
        // The bar keeps its own dark ground although the application's sheet asks for a light one;
        // the light face comes from set_light_face, not from the sheet.
        EXPECT_EQ(bar.grab(QRect(ground, QSize(1, 1))).toImage().pixelColor(0, 0), QColor(0x3c, 0x3f, 0x41));

        bar.set_light_face(true);
        EXPECT_TRUE(bar.light_face());
        EXPECT_GT(qGray(bar.grab(QRect(ground, QSize(1, 1))).toImage().pixel(0, 0)), 200);
        EXPECT_LT(word_extremes().first, 90) << "the words are dark on the light row";

        bar.set_light_face(false);
        EXPECT_EQ(bar.grab(QRect(ground, QSize(1, 1))).toImage().pixelColor(0, 0), QColor(0x3c, 0x3f, 0x41));
        // The dark ground itself has a grey of (60*11 + 63*16 + 65*5) / 32 = 62, so a value above
        // 200 has to come from what is drawn on it.
        EXPECT_GT(word_extremes().second, 200) << "the words are white on the dark row";
    }
    qApp->setStyleSheet(before);
}
