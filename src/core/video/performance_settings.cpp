/*
 * Keeps the video redraw preferences in the settings store, pushes them onto the video manager,
 * and judges the graphics adapter by its name. Number settings share one table of defaults, which
 * serves both reads and `restore_defaults`. Writing a setting only stores it; a running manager
 * changes when `apply_to` is called. The adapter verdict is separate: it is probed once through a
 * system command, then cached for later callers on any thread until `set_capable` replaces or
 * clears it.
 */
#include "core/video/performance_settings.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/settings/app_settings.h"
#include "core/video/video_manager.h"

#include <QProcess>
#include <QRegularExpression>

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace {

Logger& logger = get_logger(QStringLiteral("video.performance"));

struct Default
{
    const char* key;
    int value;
};

// A new number setting needs a row here: without one its fallback is 0 and `restore_defaults`
// passes it by.
constexpr Default NUMBERS[] = {
    {performance_settings::PREVIEW_FPS, 15}, {performance_settings::ADAPT_CEILING, 30},
    {performance_settings::ADAPT_FLOOR, 15}, {performance_settings::ADAPT_HIGH, 85},
    {performance_settings::ADAPT_LOW, 55},   {performance_settings::ADAPT_INTERVAL, 2},
};

int fallback_of(const char* key)
{
    // Compares the text of the keys, not their addresses, so a key built elsewhere still finds its
    // row.
    for (const Default& d : NUMBERS)
        if (qstrcmp(d.key, key) == 0)
            return d.value;
    return 0;
}

// The default stands in for a missing value or one that is no number, such as "fast". A stored 0
// or negative number converts well and is returned as it is.
int stored_int(const char* key)
{
    bool ok = false;
    const int value = app_settings()->value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback_of(key);
}

// 0 unknown, 1 capable, 2 not capable. The probe itself runs under the
// lock, so a caller arriving while the start-up warm-up probes waits for
// its answer instead of starting a second adapter query.
std::atomic<int> verdict{0};
QMutex probing;
std::optional<QStringList> probed; // guarded by probing

} // namespace

namespace performance_settings {

QStringList CANVAS_MODES()
{
    return {QStringLiteral("adaptive"), QStringLiteral("full"), QStringLiteral("30"), QStringLiteral("15")};
}

QString get_canvas_mode()
{
    const QString mode = app_settings()->value(QLatin1String(CANVAS_MODE)).toString();
    // A mode that is not in the list, or none at all, reads as "adaptive", so callers only have
    // four values to handle.
    return CANVAS_MODES().contains(mode) ? mode : QStringLiteral("adaptive");
}

int get_preview_fps() { return stored_int(PREVIEW_FPS); }
int get_adapt_ceiling() { return stored_int(ADAPT_CEILING); }
int get_adapt_floor() { return stored_int(ADAPT_FLOOR); }
int get_adapt_high() { return stored_int(ADAPT_HIGH); }
int get_adapt_low() { return stored_int(ADAPT_LOW); }
// A stored 0 or -3 comes back as 1.
int get_adapt_interval() { return std::max(1, stored_int(ADAPT_INTERVAL)); }

void set_canvas_mode(const QString& mode)
{
    if (!CANVAS_MODES().contains(mode))
        return;
    auto settings = app_settings();
    settings->setValue(QLatin1String(CANVAS_MODE), mode);
    settings->sync();
}

// Takes the key and number unchecked, unlike `set_canvas_mode`; bounds are the caller's business.
void set_value(const char* key, int value)
{
    auto settings = app_settings();
    settings->setValue(QLatin1String(key), value);
    settings->sync();
}

void set_preview_fps(int fps) { set_value(PREVIEW_FPS, fps); }

// Writes the defaults out as values instead of deleting the keys, and syncs once after the last of
// them.
void restore_defaults()
{
    auto settings = app_settings();
    settings->setValue(QLatin1String(CANVAS_MODE), QStringLiteral("adaptive"));
    for (const Default& d : NUMBERS)
        settings->setValue(QLatin1String(d.key), d.value);
    settings->sync();
}

void apply_to(VideoManager* videos)
{
    if (!videos)
        return;
    const QString mode = get_canvas_mode();
    videos->set_preview_fps(get_preview_fps());
    if (mode == QLatin1String("adaptive")) {
        videos->set_adaptive(true);
    } else {
        videos->set_adaptive(false);
        if (mode == QLatin1String("full")) {
            videos->editor_throttle().set_immediate(true);
        } else {
            // Cleared explicitly because an earlier "full" may have left it set. Only "30" and
            // "15" get here, so `toInt` yields a real rate.
            videos->editor_throttle().set_immediate(false);
            videos->set_editor_fps(mode.toInt());
        }
    }
    logger.info(QStringLiteral("performance prefs applied: canvas=%1 preview=%2fps ceiling=%3 floor=%4 high=%5 "
                               "low=%6 interval=%7s")
                    .arg(mode)
                    .arg(get_preview_fps())
                    .arg(get_adapt_ceiling())
                    .arg(get_adapt_floor())
                    .arg(get_adapt_high())
                    .arg(get_adapt_low())
                    .arg(get_adapt_interval()));
}

void apply_to_running() { apply_to(context().video_manager); }

} // namespace performance_settings

