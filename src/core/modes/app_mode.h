#pragma once

#include <QString>
#include <QStringList>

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

} // namespace AppMode
