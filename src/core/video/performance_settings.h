#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class VideoManager;

// How hard video redraws may push the machine, kept in the settings store
// and read afresh at every call.
namespace performance_settings {

inline constexpr const char* CANVAS_MODE = "performance/canvas_mode";
inline constexpr const char* PREVIEW_FPS = "performance/preview_fps";
inline constexpr const char* ADAPT_CEILING = "performance/adapt_ceiling";
inline constexpr const char* ADAPT_FLOOR = "performance/adapt_floor";
inline constexpr const char* ADAPT_HIGH = "performance/adapt_high";
inline constexpr const char* ADAPT_LOW = "performance/adapt_low";
inline constexpr const char* ADAPT_INTERVAL = "performance/adapt_interval_s";

// "adaptive", "full", "30", "15", in that order.
QStringList CANVAS_MODES();

QString get_canvas_mode();
int get_preview_fps();
int get_adapt_ceiling();
int get_adapt_floor();
int get_adapt_high();
int get_adapt_low();
// Never less than 1.
int get_adapt_interval();

// Ignores a mode that is not one of CANVAS_MODES.
void set_canvas_mode(const QString& mode);
void set_value(const char* key, int value);
void set_preview_fps(int fps);
void restore_defaults();

// Pushes the stored mode and preview rate onto the video manager; nothing
// without one. The adaptive values have no governor to drive yet: they are
// only stored.
void apply_to(VideoManager* videos);
// The same for the video manager of the context, if there is one.
void apply_to_running();

} // namespace performance_settings

// Whether the graphics adapter is capable enough to decode at full rate.
// Conservative: only a recognised capable adapter counts; anything unknown
// or any failure answers no.
namespace graphics_probe {

// The cached verdict, probing first when there is none.
bool is_capable();
// Overrides the verdict; none makes the next call probe again.
void set_capable(std::optional<bool> verdict);
// True when the adapter name matches the capable pattern.
bool name_is_capable(const QString& name);
// The adapter names of this machine; none when the query could not run.
std::optional<QStringList> gpu_names();
// The names the last probe found, probing first when there is no verdict;
// none when the query could not run.
std::optional<QStringList> probed_names();

} // namespace graphics_probe
