// Feedback through the real main window: the user opens Settings ▸ Feedback…
// over a slide holding a picture, rates, writes, opens another case and
// submits. The screenshot the tab attaches is read back as pixels: the
// picture's place is a grey box, never the picture.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/services/feedback/feedback_store.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/feedback/feedback_panel.h"
#include "ui/panels/feedback/masked_capture.h"
#include "ui/panels/feedback/screenshot_strip.h"
#include "ui/panels/feedback/star_rating.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/panels/title_bar/case_drop_btn.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/panels/title_bar/eliding_label.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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

// The places of `window` that spell out the open case as the user sees
// them: the case button, the project path, every notice line with words on
// it, and every slide tab of every strip.
QList<QPair<QString, QRect>> case_text_places(AppMainWindow* window)
{
    QList<QPair<QString, QRect>> places;
    const auto add = [&](const QString& what, const QWidget* widget) {
        if (widget && widget->isVisible() && !widget->size().isEmpty())
            places.append({what, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
    };
    add(QStringLiteral("case button"), window->parts().title_bar->case_button());
    add(QStringLiteral("project path"), window->parts().title_bar->path_label());
    for (QLabel* line : context().status_snackbar->findChildren<QLabel*>())
        if (!line->text().isEmpty())
            add(QStringLiteral("notice ") + line->text(), line);
    for (CanvasTabBar* strip : window->findChildren<CanvasTabBar*>()) {
        if (!strip->isVisible())
            continue;
        const QStringList ids = strip->ids();
        for (const auto& [index, rect] : strip->layout_for(strip->width()).tabs)
            if (!surfaces::surface(ids.value(index)))
                places.append({QStringLiteral("tab ") + strip->title_of(ids.value(index)).value_or(QString()),
                               rect.translated(strip->mapTo(window, QPoint(0, 0)))});
    }
    return places;
}

// Pixels inside `area` (its border left aside) that are not the box's fill.
int unboxed_pixels(const QImage& shot, const QRect& area)
{
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    // A notice line may reach past the window's lower edge.
    const QRect inner = QRect((area.topLeft() * ratio), area.size() * ratio).adjusted(2, 2, -2, -2) & rgb.rect();
    int count = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            count += std::abs(c.red() - 58) + std::abs(c.green() - 62) + std::abs(c.blue() - 68) > 12;
        }
    return count;
}

// The words tesseract reads in `image`, lower case, blanks collapsed.
QString ocr(const QImage& image)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    // Twice the size: the window's small type reads more surely.
    if (!image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(png))
        return {};
    QProcess p;
    p.start(QStringLiteral("tesseract"), {png, QStringLiteral("stdout")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).toLower().simplified();
}

} // namespace

// The screenshot carries the window's shape, not the matter: the case's
// name on its button, its path, the notices and the titles the user gave
// the slides are boxed where they stand, while the rest of the title row is
// drawn.
TEST(FeedbackJourney, TheScreenshotBoxesTheCasesNameItsPathTheNoticesAndTheSlideTitles)
{
    StartedCase started(QStringLiteral("Smith v Jones"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = current_slide();
    PresentationSlideWidget* tile = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (PresentationSlideWidget* t : w->findChildren<PresentationSlideWidget*>())
            if (t->slide_id == id && t->isVisible())
                tile = t;
        return tile != nullptr;
    }));
    QLabel* caption = tile->title_label->label;
    QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, caption->rect().center());
    ASSERT_TRUE(wait_for([&] { return tile->title_label->is_editing(); }));
    tile->title_label->edit->selectAll();
    QTest::keyClicks(tile->title_label->edit, QStringLiteral("Jones deposition"));
    QTest::keyClick(tile->title_label->edit, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("slides"),
                          QStringLiteral("slide_id = '%1' AND title = 'Jones deposition'").arg(id)) == 1;
    }));
    ASSERT_TRUE(wait_for([&] {
        for (CanvasTabBar* strip : w->findChildren<CanvasTabBar*>())
            if (strip->isVisible() && strip->title_of(id).value_or(QString()) == QLatin1String("Jones deposition"))
                return true;
        return false;
    })) << "the slide's tab reads its new title";
    ASSERT_TRUE(w->parts().title_bar->case_button()->text().contains(QStringLiteral("Smith v Jones")));
    ASSERT_TRUE(w->parts().title_bar->path_label()->toolTip().contains(QStringLiteral("Smith v Jones")) ||
                w->parts().title_bar->path_label()->text().contains(QStringLiteral("Smith v Jones")));

    const QList<QPair<QString, QRect>> places = case_text_places(w);
    ASSERT_TRUE(std::any_of(places.cbegin(), places.cend(),
                            [](const auto& p) { return p.first == QLatin1String("tab Jones deposition"); }));
    const QImage before = w->grab().toImage();
    for (const auto& [what, rect] : places)
        ASSERT_GT(unboxed_pixels(before, rect), 0) << what.toStdString() << " shows on screen";

    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Settings"), QStringLiteral("Feedback…")}));
    FeedbackPanel* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = shown_page(w)) && page->strip()->thumbnail_count() == 1; }));
    const QImage shot = QImage::fromData(page->draft().screenshots().at(0).png, "PNG");
    ASSERT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("QH_FEEDBACK_SHOT"))
        shot.save(qEnvironmentVariable("QH_FEEDBACK_SHOT"));
    for (const auto& [what, rect] : places)
        EXPECT_EQ(unboxed_pixels(shot, rect), 0) << what.toStdString() << " is drawn in the screenshot at " << rect.x()
                                                 << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    // The title row's own buttons are still drawn: the picture shows the window.
    QAbstractButton* settings = w->parts().title_bar->button(QStringLiteral("titlebar.settings"));
    ASSERT_TRUE(settings && settings->isVisible());
    EXPECT_GT(unboxed_pixels(shot, QRect(settings->mapTo(w, QPoint(0, 0)), settings->size())), 0);

    // From the start screen: its recent cases list every matter by name.
    ASSERT_TRUE(go_to_start_screen(w));
    start_screen::WelcomePage* welcome = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (start_screen::WelcomePage* p : w->findChildren<start_screen::WelcomePage*>())
            if (p->isVisible() && p->recent_list()->count() > 0)
                welcome = p;
        return welcome != nullptr;
    }));
    const QRect recent(welcome->recent_list()->mapTo(w, QPoint(0, 0)), welcome->recent_list()->size());
    ASSERT_GT(unboxed_pixels(w->grab().toImage(), recent), 0) << "the recent cases show on screen";
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Settings"), QStringLiteral("Feedback…")}));
    ASSERT_TRUE(wait_for([&] { return (page = shown_page(w)) && page->strip()->thumbnail_count() == 2; }));
    const QImage from_start = QImage::fromData(page->draft().screenshots().at(1).png, "PNG");
    ASSERT_FALSE(from_start.isNull());
    if (!qEnvironmentVariableIsEmpty("QH_FEEDBACK_SHOT"))
        from_start.save(qEnvironmentVariable("QH_FEEDBACK_SHOT") + QStringLiteral(".start.png"));
    // A box this large carries its placeholder's word, and nothing else.
    EXPECT_LT(unboxed_pixels(from_start, recent), recent.width() * recent.height() / 20)
        << "the recent cases are drawn in the screenshot";
}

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

