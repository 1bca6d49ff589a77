/*
 * Combines stored preferences with environment switches into the answers the diagnostics act on.
 * Settings are read afresh on each call and nothing is cached here, so a changed preference counts
 * from the next call. For the crash mode and the endpoints a switch takes precedence over the
 * stored value. Callers that act on consent need resolved_mode and usage_active, since
 * crash_reporting_mode and usage_enabled return the stored choice without the switches.
 */
#include "core/diagnostics/diagnostics_settings.h"

#include "config/config.h"
#include "config/env_switches.h"
#include "core/settings/app_settings.h"

#include <QDir>
#include <QUuid>

#include <stdexcept>

namespace diagnostics_settings {

namespace {

bool true_word(const QString& raw)
{
    const QString v = raw.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("on") || v == QLatin1String("yes") ||
        v == QLatin1String("true");
}

QString server_path(const char* path)
{
    QString server = app_settings()->value(QLatin1String(KEY_REPORT_SERVER)).toString().trimmed();
    if (server.isEmpty())
        return {};
    // Trailing slashes are cut because path brings its own leading one; otherwise the joined
    // address would contain a double slash.
    while (server.endsWith(u'/'))
        server.chop(1);
    return server + QLatin1String(path);
}

} // namespace

QString install_id()
{
    auto settings = app_settings();
    const QString stored = settings->value(QLatin1String(KEY_INSTALL_ID)).toString();
    // A UUID without braces has 32 hex digits and 4 hyphens, 36 characters. Only the length is
    // tested, not the form.
    if (stored.size() == 36)
        return stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    settings->setValue(QLatin1String(KEY_INSTALL_ID), made);
    settings->sync();
    return made;
}

// Reading is lenient, so a stored " Auto " counts as "auto", while the setter accepts only the
// exact lower-case words.
QString crash_reporting_mode()
{
    const QString mode = app_settings()->value(QLatin1String(KEY_CRASH_MODE)).toString().trimmed().toLower();
    if (mode == QLatin1String("never") || mode == QLatin1String("auto"))
        return mode;
    return QStringLiteral("ask");
}

void set_crash_reporting_mode(const QString& mode)
{
    if (mode != QLatin1String("never") && mode != QLatin1String("ask") && mode != QLatin1String("auto"))
        throw std::invalid_argument((QStringLiteral("invalid crash reporting mode: '") + mode + u'\'').toStdString());
    auto settings = app_settings();
    settings->setValue(QLatin1String(KEY_CRASH_MODE), mode);
    settings->sync();
}

bool force_disabled()
{
    return true_word(env_switches::diagnostics_disabled()) || true_word(env_switches::crash_reporting_disabled());
}

bool force_enabled() { return true_word(env_switches::crash_reporting_force()); }

// The order settles conflicts: with both kinds of switch set the result is "never". The force
// switch alone gives "auto", whatever mode is stored.
QString resolved_mode()
{
    if (force_disabled())
        return QStringLiteral("never");
    if (force_enabled())
        return QStringLiteral("auto");
    return crash_reporting_mode();
}

bool usage_enabled()
{
    const QVariant stored = app_settings()->value(QLatin1String(KEY_USAGE));
    // Settings kept as text give a boolean back as a string, which the word test below handles. A
    // value that was never stored converts to an empty string and reads as off.
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    return true_word(stored.toString());
}

void set_usage_enabled(bool on)
{
    auto settings = app_settings();
    settings->setValue(QLatin1String(KEY_USAGE), on);
    settings->sync();
}

// Either disabling switch turns usage off too, including the one for crash reporting. The force
// switch has no effect here.
bool usage_active() { return usage_enabled() && !force_disabled(); }

QString state_dir() { return config::STATE_DIR(); }
QString crash_dir() { return QDir(state_dir()).filePath(QStringLiteral("crash")); }
QString outbox_dir() { return QDir(state_dir()).filePath(QStringLiteral("crash_outbox")); }
QString usage_json_path() { return QDir(state_dir()).filePath(QStringLiteral("usage.json")); }
QString reported_signatures_path() { return QDir(state_dir()).filePath(QStringLiteral("crash_reported.json")); }

QString crash_endpoint()
{
    // The switch must hold the complete address, since the path is added only to the stored
    // server.
    const QString env = env_switches::crash_endpoint();
    return env.isEmpty() ? server_path("/v1/crash-report") : env;
}

QString usage_endpoint()
{
    const QString env = env_switches::usage_endpoint();
    return env.isEmpty() ? server_path("/v1/usage") : env;
}

QString upload_token() { return env_switches::crash_token(); }

bool endpoint_allowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = url.host().toLower();
    return scheme == QLatin1String("http") &&
        (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1"));
}

} // namespace diagnostics_settings
