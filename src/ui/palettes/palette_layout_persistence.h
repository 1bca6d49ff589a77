#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QMainWindow;
class QSettings;

// The palettes' arrangement across runs. A layout that could restore a
// palette the user cannot see is never written: the previous, complete one
// stays stored. A stored blob that is damaged, of another version or
// oversized is refused whole.
namespace palette_layout {

inline const QString DOCK_STATE_KEY = QStringLiteral("tool_palettes/dock_state");
inline const QString STAGE_HOSTS_KEY = QStringLiteral("tool_palettes/stage_hosts");
constexpr int TOOL_PALETTE_STATE_VERSION = 11;
constexpr int COLLAPSED_PX = 24;
// Far above any real layout of a handful of palettes.
constexpr int MAX_STATE_BYTES = 64 * 1024;

enum class Poison {
    NONE,
    AWAY_FROM_HOME,
    FLOATING,
    COLLAPSED,
};

Poison poisoned(QMainWindow* region);
// False when nothing was written (poisoned layout).
bool save_state(QMainWindow* region, QSettings& settings);
// Whether a blob may be handed to restoreState at all.
bool is_acceptable_blob(const QByteArray& blob);
bool restore_state(QMainWindow* region, QSettings& settings);
void save_stage_hosts(const QHash<QString, QString>& hosts, QSettings& settings);
QHash<QString, QString> load_stage_hosts(QSettings& settings);

} // namespace palette_layout