namespace graphics_probe {

bool name_is_capable(const QString& name)
{
    // Searches anywhere in the name, ignoring case: "NVIDIA T400", "AMD Radeon RX 580" and "Apple
    // M1" match, while "Intel UHD Graphics 630" and plain "AMD Radeon Graphics" do not.
    static const QRegularExpression pattern(
        QStringLiteral("geforce|\\brtx\\b|\\bgtx\\b|quadro|titan|nvidia\\s+[at]\\d{3,}|tesla|radeon\\s+(rx|pro)|"
                       "firepro|\\bvega\\b|\\barc\\s|apple\\s+m\\d"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// Blocks for up to about 13 seconds: 6 to start, 6 to finish and 1 after a kill. None means the
// query did not start or did not end in time; an empty list means it ran and named no adapter,
// since the exit code is not looked at.
std::optional<QStringList> gpu_names()
{
    QProcess query;
#if defined(Q_OS_WIN)
    query.start(QStringLiteral("powershell"),
                {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
                 QStringLiteral("Get-CimInstance Win32_VideoController | Select-Object -ExpandProperty Name")});
#elif defined(Q_OS_MACOS)
    query.start(QStringLiteral("system_profiler"), {QStringLiteral("SPDisplaysDataType")});
#else
    query.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("lspci | grep -i vga")});
#endif
    if (!query.waitForStarted(6000))
        return std::nullopt;
    if (!query.waitForFinished(6000)) {
        query.kill();
        // Gives the killed process time to end before `query` is destroyed.
        query.waitForFinished(1000);
        return std::nullopt;
    }
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(query.readAllStandardOutput()).split(QLatin1Char('\n'))) {
#if defined(Q_OS_MACOS)
        if (!line.contains(QLatin1String("Chipset Model")))
            continue;
        // Keeps everything after the first colon: "Chipset Model: Apple M1" gives "Apple M1".
        const QString name = line.section(QLatin1Char(':'), 1).trimmed();
#else
        // Trimming also removes the carriage return of Windows line ends. On Linux the whole lspci
        // line is kept, which is enough for a pattern that searches within it.
        const QString name = line.trimmed();
#endif
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool is_capable()
{
    if (const int known = verdict.load(); known != 0)
        return known == 1;
    QMutexLocker hold(&probing);
    // Asked again under the lock, because another thread may have finished its probe while this
    // one waited.
    if (const int known = verdict.load(); known != 0)
        return known == 1;
    const std::optional<QStringList> names = gpu_names();
    probed = names;
    if (!names) {
        logger.debug(QStringLiteral("gpu probe failed: the adapter query did not run"));
        // A failed query is cached as not capable, so it is not repeated on later calls;
        // `set_capable` with none allows another try.
        verdict.store(2);
        return false;
    }
    bool capable = false;
    // One capable adapter is enough, so a laptop with an integrated and a dedicated one counts as
    // capable.
    for (const QString& name : *names)
        capable = capable || name_is_capable(name);
    logger.info(
        QStringLiteral("GPU probe: %1 -> %2")
            .arg(names->join(QStringLiteral(", ")), capable ? QStringLiteral("capable") : QStringLiteral("throttle")));
    verdict.store(capable ? 1 : 2);
    return capable;
}

// Changes only the verdict; the names of the last probe stay.
void set_capable(std::optional<bool> answer) { verdict.store(answer ? (*answer ? 1 : 2) : 0); }

std::optional<QStringList> probed_names()
{
    // Must come before the lock: `is_capable` takes the same non-recursive mutex when it has to
    // probe, and would deadlock under it.
    is_capable();
    QMutexLocker hold(&probing);
    return probed;
}

} // namespace graphics_probe
