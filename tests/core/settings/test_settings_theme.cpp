/*
 * Tests the settings store, the language code and the theme manager, which share state that lasts
 * for the whole process: the settings location and the application's style sheet. Applying a theme
 * sets the sheet, stores the name and emits theme_changed, while apply_saved_sheet() does the
 * first step alone. A test that moves the settings elsewhere has to point them back to the test
 * file before it ends.
 */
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

// Settings and style sheet outlive a test, so both are emptied first; otherwise the result would
// depend on the order in which the tests run.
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
    // With no path given, the settings use the platform's native store, so this part just reads
    // and writes nothing there.
    set_settings_path_for_tests(QString());
    EXPECT_EQ(app_settings()->format(), QSettings::NativeFormat);
    EXPECT_FALSE(app_settings()->contains("ui/probe"));
    // Without this, later tests would work on the native settings of whoever runs them.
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

    // An unknown stored name is corrected in the settings as well as on screen: after loading,
    // "sepia" has become "dark".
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
    // Attached after the first apply, so the one signal counted belongs to applying the same theme
    // again.
    QSignalSpy spy(&tm, &ThemeManager::theme_changed);
    tm.apply_theme("light");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(qApp->styleSheet(), light);
    tm.apply_theme("default");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

// The root folder holds no sheets. The name is still stored and signalled, so the user's choice is
// kept although there is nothing to show for it.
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

// Before the first widget the window sets the saved theme's sheet alone: no
// signal, nothing stored; the theme applied afterwards finds it in place.
TEST_F(Settings, TheSavedSheetIsSetAloneBeforeTheThemeIsApplied)
{
    // An unknown name shows the dark sheet, as does a missing one, while "default" is a known name
    // that stands for no sheet.
    const struct
    {
        const char* stored; // null: nothing stored
        const char* marker; // in the sheet set; null: no sheet
    } cases[] = {{nullptr, "Dark theme"}, {"light", "Light theme"}, {"sepia", "Dark theme"}, {"default", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        clear_test_settings();
        qApp->setStyleSheet(QString());
        if (c.stored)
            app_settings()->setValue(ThemeManager::SETTING_KEY, c.stored);
        ThemeManager tm(app_paths::app_root());
        QSignalSpy spy(&tm, &ThemeManager::theme_changed);
        tm.apply_saved_sheet();
        if (c.marker)
            EXPECT_TRUE(qApp->styleSheet().contains(QLatin1String(c.marker)));
        else
            EXPECT_TRUE(qApp->styleSheet().isEmpty());
        EXPECT_EQ(spy.count(), 0);
        // "sepia" has to stay stored at this point although the dark sheet is shown; the
        // correction is left to load_saved_theme().
        EXPECT_EQ(app_settings()->value(ThemeManager::SETTING_KEY).toString(),
                  c.stored ? QString::fromLatin1(c.stored) : QString());
        const QString set = qApp->styleSheet();
        tm.load_saved_theme();
        // Both ways of choosing the sheet have to agree, or the window would change its look just
        // after it appears. The signal comes with this second step.
        EXPECT_EQ(qApp->styleSheet(), set) << "the theme applied later keeps the sheet";
        EXPECT_EQ(spy.count(), 1);
    }
}
