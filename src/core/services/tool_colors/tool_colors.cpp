/*
 * Answers the colour of two highlight channels from three layers: the open case's own value, then
 * the saved preference, then the built-in default. color() first brings the case values in line
 * with the open connection, then serves a resolved pair that is rebuilt when a layer or the
 * database has changed. set_color() writes the case layer and save_app_defaults() the preference
 * layer, both as JSON text, and text read back is filtered by the same checks. The const readers
 * update the shared state without a lock, so calls must not overlap across threads.
 */
#include "core/services/tool_colors/tool_colors.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <array>
#include <optional>

// What the store holds: the case values, the defaults, the answers.
struct ToolColorsState
{
    // Holds only the channels the case sets itself; a missing one falls through to the defaults.
    // Values set while no case is open live here too, until the first access after a case opens
    // clears them and reads that case.
    tool_colors::ChannelMap case_values;
    // The manager and connection token the case values were read from.
    std::optional<std::pair<const DatabaseManager*, quint64>> case_connection;
    // None until a preference read succeeds. It is valid only together with default_connection,
    // the manager and global connection it was read through.
    std::optional<tool_colors::ChannelMap> default_cache;
    std::pair<const DatabaseManager*, const void*> default_connection{nullptr, nullptr};
    bool said_no_database = false;
    // What each channel answers, worked out once after every change of the
    // case values, the defaults or the database (reads are frequent: every
    // tool icon and every highlight box).
    std::array<QString, 2> resolved;
    // The manager the resolved pair was worked out for; a different one, or none, forces a rebuild
    // even while resolved_valid is set.
    const DatabaseManager* resolved_for = nullptr;
    bool resolved_valid = false;
};

namespace tool_colors {

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.services.tool_colors"));
    return instance;
}

