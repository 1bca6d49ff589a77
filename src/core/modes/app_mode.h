#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The same modes as a closed set, for code that decides on them; the text
// constants below stay the spelling the tools, registries and usage counts
// key on, and AppMode::to_string / from_string are the one conversion.
enum class ApplicationMode {
    Select,
    Hand,
    Highlight,
    Line,
    Focus,
    Paintbrush,
    Pen,
    Shape,
    Text,
    Callout,
    FlagTimeline,
    Map,
    ResourceManager,
};

// Application modes: which tool the pointer drives, focus mode, or the
// resource manager taking the stage. The values are what is stored, compared
// and emitted; usage counting records the constant's name, so the names are
// data too (app_mode_name).
namespace AppMode {

inline constexpr char SELECT[] = "select";
inline constexpr char HAND[] = "hand";
inline constexpr char HIGHLIGHT[] = "highlight";
inline constexpr char LINE[] = "line";
inline constexpr char FOCUS[] = "focus";
inline constexpr char PAINTBRUSH[] = "paintbrush";
inline constexpr char PEN[] = "pen";
inline constexpr char SHAPE[] = "shape";
inline constexpr char TEXT[] = "text";
inline constexpr char CALLOUT[] = "callout";
inline constexpr char FLAGTIMELINE[] = "flagtimeline";
inline constexpr char MAP[] = "map";
inline constexpr char RESOURCE_MANAGER[] = "resource_manager";

// Every value, in the order of the constants.
const QStringList& values();
// The modes in which the canvas is not shown: only "resource_manager".
const QStringList& NON_CANVAS_MODES();
// The modes whose tool draws on the canvas.
const QStringList& DRAWING_MODES();

bool is_non_canvas_mode(const QString& mode);
bool is_drawing_mode(const QString& mode);
// "SELECT" for "select"; the empty text for a value that is no constant.
QString app_mode_name(const QString& mode);

QString to_string(ApplicationMode mode);
// None for a text that is no mode.
std::optional<ApplicationMode> from_string(const QString& text);
bool is_drawing(ApplicationMode mode);
bool is_non_canvas(ApplicationMode mode);

} // namespace AppMode
