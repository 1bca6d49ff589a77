#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The one place that constructs the per-user settings store ("QuillHarbor" /
// "QuillHarbor", native format, user scope). Values that may hold user paths
// or names belong in the global database's preferences instead.
std::unique_ptr<QSettings> app_settings();

// Points every later app_settings() at an INI file (empty path: native store again).
void set_settings_path_for_tests(const QString& path);

// A setting declared once with its key and default.
struct SettingKey
{
    const char* key;
    const char* fallback;

    QString read() const;
    void write(const QString& value) const;
};
