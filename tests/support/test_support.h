#pragma once

#include <QString>

// Folder private to this test process (HOME points inside it).
QString test_home_dir();
// The INI file every app_settings() call writes to in tests.
QString test_settings_path();
// Removes every stored setting, so a test starts from defaults.
void clear_test_settings();
