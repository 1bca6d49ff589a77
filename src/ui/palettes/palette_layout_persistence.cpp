/*
 * Reads and writes two settings: a main window's dock state as one blob, and a string map of stage
 * hosts. A save first asks poisoned() whether the live layout is worth keeping, and a refusal
 * leaves the stored blob untouched. A restore lets restoreState see the bytes only after
 * is_acceptable_blob() has passed them. Both directions use the same version constant, so raising
 * it turns away blobs saved under the old number.
 */
#include "ui/palettes/palette_layout_persistence.h"

#include "core/diagnostics/logger.h"
#include "ui/palettes/tool_palette_dock.h"

#include <QDataStream>
#include <QMainWindow>
#include <QSettings>
#include <QVariantMap>

namespace palette_layout {

namespace {
Logger& log() { return get_logger(QStringLiteral("ui.palettes.layout")); }
// QMainWindow's blob starts with this marker and then the version.
constexpr int STATE_MARKER = 0xff;
} // namespace

// Searches from the top-level window first, since a palette moved away from its home is no longer
// a child of the region. A null region gives NONE, which is why save_state() tests for null
// itself.
Poison poisoned(QMainWindow* region)
{
    if (!region)
        return Poison::NONE;
    QWidget* top = region->window();
    // Stage windows are children of the main window but windows of their
    // own; a palette there is recorded by the stage map instead.
    for (ToolPaletteDock* dock : top->findChildren<ToolPaletteDock*>())
        if (dock->window() == top && dock->palette_home_host == region && dock->parent() != region)
            return Poison::AWAY_FROM_HOME;
    for (ToolPaletteDock* dock : region->findChildren<ToolPaletteDock*>()) {
        if (dock->parent() != region || dock->isHidden())
            continue;
        if (dock->isFloating())
            return Poison::FLOATING;
        // One short side is enough: 300 by 23 counts as collapsed, 24 by 24 does not.
        if (dock->width() < COLLAPSED_PX || dock->height() < COLLAPSED_PX)
            return Poison::COLLAPSED;
    }
    return Poison::NONE;
}

bool save_state(QMainWindow* region, QSettings& settings)
{
    if (!region || poisoned(region) != Poison::NONE)
        return false;
    settings.setValue(DOCK_STATE_KEY, region->saveState(TOOL_PALETTE_STATE_VERSION));
    return true;
}

bool is_acceptable_blob(const QByteArray& blob)
{
    if (blob.isEmpty() || blob.size() > MAX_STATE_BYTES)
        return false;
    // QDataStream reads big-endian by default, as saveState writes. A blob under eight bytes
    // leaves the status at ReadPastEnd and is refused.
    QDataStream in(blob);
    qint32 marker = 0;
    qint32 version = 0;
    in >> marker >> version;
    return in.status() == QDataStream::Ok && marker == STATE_MARKER && version == TOOL_PALETTE_STATE_VERSION;
}

bool restore_state(QMainWindow* region, QSettings& settings)
{
    if (!region)
        return false;
    const QVariant stored = settings.value(DOCK_STATE_KEY);
    if (!stored.isValid())
        return false;
    const QByteArray blob = stored.toByteArray();
    if (!is_acceptable_blob(blob)) {
        log().warning(QStringLiteral("stored palette layout refused (%1 bytes)").arg(blob.size()));
        return false;
    }
    return region->restoreState(blob, TOOL_PALETTE_STATE_VERSION);
}

void save_stage_hosts(const QHash<QString, QString>& hosts, QSettings& settings)
{
    QVariantMap map;
    for (auto it = hosts.cbegin(); it != hosts.cend(); ++it)
        map.insert(it.key(), it.value());
    // Set again unchanged, the value would have the settings file rewritten
    // and synced at every close (none stored reads as none moved).
    const QVariant stored = settings.value(STAGE_HOSTS_KEY);
    // Three cases go on to write: a stored map that differs, nothing stored with a non-empty map,
    // and a stored value of another type.
    if (stored.typeId() == QMetaType::QVariantMap ? stored.toMap() == map : !stored.isValid() && map.isEmpty())
        return;
    settings.setValue(STAGE_HOSTS_KEY, map);
}

QHash<QString, QString> load_stage_hosts(QSettings& settings)
{
    QHash<QString, QString> out;
    const QVariant stored = settings.value(STAGE_HOSTS_KEY);
    if (stored.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString value = it.value().canConvert<QString>() ? it.value().toString() : QString();
        if (!it.key().isEmpty() && !value.isEmpty())
            out.insert(it.key(), value);
    }
    return out;
}

} // namespace palette_layout
