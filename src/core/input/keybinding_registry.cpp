/*
 * Holds the user's key overrides in a map from catalogue id to normalised key text and lays them
 * over the catalogue's defaults at lookup time. load() fills the map from one JSON preference and
 * save() writes it back whole, so edits stay in memory until save() runs. A present but empty
 * override means "no key", while an absent one means "use the default", and the lookups depend on
 * that difference. Edits go through set_primary(), and the public callers then emit the signal
 * that tells listeners to look the key up again.
 */
#include "core/input/keybinding_registry.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/input/shortcut_def.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace {
Logger& logger = get_logger(QStringLiteral("core.input.keybinding_registry"));
}

KeybindingRegistry::KeybindingRegistry(DatabaseManager* store, QObject* parent)
    : QObject(parent), m_store(store), m_has_own_store(store != nullptr)
{
    load();
}

DatabaseManager* KeybindingRegistry::store() const
{
    // A given store that has since been destroyed yields null here; it does not fall back to the
    // context's database, which is why the flag is kept apart from the pointer.
    if (m_has_own_store)
        return m_store.data();
    return context().database_manager.data();
}

void KeybindingRegistry::load()
{
    // Cleared ahead of the early returns, so a missing database, a failed read or corrupt JSON
    // leaves the defaults in force instead of stale overrides.
    m_overrides.clear();
    DatabaseManager* db = store();
    if (!db)
        return;
    std::optional<QString> stored;
    try {
        stored = db->get_preference(QString::fromLatin1(PREF_KEY));
    } catch (const std::exception& error) {
        logger.warning(
            QStringLiteral("Reading keybindings failed: %1").arg(redact_text(QString::fromUtf8(error.what()))));
        return;
    }
    if (!stored || stored->isEmpty())
        return;
    QJsonParseError parse_error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        logger.warning(QStringLiteral("Corrupt keybindings override JSON; using defaults."));
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Rows skipped here are absent from the map, so the next save() drops them from the
        // preference too.
        if (!shortcuts::by_id(it.key()) || !it.value().isString())
            continue;
        // Every stored row is the user's and is kept as stored, a key that
        // another row also holds included. Text that reads as no key leaves
        // the primary unbound, as the page would show it.
        const QString text = it.value().toString();
        const QString seq = shortcuts::normalize_seq(text);
        // Empty stored text is a deliberate unbinding and passes silently; the warning is for text
        // that normalises to nothing.
        if (!text.isEmpty() && seq.isEmpty())
            logger.warning(QStringLiteral("Unreadable key for %1 in keybindings; it is unbound.").arg(it.key()));
        m_overrides.insert(it.key(), seq);
    }
}

void KeybindingRegistry::save()
{
    DatabaseManager* db = store();
    if (!db)
        return;
    QJsonObject object;
    for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it)
        object.insert(it.key(), it.value());
    try {
        db->set_preference(QString::fromLatin1(PREF_KEY),
                           QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& error) {
        logger.warning(
            QStringLiteral("Saving keybindings failed: %1").arg(redact_text(QString::fromUtf8(error.what()))));
    }
}

QString KeybindingRegistry::sequence_for(const QString& id) const
{
    const ShortcutDef* row = shortcuts::by_id(id);
    if (!row)
        return {};
    // Presence decides, not content: an empty override is returned as it is, so an unbound row
    // does not slip back to its default.
    if (const auto it = m_overrides.constFind(id); it != m_overrides.cend())
        return *it;
    return shortcuts::normalize_seq(row->default_seq);
}

QStringList KeybindingRegistry::sequences_for(const QString& id) const
{
    const ShortcutDef* row = shortcuts::by_id(id);
    if (!row)
        return {};
    QStringList out;
    const auto add = [&out](const QString& seq) {
        if (!seq.isEmpty() && !out.contains(seq))
            out.append(seq);
    };
    // The primary goes in first and the fixed alternates follow, even when the primary is unbound.
    // An alternate equal to the primary is added once.
    add(sequence_for(id));
    for (const QString& alternate : row->fixed_alternates)
        add(shortcuts::normalize_seq(alternate));
    return out;
}

QMap<QString, QString> KeybindingRegistry::canvas_key_map() const
{
    QMap<QString, QString> map;
    for (const ShortcutDef& row : shortcuts::SHORTCUTS()) {
        if (row.scope != shortcuts::CANVAS || !row.command || row.is_modifier)
            continue;
        for (const QString& seq : sequences_for(row.id))
            map.insert(seq, *row.command);
    }
    return map;
}

std::optional<QString> KeybindingRegistry::find_conflict(const QString& id, const QString& text) const
{
    const QString wanted = shortcuts::normalize_seq(text);
    // Without this, clearing a key would report a conflict with the first other unbound row, since
    // both would compare as empty.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const ShortcutDef& row : shortcuts::SHORTCUTS())
        if (row.id != id && sequence_for(row.id) == wanted)
            return row.id;
    return std::nullopt;
}

void KeybindingRegistry::set_primary(const QString& id, const QString& text)
{
    const ShortcutDef* row = shortcuts::by_id(id);
    const QString seq = shortcuts::normalize_seq(text);
    // Choosing the default key removes the override, which keeps the map down to real differences.
    // The row is dereferenced unchecked, so callers must have verified the id.
    if (seq == shortcuts::normalize_seq(row->default_seq))
        m_overrides.remove(id);
    else
        m_overrides.insert(id, seq);
}

std::optional<QString> KeybindingRegistry::rebind(const QString& id, const QString& text, bool force)
{
    if (!shortcuts::by_id(id))
        return std::nullopt;
    if (const auto other = find_conflict(id, text)) {
        if (!force)
            return other;
        // The other row loses its key before this one gains it, so a listener to the first signal
        // already finds the key released.
        set_primary(*other, QString());
        emit binding_changed(*other);
    }
    set_primary(id, text);
    emit binding_changed(id);
    return std::nullopt;
}

void KeybindingRegistry::assign(const QString& id, const QString& text)
{
    if (!shortcuts::by_id(id))
        return;
    // No conflict check here, unlike rebind(): two rows may end up sharing a key.
    set_primary(id, text);
    emit binding_changed(id);
}

void KeybindingRegistry::reset(const QString& id)
{
    if (m_overrides.remove(id) > 0)
        emit binding_changed(id);
}

void KeybindingRegistry::reset_all()
{
    m_overrides.clear();
    emit bindings_reloaded();
}
