#pragma once

#include <QString>
#include <QUrl>

// The stored consent and the switches around it, read as every part of the
// diagnostics reads them. The Preferences window's Privacy page is the only
// writer of the mode and the opt-in.
namespace diagnostics_settings {

inline constexpr const char* KEY_INSTALL_ID = "diagnostics/install_id";
inline constexpr const char* KEY_CRASH_MODE = "diagnostics/crash_reporting_mode";
inline constexpr const char* KEY_USAGE = "diagnostics/usage_enabled";
// The report server's address (scheme and host, no path); a deployment
// setting, empty by default, which keeps every upload at home.
inline constexpr const char* KEY_REPORT_SERVER = "diagnostics/report_server";

// A random UUID made and stored on first read; a stored value that is not
// 36 characters long is replaced.
QString install_id();

// "never", "ask" or "auto"; anything else reads as "ask".
QString crash_reporting_mode();
// Throws std::invalid_argument for anything but exactly "never", "ask", "auto".
void set_crash_reporting_mode(const QString& mode);
// QH_DIAGNOSTICS_DISABLED or QH_CRASH_REPORTING_DISABLED is "1", "on",
// "yes" or "true" (any case, blanks around).
bool force_disabled();
// QH_CRASH_REPORTING_FORCE is.
bool force_enabled();
QString resolved_mode();

// Off unless stored as true or a true word ("1", "on", "yes", "true").
bool usage_enabled();
void set_usage_enabled(bool on);
bool usage_active();

// ~/.quillharbor and the files of the diagnostics in it.
QString state_dir();
QString crash_dir();
QString outbox_dir();
QString usage_json_path();
QString reported_signatures_path();

// QH_CRASH_ENDPOINT, else the report server's /v1/crash-report; empty when
// neither is set.
QString crash_endpoint();
// QH_USAGE_ENDPOINT, else the report server's /v1/usage.
QString usage_endpoint();
// QH_CRASH_TOKEN, else empty: no token is built into the program.
QString upload_token();

// Where a report may go: HTTPS to any host, plain HTTP only to this machine
// (127.0.0.1, ::1, localhost).
bool endpoint_allowed(const QUrl& url);

} // namespace diagnostics_settings
