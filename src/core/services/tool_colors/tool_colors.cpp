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

namespace tool_colors {

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.services.tool_colors"));
    return instance;
}

struct State
{
    ChannelMap case_values;
    // The manager and connection token the case values were read from.
    std::optional<std::pair<const DatabaseManager*, quint64>> case_connection;
    std::optional<ChannelMap> default_cache;
    std::pair<const DatabaseManager*, const void*> default_connection{nullptr, nullptr};
    std::function<DatabaseManager*()> provider;
    bool said_no_database = false;
    // What each channel answers, worked out once after every change of the
    // case values, the defaults or the database (reads are frequent: every
    // tool icon and every highlight box).
    std::array<QString, 2> resolved;
    const DatabaseManager* resolved_for = nullptr;
    bool resolved_valid = false;
};

State& state()
{
    static State* const instance = new State;
    return *instance;
}

DatabaseManager* database()
{
    State& s = state();
    DatabaseManager* db = s.provider ? s.provider() : nullptr;
    // Said once per spell without one, not on every read.
    if (!db && !s.said_no_database)
        logger().debug(QStringLiteral("tool_colors: no database — no database manager"));
    s.said_no_database = !db;
    return db;
}

QString error_text(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// Two channels: comparing the texts is cheaper than a map lookup on every read.
int channel_index(const QString& key)
{
    if (key == QLatin1String(KEY_HIGHLIGHT_BOX))
        return 0;
    if (key == QLatin1String(KEY_HIGHLIGHT_TEXT))
        return 1;
    return -1;
}

bool is_channel(const QString& key) { return channel_index(key) >= 0; }

void invalidate() { state().resolved_valid = false; }

bool is_colour_text(const QString& value)
{
    return !value.isEmpty() && value.size() <= MAX_VALUE_CHARS && QColor::fromString(value).isValid();
}

std::optional<std::pair<const DatabaseManager*, quint64>> open_case(DatabaseManager* db)
{
    if (!db || !db->has_project())
        return std::nullopt;
    return std::make_pair(static_cast<const DatabaseManager*>(db), db->core().connection_token());
}

// The connection rule: a closed case forgets its values, a new one is read.
void follow_connection(DatabaseManager* db)
{
    State& s = state();
    const auto current = open_case(db);
    if (!current) {
        if (s.case_connection) {
            s.case_values.clear();
            s.case_connection.reset();
            invalidate();
        }
        return;
    }
    if (s.case_connection != current)
        load();
}

// Parses stored text; none when it is not a JSON object (too long counts).
std::optional<QJsonObject> parse_object(const QString& text)
{
    if (text.size() > MAX_STORED_CHARS)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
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
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QStringList members;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        members << quoted(it.key()) + QStringLiteral(": ") + quoted(it.value());
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void load()
{
    State& s = state();
    invalidate();
    s.case_values.clear();
    s.case_connection.reset();
    DatabaseManager* db = database();
    if (!db)
        return;
    std::optional<QString> text;
    try {
        text = db->get_project_meta(QString::fromLatin1(PROJECT_KEY));
    } catch (const std::exception& e) {
        // Not recorded: the next access reads again.
        logger().debug(QStringLiteral("tool_colors: project read failed — %1").arg(error_text(e)));
        return;
    }
    s.case_connection = open_case(db);
    if (!text)
        return;
    if (!parse_object(*text)) {
        logger().debug(QStringLiteral("tool_colors: project parse failed — not a JSON object"));
        return;
    }
    s.case_values = clean(*text);
}

void reset()
{
    State& s = state();
    invalidate();
    s.case_values.clear();
    s.case_connection.reset();
    s.default_cache.reset();
    s.default_connection = {nullptr, nullptr};
}

namespace {

// The merged defaults for the database's global connection, built once.
const ChannelMap& defaults_for(DatabaseManager* db)
{
    State& s = state();
    if (!db)
        return DEFAULTS();
    const std::pair<const DatabaseManager*, const void*> connection{db, db->core().global_conn()};
    if (s.default_cache && s.default_connection == connection)
        return *s.default_cache;
    std::optional<QString> text;
    try {
        text = db->get_preference(QString::fromLatin1(PREFERENCE_KEY));
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("tool_colors: preference read failed — %1").arg(error_text(e)));
        return DEFAULTS();
    }
    ChannelMap merged = DEFAULTS();
    if (text) {
        if (!parse_object(*text))
            logger().debug(QStringLiteral("tool_colors: preference parse failed — not a JSON object"));
        const ChannelMap stored = clean(*text);
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            merged.insert(it.key(), it.value());
    }
    s.default_cache = merged;
    s.default_connection = connection;
    invalidate();
    return *s.default_cache;
}

} // namespace

ChannelMap app_defaults() { return defaults_for(database()); }

bool save_app_defaults(const ChannelMap& values)
{
    DatabaseManager* db = database();
    if (!db)
        return false;
    ChannelMap cleaned;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (is_channel(it.key()) && is_colour_text(it.value()))
            cleaned.insert(it.key(), it.value());
    try {
        db->set_preference(QString::fromLatin1(PREFERENCE_KEY), to_json(cleaned));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("tool_colors: could not save defaults — %1").arg(error_text(e)));
        return false;
    }
    state().default_cache.reset();
    invalidate();
    return true;
}

QString get_color(const QString& key)
{
    const int index = channel_index(key);
    if (index < 0)
        throw UnknownChannel(key);
    DatabaseManager* db = database();
    follow_connection(db);
    State& s = state();
    const bool defaults_current = !db || (s.default_cache && s.default_connection.second == db->core().global_conn());
    if (s.resolved_valid && s.resolved_for == db && defaults_current)
        return s.resolved[static_cast<std::size_t>(index)];
    const ChannelMap& defaults = defaults_for(db);
    const QString keys[] = {QString::fromLatin1(KEY_HIGHLIGHT_BOX), QString::fromLatin1(KEY_HIGHLIGHT_TEXT)};
    for (std::size_t i = 0; i < 2; ++i) {
        if (const auto it = s.case_values.constFind(keys[i]); it != s.case_values.constEnd())
            s.resolved[i] = *it;
        else
            s.resolved[i] = defaults.value(keys[i], DEFAULTS().value(keys[i]));
    }
    s.resolved_for = db;
    s.resolved_valid = true;
    return s.resolved[static_cast<std::size_t>(index)];
}

bool set_color(const QString& key, const QString& value)
{
    if (!is_channel(key) || !is_colour_text(value))
        return false;
    DatabaseManager* db = database();
    follow_connection(db);
    State& s = state();
    const ChannelMap before = s.case_values;
    s.case_values.insert(key, value);
    invalidate();
    if (!open_case(db))
        return true; // held in memory until a case opens
    try {
        db->set_project_meta(QString::fromLatin1(PROJECT_KEY), to_json(s.case_values));
    } catch (const std::exception& e) {
        // The case keeps what it had: reporting success here would show a
        // colour that is gone after the next open.
        s.case_values = before;
        logger().warning(QStringLiteral("tool_colors: could not save — %1").arg(error_text(e)));
        return false;
    }
    return true;
}

void set_database_provider(std::function<DatabaseManager*()> provider)
{
    state().provider = std::move(provider);
    reset();
}

} // namespace tool_colors

std::optional<QString> ToolColorsStore::get_color(const QString& key) const
{
    try {
        return tool_colors::get_color(key);
    } catch (const tool_colors::UnknownChannel&) {
        return std::nullopt;
    }
}

bool ToolColorsStore::set_color(const QString& key, const QString& color) { return tool_colors::set_color(key, color); }