QString error_text(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// Two channels: comparing the texts is cheaper than a map lookup on every read.
int channel_index(const QString& key)
{
    // The returned numbers index ToolColorsState::resolved and must match the order of the keys
    // array in color(). A new channel needs both, a larger array and an entry in DEFAULTS().
    if (key == QLatin1String(KEY_HIGHLIGHT_BOX))
        return 0;
    if (key == QLatin1String(KEY_HIGHLIGHT_TEXT))
        return 1;
    return -1;
}

bool is_channel(const QString& key) { return channel_index(key) >= 0; }

void invalidate(ToolColorsState& s) { s.resolved_valid = false; }

bool is_colour_text(const QString& value)
{
    // Length is tested before parsing, so overlong text never reaches QColor. Besides #rrggbb,
    // QColor accepts names such as red, and the text is kept as given.
    return !value.isEmpty() && value.size() <= MAX_VALUE_CHARS && QColor::fromString(value).isValid();
}

std::optional<std::pair<const DatabaseManager*, quint64>> open_case(DatabaseManager* db)
{
    if (!db || !db->has_project())
        return std::nullopt;
    // The token is paired with its manager, so equal tokens from two managers do not pass for the
    // same case.
    return std::make_pair(static_cast<const DatabaseManager*>(db), db->core().connection_token());
}

// Parses stored text; none when it is not a JSON object (too long counts).
std::optional<QJsonObject> parse_object(const QString& text)
{
    if (text.size() > MAX_STORED_CHARS)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON is not enough: an array such as [1] is refused too, since the callers look up
    // members by key.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

UnknownChannel::UnknownChannel(const QString& key)
    : std::invalid_argument(QStringLiteral("unknown tool colour channel '%1' (known: %2)")
                                .arg(key, DEFAULTS().keys().join(u", "))
                                .toStdString())
{
}

const ChannelMap& DEFAULTS()
{
    // Built on first use and alive until the program ends, which lets defaults_for() return a
    // reference to it.
    static const ChannelMap defaults{{QString::fromLatin1(KEY_HIGHLIGHT_BOX), QStringLiteral("#ffff00")},
                                     {QString::fromLatin1(KEY_HIGHLIGHT_TEXT), QStringLiteral("#ffff00")}};
    return defaults;
}

ChannelMap clean(const QString& json_text)
{
    ChannelMap result;
    const auto object = parse_object(json_text);
    if (!object)
        return result;
    // Entries are judged one by one: an unknown key, a number or an invalid colour is dropped and
    // the rest survive.
    for (auto it = object->constBegin(); it != object->constEnd(); ++it)
        if (is_channel(it.key()) && it.value().isString() && is_colour_text(it.value().toString()))
            result.insert(it.key(), it.value().toString());
    return result;
}

QString to_json(const ChannelMap& values)
{
    // Each text quoted and escaped by Qt's writer; the members joined by hand
    // for the stored layout.
    auto quoted = [](const QString& text) {
        // A QJsonDocument holds an array or an object, not a bare string, so the text is wrapped
        // in an array and the brackets are cut off: the 11 bytes ["#ffff00"] become the 9 bytes
        // "#ffff00", quotes included.
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QStringList members;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        members << quoted(it.key()) + QStringLiteral(": ") + quoted(it.value());
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace tool_colors

ToolColorsStore::ToolColorsStore(DatabaseManager* database, QObject* parent)
    : QObject(parent), m_database(database), m_state(std::make_unique<ToolColorsState>())
{
}

ToolColorsStore::~ToolColorsStore() = default;

DatabaseManager* ToolColorsStore::database() const
{
    DatabaseManager* db = m_database.data();
    // Said once per spell without one, not on every read.
    if (!db && !m_state->said_no_database)
        tool_colors::logger().debug(QStringLiteral("tool_colors: no database — no database manager"));
    // Cleared as soon as a manager is found, so a later spell without one is logged again.
    m_state->said_no_database = !db;
    return db;
}

// The connection rule: a closed case forgets its values, a new one is read.
void ToolColorsStore::follow_connection(DatabaseManager* db) const
{
    ToolColorsState& s = *m_state;
    const auto current = tool_colors::open_case(db);
    if (!current) {
        // Values are forgotten only when they came from a case. With no case recorded they were
        // set by set_color() in memory and must stay.
        if (s.case_connection) {
            s.case_values.clear();
            s.case_connection.reset();
            tool_colors::invalidate(s);
        }
        return;
    }
    // Also true when nothing is recorded, which is how a failed read gets repeated. A direct
    // switch between cases shows as a different token.
    if (s.case_connection != current)
        read_case_values();
}

// Reads again even when the connection is unchanged, which follow_connection() would not do.
void ToolColorsStore::load() { read_case_values(); }

void ToolColorsStore::read_case_values() const
{
    ToolColorsState& s = *m_state;
    // Everything is cleared before the read, so no early return below can leave the previous
    // case's colours in place.
    tool_colors::invalidate(s);
    s.case_values.clear();
    s.case_connection.reset();
    DatabaseManager* db = database();
    if (!db)
        return;
    std::optional<QString> text;
    try {
        text = db->get_project_meta(QString::fromLatin1(tool_colors::PROJECT_KEY));
    } catch (const std::exception& e) {
        // Not recorded: the next access reads again.
        tool_colors::logger().debug(
            QStringLiteral("tool_colors: project read failed — %1").arg(tool_colors::error_text(e)));
        return;
    }
    // Recorded before the text is looked at: a case with no stored colours, or with malformed
    // ones, counts as read and is not queried again on every access.
    s.case_connection = tool_colors::open_case(db);
    if (!text)
        return;
    if (!tool_colors::parse_object(*text)) {
        tool_colors::logger().debug(QStringLiteral("tool_colors: project parse failed — not a JSON object"));
        return;
    }
    s.case_values = tool_colors::clean(*text);
}

// Forgets both stored layers without touching the database; the next color() reads them again.
void ToolColorsStore::reset()
{
    ToolColorsState& s = *m_state;
    tool_colors::invalidate(s);
    s.case_values.clear();
    s.case_connection.reset();
    s.default_cache.reset();
    s.default_connection = {nullptr, nullptr};
}

// The merged defaults for the database's global connection, built once.
const tool_colors::ChannelMap& ToolColorsStore::defaults_for(DatabaseManager* db) const
{
    ToolColorsState& s = *m_state;
    if (!db)
        return tool_colors::DEFAULTS();
    // The reference returned from here may point into default_cache, so it holds only until the
    // cache is rebuilt or reset.
    const std::pair<const DatabaseManager*, const void*> connection{db, db->core().global_conn()};
    if (s.default_cache && s.default_connection == connection)
        return *s.default_cache;
    std::optional<QString> text;
    try {
        text = db->get_preference(QString::fromLatin1(tool_colors::PREFERENCE_KEY));
    } catch (const std::exception& e) {
        tool_colors::logger().debug(
            QStringLiteral("tool_colors: preference read failed — %1").arg(tool_colors::error_text(e)));
        // The failure is not cached. color() then finds no current defaults and tries the
        // preference again on its next call.
        return tool_colors::DEFAULTS();
    }
    // Starting from the built-ins gives every channel a value even when the preference names only
    // one.
    tool_colors::ChannelMap merged = tool_colors::DEFAULTS();
    if (text) {
        if (!tool_colors::parse_object(*text))
            tool_colors::logger().debug(QStringLiteral("tool_colors: preference parse failed — not a JSON object"));
        const tool_colors::ChannelMap stored = tool_colors::clean(*text);
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            merged.insert(it.key(), it.value());
    }
    s.default_cache = merged;
    s.default_connection = connection;
    // Needed when app_defaults() refreshes the cache: color() would then see current defaults and
    // go on serving a pair resolved from the old ones.
    tool_colors::invalidate(s);
    return *s.default_cache;
}

tool_colors::ChannelMap ToolColorsStore::app_defaults() const { return defaults_for(database()); }

bool ToolColorsStore::save_app_defaults(const tool_colors::ChannelMap& values)
{
    DatabaseManager* db = database();
    if (!db)
        return false;
    tool_colors::ChannelMap cleaned;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (tool_colors::is_channel(it.key()) && tool_colors::is_colour_text(it.value()))
            cleaned.insert(it.key(), it.value());
    try {
        // Replaces the whole preference: a channel left out or rejected above is not stored and
        // returns to its built-in colour.
        db->set_preference(QString::fromLatin1(tool_colors::PREFERENCE_KEY), tool_colors::to_json(cleaned));
    } catch (const std::exception& e) {
        tool_colors::logger().warning(
            QStringLiteral("tool_colors: could not save defaults — %1").arg(tool_colors::error_text(e)));
        return false;
    }
    // Dropped only after a successful write, so a failed save leaves the defaults in use as they
    // were.
    m_state->default_cache.reset();
    tool_colors::invalidate(*m_state);
    return true;
}

QString ToolColorsStore::color(const QString& key) const
{
    const int index = tool_colors::channel_index(key);
    if (index < 0)
        throw tool_colors::UnknownChannel(key);
    DatabaseManager* db = database();
    // Must come before the cache test, since this is what invalidates the pair when the case was
    // closed or switched.
    follow_connection(db);
    ToolColorsState& s = *m_state;
    // Compares only the global connection because resolved_for covers the manager. Without a
    // manager the defaults are constants and cannot be out of date.
    const bool defaults_current = !db || (s.default_cache && s.default_connection.second == db->core().global_conn());
    if (s.resolved_valid && s.resolved_for == db && defaults_current)
        return s.resolved[static_cast<std::size_t>(index)];
    // Called before resolved_valid is set, because a rebuild of the defaults clears that flag.
    const tool_colors::ChannelMap& defaults = defaults_for(db);
    const QString keys[] = {QString::fromLatin1(tool_colors::KEY_HIGHLIGHT_BOX),
                            QString::fromLatin1(tool_colors::KEY_HIGHLIGHT_TEXT)};
    for (std::size_t i = 0; i < 2; ++i) {
        // If the case sets only the box to #00ff00 and the preference sets the text to #0000ff,
        // the pair becomes #00ff00 and #0000ff.
        if (const auto it = s.case_values.constFind(keys[i]); it != s.case_values.constEnd())
            s.resolved[i] = *it;
        else
            s.resolved[i] = defaults.value(keys[i], tool_colors::DEFAULTS().value(keys[i]));
    }
    s.resolved_for = db;
    s.resolved_valid = true;
    return s.resolved[static_cast<std::size_t>(index)];
}

bool ToolColorsStore::set_color(const QString& key, const QString& value)
{
    if (!tool_colors::is_channel(key) || !tool_colors::is_colour_text(value))
        return false;
    DatabaseManager* db = database();
    // Without this the insert could land among the previous case's values, and all of them would
    // be written into the new case.
    follow_connection(db);
    ToolColorsState& s = *m_state;
    // Kept for the rollback: the whole map is stored as one text, so a failed write undoes the
    // whole change.
    const tool_colors::ChannelMap before = s.case_values;
    s.case_values.insert(key, value);
    tool_colors::invalidate(s);
    if (!tool_colors::open_case(db))
        return true; // held in memory until a case opens
    try {
        db->set_project_meta(QString::fromLatin1(tool_colors::PROJECT_KEY), tool_colors::to_json(s.case_values));
    } catch (const std::exception& e) {
        // The case keeps what it had: reporting success here would show a
        // colour that is gone after the next open.
        s.case_values = before;
        tool_colors::logger().warning(
            QStringLiteral("tool_colors: could not save — %1").arg(tool_colors::error_text(e)));
        return false;
    }
    return true;
}

// Turns only an unknown key into no value; color() is the variant for callers that treat one as a
// programming error.
std::optional<QString> ToolColorsStore::get_color(const QString& key) const
{
    try {
        return color(key);
    } catch (const tool_colors::UnknownChannel&) {
        return std::nullopt;
    }
}
