#pragma once

#include <QString>

// The one place that reads the program's QH_ environment switches. Each
// function reads the environment when called, so tests can change a switch.
namespace env_switches {

// Raw value, or `fallback` when unset.
QString value(const char* name, const QString& fallback = {});
// True when the variable is set to exactly `on` (unset counts as `fallback`).
bool equals(const char* name, const char* on, const char* fallback);

bool video_hw_decode(); // QH_VIDEO_HW_DECODE == "1"
bool panel_dock_enabled(); // QH_PANEL_DOCK, default "1"
bool canvas_tabs_enabled(); // QH_CANVAS_TABS, default "1"
bool canvas_compare_enabled(); // QH_CANVAS_COMPARE == "1"
bool clipboard_harness(); // QH_CLIPBOARD_HARNESS == "1"
bool ribbon_enabled(); // QH_RIBBON, default "1"
bool ribbon_text_enabled(); // QH_RIBBON_TEXT, default "1"
QString palette_allocator(); // QH_PALETTE_ALLOCATOR
QString language(); // QH_LANG
bool preload_video(); // QH_PRELOAD_VIDEO == "1"
QString video_transcode(); // QH_VIDEO_TRANSCODE
QString ocr_engine(); // QH_OCR_ENGINE
bool map_online(); // QH_MAP_ONLINE == "1"
bool mcp_enabled(); // QH_MCP == "1"
// The assistant server's port: QH_MCP_PORT when it is a port number, else 8765.
quint16 mcp_port();
bool force_update_check(); // QH_FORCE_UPDATE_CHECK == "1"
QString crash_endpoint(); // QH_CRASH_ENDPOINT
QString usage_endpoint(); // QH_USAGE_ENDPOINT
QString crash_token(); // QH_CRASH_TOKEN
QString diagnostics_disabled(); // QH_DIAGNOSTICS_DISABLED
QString crash_reporting_disabled(); // QH_CRASH_REPORTING_DISABLED
QString crash_reporting_force(); // QH_CRASH_REPORTING_FORCE

// QUILLHARBOR_DEBUG: on for any value but "", "0", "false", "no", "off"
// (trimmed, case-insensitive).
bool quillharbor_debug();

// A switch value in the usual true/false spellings.
bool is_truthy(const QString& value);

} // namespace env_switches
