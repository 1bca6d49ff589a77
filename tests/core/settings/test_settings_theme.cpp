#include "core/runtime/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/settings/language_settings.h"
#include "core/settings/theme_manager.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clear_test_settings();
        qApp->setStyleSheet(QString());
    }
};

TEST_F(Settings, RedirectWritesToIniAndBack)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("other.ini");
    set_settings_path_for_tests(ini);
    app_settings()->setValue("ui/probe", "here");
    EXPECT_TRUE(QFile::exists(ini));
    EXPECT_EQ(app_settings()->value("ui/probe").toString(), QStringLiteral("here"));
    set_settings_path_for_tests(test_settings_path());
    EXPECT_FALSE(app_settings()->contains("ui/probe"));
    set_settings_path_for_tests(QString());
    EXPECT_EQ(app_settings()->format(), QSettings::NativeFormat);
    EXPECT_FALSE(app_settings()->contains("ui/probe"));
    set_settings_path_for_tests(test_settings_path());
}

TEST_F(Settings, LanguageDefaultsToSystem)
{
    EXPECT_EQ(language_settings::get_language(), QStringLiteral("system"));
    language_settings::set_language("xx"); // stored as given
    EXPECT_EQ(language_settings::get_language(), QStringLiteral("xx"));
    EXPECT_EQ(language_settings::CODES(), (QStringList{"system", "en", "es"}));
}

TEST_F(Settings, SavedThemeDefaultsToDarkAndUnknownBecomesDark)
{
    ThemeManager tm(app_paths::app_root());
    QSignalSpy spy(&tm, &ThemeManager::theme_changed);
    tm.load_saved_theme();
    EXPECT_EQ(tm.current_theme(), QStringLiteral("dark"));
    EXPECT_EQ(app_settings()->value(ThemeManager::SETTING_KEY).toString(), QStringLiteral("dark"));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    ASSERT_EQ(spy.count(), 1);

    app_settings()->setValue(ThemeManager::SETTING_KEY, "sepia");
    tm.load_saved_theme();
    EXPECT_EQ(app_settings()->value(ThemeManager::SETTING_KEY).toString(), QStringLiteral("dark"));
    tm.apply_theme(QString());
    EXPECT_EQ(tm.current_theme(), QStringLiteral("dark"));
}

TEST_F(Settings, DefaultThemeClearsSheetAndReapplyStillSignals)
{
    ThemeManager tm(app_paths::app_root());
    tm.apply_theme("light");
    const QString light = qApp->styleSheet();
    EXPECT_TRUE(light.contains("Light theme"));
    QSignalSpy spy(&tm, &ThemeManager::theme_changed);
    tm.apply_theme("light");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(qApp->styleSheet(), light);
    tm.apply_theme("default");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(Settings, MissingSheetRunsUnthemedButKeepsName)
{
    QTemporaryDir empty_root;
    ThemeManager tm(empty_root.path());
    QSignalSpy spy(&tm, &ThemeManager::theme_changed);
    tm.apply_theme("light");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(app_settings()->value(ThemeManager::SETTING_KEY).toString(), QStringLiteral("light"));
}
