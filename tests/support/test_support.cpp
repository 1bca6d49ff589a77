/*
 * Tests share one home folder held in a function-local static, created empty on first use and
 * changed through its reference.
 */
#include "test_support.h"

#include "core/settings/app_settings.h"

QString& test_home_dir_ref()
{
    static QString dir;
    return dir;
}

QString test_home_dir() { return test_home_dir_ref(); }

QString test_settings_path() { return test_home_dir() + QStringLiteral("/settings.ini"); }

void clear_test_settings()
{
    auto s = app_settings();
    s->clear();
    s->sync();
}
