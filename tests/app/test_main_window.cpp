#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/runtime/startup_reporter.h"
#include "core/settings/theme_manager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(MainWindow, BuildsInOrderAndPublishesSlots)
{
    QSignalSpy spy(&startup_reporter(), &StartupReporter::progress);
    auto window = std::make_unique<AppMainWindow>();
    EXPECT_EQ(context().main_window.data(), window.get());
    ASSERT_TRUE(context().theme_manager);
    EXPECT_EQ(context().theme_manager->current_theme(), QStringLiteral("dark"));
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->_current_fill_color, QColor(Qt::white));
    EXPECT_EQ(window->_current_line_color, QColor(Qt::black));

    QList<int> milestones;
    for (const auto& args : spy)
        milestones << args.at(0).toInt();
    EXPECT_EQ(milestones, (QList<int>{5, 15, 32, 40, 52, 62, 72, 82, 90, 96}));
    window.reset();
    EXPECT_TRUE(context().main_window.isNull());
}

TEST(MainWindow, CancelAtFirstMilestoneLeavesOnlyTheWindowSlot)
{
    StartupReporter& r = startup_reporter();
    r.attach();
    r.cancel();
    context().theme_manager = nullptr;
    EXPECT_THROW(AppMainWindow w, StartupCancelled);
    r.detach();
    EXPECT_TRUE(context().theme_manager.isNull());
}
