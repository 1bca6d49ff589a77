// Feedback through the real main window: the user opens Settings ▸ Feedback…
// over a slide holding a picture, rates, writes, opens another case and
// submits. The screenshot the tab attaches is read back as pixels: the
// picture's place is a grey box, never the picture.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/services/feedback/feedback_store.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/feedback/feedback_panel.h"
#include "ui/panels/feedback/screenshot_strip.h"
#include "ui/panels/feedback/star_rating.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

FeedbackPanel* shown_page(QWidget* window)
{
    for (FeedbackPanel* page : window->findChildren<FeedbackPanel*>())
        if (page->isVisible())
            return page;
    return nullptr;
}

int pixels_near(const QImage& image, const QColor& colour)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2) {
            const QColor c = rgb.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                12;
        }
    return count;
}

} // namespace

TEST(FeedbackJourney, TheFeedbackTabAttachesAMaskedScreenshotKeepsTheDraftAcrossCasesAndSubmits)
{
    StartedCase started(QStringLiteral("Feedback v. Form"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir dir;
    // Neither a swatch nor a hue of the colour wheel, which shows once the
    // picture is selected.
    const QColor sage(96, 160, 128);
    const QString png = test_files::write_png(dir.filePath(QStringLiteral("privileged memo.png")), 400, 300, sage);
    const int before = pixels_near(w->grab().toImage(), sage);
    ASSERT_FALSE(drop_picture(w, view, file, png).isEmpty());
    ASSERT_TRUE(wait_for([&] { return pixels_near(w->grab().toImage(), sage) > before + 1000; }));

    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Settings"), QStringLiteral("Feedback…")}));
    FeedbackPanel* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = shown_page(w)) && page->strip()->thumbnail_count() == 1; }));
    EXPECT_TRUE(notice_shown(QStringLiteral("Screenshot 1 added")));
    // The view the user came from, with the picture boxed and its own
    // pixels never drawn.
    const QImage shot = QImage::fromData(page->draft().screenshots().at(0).png, "PNG");
    ASSERT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("QH_FEEDBACK_SHOT"))
        shot.save(qEnvironmentVariable("QH_FEEDBACK_SHOT"));
    EXPECT_EQ(pixels_near(shot, sage), before);
    EXPECT_GT(pixels_near(shot, QColor(58, 62, 68)), 1000);

    StarRating* overall = page->row(QStringLiteral("overall"))->stars();
    click_at(overall, overall->star_center(2).toPoint());
    QPlainTextEdit* followup = page->row(QStringLiteral("overall"))->followup_editor();
    ASSERT_TRUE(wait_for([&] { return followup->isVisible(); }));
    click(page->message_editor());
    QTest::keyClicks(page->message_editor(), QStringLiteral("Exports were slow."));
    EXPECT_TRUE(button(w, QStringLiteral("Submit")) != nullptr);
    // Written after the pause, outside any case folder.
    ASSERT_TRUE(wait_for([] {
        QFile f(feedback_store::draft_path());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("Exports were slow.");
    }));

    // Another case opens: the words stay, the picture is marked as the
    // previous case's.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Second v. Matter")));
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Settings"), QStringLiteral("Feedback…")}));
    ASSERT_TRUE(wait_for([&] { return shown_page(w) == page && page->strip()->thumbnail_count() == 2; }));
    EXPECT_TRUE(page->draft().screenshots().at(0).from_previous_case);
    EXPECT_FALSE(page->draft().screenshots().at(1).from_previous_case);
    EXPECT_EQ(page->strip()->thumbnails().at(0)->toolTip(), QStringLiteral("From a previous case"));
    EXPECT_EQ(page->message_editor()->toPlainText(), QStringLiteral("Exports were slow."));

    QAbstractButton* submit = button(w, QStringLiteral("Submit"));
    ASSERT_TRUE(submit);
    click(submit);
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Feedback saved")); }));
    EXPECT_FALSE(QFile::exists(feedback_store::draft_path()));
    EXPECT_TRUE(page->message_editor()->toPlainText().isEmpty());
    EXPECT_EQ(overall->score(), 0);
    EXPECT_EQ(page->strip()->thumbnail_count(), 0);
}