// The case's name stands in the title row, in its path and in the notice
// that it was saved. Read back with tesseract, the window on screen shows
// it; the capture and the screenshot the feedback page stores (what would be
// sent) hold it nowhere.
TEST(FeedbackJourney, TheCaptureAndTheStoredScreenshotReadBackHoldNoCaseName)
{
    StartedCase started(QStringLiteral("Okonkwo Fairbanks"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Okonkwo Fairbanks.qhproj saved")); }, 10000));
    const auto names_in = [](const QString& text) {
        return text.contains(QStringLiteral("okonkwo")) || text.contains(QStringLiteral("fairbanks"));
    };
    const QString on_screen = ocr(w->grab().toImage());
    ASSERT_TRUE(names_in(on_screen)) << "tesseract reads the name on screen: " << on_screen.toStdString();

    const QString captured = ocr(masked_capture::capture(w));
    EXPECT_FALSE(captured.isEmpty());
    EXPECT_FALSE(names_in(captured)) << captured.toStdString();

    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Settings"), QStringLiteral("Feedback…")}));
    FeedbackPanel* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = shown_page(w)) && page->strip()->thumbnail_count() == 1; }));
    const QImage stored = QImage::fromData(page->draft().screenshots().at(0).png, "PNG");
    ASSERT_FALSE(stored.isNull());
    const QString read_back = ocr(stored);
    EXPECT_FALSE(read_back.isEmpty());
    EXPECT_FALSE(names_in(read_back)) << read_back.toStdString();
}

// On a laptop screen the Feedback tab shows each of its five questions with
// its stars in its questions area, beside the message box and the strip of
// screenshots, with nothing to scroll to reach one.
TEST(FeedbackJourney, AllFiveQuestionsShowOnALaptopScreen)
{
    StartedCase started(QStringLiteral("Feedback v. Laptop"));
    ASSERT_TRUE(started.opened());
    AppMainWindow* w = started.w;
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Settings"), QStringLiteral("Feedback…")}));
    FeedbackPanel* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = shown_page(w)) && page->strip()->thumbnail_count() == 1; }));
    auto* questions = page->findChild<QScrollArea*>(QStringLiteral("feedback_questions"));
    ASSERT_NE(questions, nullptr);
    QCoreApplication::processEvents();
    const QRect seen = questions->viewport()->rect();
    int shown = 0;
    for (StarRating* stars : page->findChildren<StarRating*>()) {
        const QRect place(stars->mapTo(questions->viewport(), QPoint(0, 0)), stars->size());
        if (seen.contains(place))
            ++shown;
    }
    EXPECT_EQ(shown, 5) << "questions area " << seen.height() << " px high in a page of " << page->height();
    auto* message = page->findChild<QPlainTextEdit*>(QStringLiteral("feedback_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->height(), 90) << "the message box keeps room to write";
    // A page taller than its place scrolls whole, its message in reach.
    QWidget* port = page->parentWidget();
    auto* scroll = port ? qobject_cast<QScrollArea*>(port->parentWidget()) : nullptr;
    ASSERT_NE(scroll, nullptr) << "the page is held in a scroll area";
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(scroll->mapToGlobal(QPoint(0, 0)), scroll->size())))
        << "the tab lies inside the screen";
    scroll->ensureWidgetVisible(message);
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        scroll->viewport()->rect().intersects(QRect(message->mapTo(scroll->viewport(), QPoint(0, 0)), message->size())))
        << "the message box scrolls into view";
}
