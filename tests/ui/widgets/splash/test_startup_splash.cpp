// The start-up card: it follows the reporter's milestones, its close
// button cancels the start, and finish() shows the window no sooner than
// the card's minimum time and fades the card away.
#include "core/runtime/startup_reporter.h"
#include "ui/widgets/splash/startup_loading_screen.h"

#include "wait.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Detach
{
    // The next card's attach clears a cancel left behind.
    ~Detach() { startup_reporter().detach(); }
};

} // namespace

TEST(StartupSplash, MilestonesMoveTheBarClampedAndKeepTheLastMessage)
{
    Detach detach;
    StartupLoadingScreen splash;
    EXPECT_EQ(splash.status(), QStringLiteral("Starting up…"));
    const struct
    {
        double percent;
        const char* message;
        int bar;
        const char* status;
    } rows[] = {
        {5, "Opening databases", 5, "Opening databases"},
        {41.7, "", 41, "Opening databases"},
        {120, "Panels", 100, "Panels"},
        {-5, "", 0, "Panels"},
    };
    for (const auto& row : rows) {
        report_startup(row.percent, QString::fromUtf8(row.message));
        EXPECT_EQ(splash.progress(), row.bar) << row.percent;
        EXPECT_EQ(splash.status(), QString::fromUtf8(row.status)) << row.percent;
    }
}

// The close button: disabled, "Cancelling…", and the next milestone of the
// window's build ends it.
TEST(StartupSplash, TheCloseButtonCancelsAtTheNextMilestone)
{
    Detach detach;
    StartupLoadingScreen splash;
    QSignalSpy cancelled(&splash, &StartupLoadingScreen::cancelled);
    auto* close = splash.findChild<QPushButton*>(QStringLiteral("splashClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Cancel and quit"));
    close->click();
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(splash.status(), QStringLiteral("Cancelling…"));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_THROW(report_startup(50, QStringLiteral("Canvas")), StartupCancelled);
}

// A quick build: the window shows only once the card has been up for
// 0.4 s, and the card then fades out and closes.
TEST(StartupSplash, AQuickBuildShowsTheWindowAfterTheMinimumTimeThenFades)
{
    Detach detach;
    QElapsedTimer since;
    since.start();
    auto* splash = new StartupLoadingScreen;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<StartupLoadingScreen> alive(splash);
    splash->show();
    QWidget window;
    splash->finish(&window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(splash->progress(), 100);
    EXPECT_EQ(splash->status(), QStringLiteral("Ready"));
    EXPECT_FALSE(startup_reporter().attached()) << "later milestones no longer pump or cancel";
    WAIT_TRUE(window.isVisible());
    EXPECT_GE(since.elapsed(), StartupLoadingScreen::MIN_VISIBLE_MS);
    WAIT_TRUE(!alive);
}

// Without a logo the plate is the default blue pair with the monogram; a
// logo's colours replace them only where they are nearly opaque.
TEST(StartupSplash, ThePlateTakesALogosColoursOnlyWhereTheyAreOpaque)
{
    Detach detach;
    StartupLoadingScreen splash;
    EXPECT_EQ(splash.plate_top(), QColor(0x33, 0x51, 0x7d));
    EXPECT_EQ(splash.plate_bottom(), QColor(0x15, 0x27, 0x40));
    QImage card(splash.size(), QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    splash.render(&card);
    const QColor near_top = card.pixelColor(StartupLoadingScreen::LOGO_PAD + 4, StartupLoadingScreen::LOGO_PAD + 4);
    EXPECT_LT(std::abs(near_top.blue() - 0x7d), 24) << "the plate's top is painted blue";
    const int side = StartupLoadingScreen::HEIGHT - 2 * StartupLoadingScreen::LOGO_PAD;
    int light = 0;
    for (int x = StartupLoadingScreen::LOGO_PAD; x < StartupLoadingScreen::LOGO_PAD + side; ++x)
        light += card.pixelColor(x, StartupLoadingScreen::HEIGHT / 2 + 4).lightness() > 200;
    EXPECT_GT(light, 5) << "the monogram crosses the plate's middle";

    QImage logo(100, 100, QImage::Format_ARGB32);
    logo.fill(QColor(10, 200, 30, 255));
    for (int x = 0; x < 100; ++x)
        logo.setPixelColor(x, 90, QColor(250, 0, 0, 150));
    const auto [top, bottom] = StartupLoadingScreen::plate_colours(QPixmap::fromImage(logo));
    EXPECT_EQ(top, QColor(10, 200, 30));
    EXPECT_EQ(bottom, QColor(0x15, 0x27, 0x40)) << "a see-through sample keeps the default";
}
