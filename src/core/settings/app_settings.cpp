/*
 * Opens the settings store afresh for each call: an INI file while a redirect path is set, the
 * native per-user store otherwise. That path is the only shared state and is read and written
 * under one mutex.
 */
#include "core/settings/app_settings.h"

#include <QMutex>

namespace {

QMutex& redirect_mutex()
{
    static QMutex m;
    return m;
}

QString& redirect()
{
    static QString path;
    return path;
}

} // namespace

std::unique_ptr<QSettings> app_settings()
{
    QString path;
    {
        QMutexLocker lock(&redirect_mutex());
        // Copied under the lock, so building the QSettings below does not hold the mutex.
        path = redirect();
    }
    if (!path.isEmpty())
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QuillHarbor"),
                                       QStringLiteral("QuillHarbor"));
}

void set_settings_path_for_tests(const QString& path)
{
    QMutexLocker lock(&redirect_mutex());
    redirect() = path;
}

QString SettingKey::read() const
{
    return app_settings()->value(QLatin1String(key), QString::fromUtf8(fallback)).toString();
}

void SettingKey::write(const QString& value) const
{
    auto s = app_settings();
    s->setValue(QLatin1String(key), value);
    s->sync();
}
