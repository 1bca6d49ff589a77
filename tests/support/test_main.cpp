// Test main: a headless QApplication, and a private HOME and settings file so
// no test touches the user's settings, state folder or cases.
#include "test_support.h"

#include "core/settings/app_settings.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

QString& test_home_dir_ref();

int main(int argc, char** argv)
{
    // Tests set their own environment: a developer's debug switch would change
    // what the logging tests see.
    qunsetenv("QUILLHARBOR_DEBUG");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir private_home;
    if (!private_home.isValid())
        return 2;
    // A child process that must find its parent's state gets a shared home.
    QDir home(qEnvironmentVariableIsSet("TEST_FIXED_HOME") ? qEnvironmentVariable("TEST_FIXED_HOME")
                                                           : private_home.path());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    test_home_dir_ref() = home.path();
    set_settings_path_for_tests(test_settings_path());

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
