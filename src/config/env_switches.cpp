/*
 * Reads switches from the environment as raw text, exact-match flags or a port number, with
 * nothing cached between calls. The flags go through equals and so through value, which supplies
 * the fallback; quillharbor_debug alone uses the looser reading of is_truthy.
 */
#include "config/env_switches.h"

#include <QtGlobal>

namespace env_switches {

QString value(const char* name, const QString& fallback)
{
    // A variable set to empty text is still set: the fallback is not used, so a switch that
    // defaults to "1" is then off.
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    return qEnvironmentVariable(name);
}

// The comparison is exact, without trimming or case folding: "true" or " 1" does not match "1".
bool equals(const char* name, const char* on, const char* fallback)
{
    return value(name, QString::fromLatin1(fallback)) == QLatin1String(on);
}

bool video_hw_decode() { return equals("QH_VIDEO_HW_DECODE", "1", "0"); }
bool panel_dock_enabled() { return equals("QH_PANEL_DOCK", "1", "1"); }
bool canvas_tabs_enabled() { return equals("QH_CANVAS_TABS", "1", "1"); }
bool canvas_compare_enabled() { return equals("QH_CANVAS_COMPARE", "1", "0"); }
bool clipboard_harness() { return equals("QH_CLIPBOARD_HARNESS", "1", "0"); }
bool ribbon_enabled() { return equals("QH_RIBBON", "1", "1"); }
bool ribbon_text_enabled() { return equals("QH_RIBBON_TEXT", "1", "1"); }
QString palette_allocator() { return value("QH_PALETTE_ALLOCATOR"); }
QString language() { return value("QH_LANG"); }
bool preload_video() { return equals("QH_PRELOAD_VIDEO", "1", "0"); }
QString video_transcode() { return value("QH_VIDEO_TRANSCODE"); }
QString ocr_engine() { return value("QH_OCR_ENGINE"); }
bool map_online() { return equals("QH_MAP_ONLINE", "1", "0"); }
bool mcp_enabled() { return equals("QH_MCP", "1", "0"); }
quint16 mcp_port()
{
    bool ok = false;
    // Text that is no number clears ok. "9000" gives 9000, while "0" and "70000" parse but fall
    // outside the range and give 8765.
    const uint port = value("QH_MCP_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(8765);
}
bool force_update_check() { return equals("QH_FORCE_UPDATE_CHECK", "1", "0"); }
QString crash_endpoint() { return value("QH_CRASH_ENDPOINT"); }
QString usage_endpoint() { return value("QH_USAGE_ENDPOINT"); }
QString crash_token() { return value("QH_CRASH_TOKEN"); }
QString diagnostics_disabled() { return value("QH_DIAGNOSTICS_DISABLED"); }
QString crash_reporting_disabled() { return value("QH_CRASH_REPORTING_DISABLED"); }
QString crash_reporting_force() { return value("QH_CRASH_REPORTING_FORCE"); }

// Unknown words count as on: "2" is true, while " Off " is trimmed and lowered to "off" and is
// false.
bool is_truthy(const QString& raw)
{
    const QString v = raw.trimmed().toLower();
    return !(v.isEmpty() || v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") ||
             v == QLatin1String("off"));
}

bool quillharbor_debug() { return is_truthy(value("QUILLHARBOR_DEBUG")); }

} // namespace env_switches
