#pragma once

#include "core/registries/tool_color_store.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

class DatabaseManager;

// The per-case tool colours: the colour each drawing tool paints with, kept
// apart from the picker's current colour. A case stores only the channels set
// on it (project metadata "tool_colors"); the others follow the user's
// defaults (preference "tool_colors_default"), then the shipped ones.
//
// The store is ToolColorsStore below; these are its names and rules.
namespace tool_colors {

inline constexpr const char* KEY_HIGHLIGHT_BOX = "highlight.box";
inline constexpr const char* KEY_HIGHLIGHT_TEXT = "highlight.text";
inline constexpr const char* PROJECT_KEY = "tool_colors";
inline constexpr const char* PREFERENCE_KEY = "tool_colors_default";
// Stored texts longer than this are not read at all.
inline constexpr int MAX_STORED_CHARS = 4096;
// A colour text longer than this is no colour name.
inline constexpr int MAX_VALUE_CHARS = 64;

// Channel key to colour text.
using ChannelMap = QMap<QString, QString>;

// The shipped defaults, one per channel.
const ChannelMap& DEFAULTS();

// get_color of a key that is not a channel: a programming error.
class UnknownChannel : public std::invalid_argument
{
public:
    explicit UnknownChannel(const QString& key);
};

// The one cleaning rule of both stored forms: a JSON object of known channels
// to colour texts; anything else is dropped.
ChannelMap clean(const QString& json_text);
// {"highlight.box": "#ffff00"}: members in key order, ", " and ": " between.
QString to_json(const ChannelMap& values);

} // namespace tool_colors

struct ToolColorsState;

// The store of the tool colours over one database manager, which the window
// builds under the UI state registry and hands to it. Without a database nothing is
// read or written. GUI thread only. The open case is followed by its
// connection: before every read or write the store compares the database's
// case connection with the one its values came from.
class ToolColorsStore : public QObject, public ToolColorStore
{
public:
    explicit ToolColorsStore(DatabaseManager* database, QObject* parent = nullptr);
    ~ToolColorsStore() override;
    ToolColorsStore(const ToolColorsStore&) = delete;
    ToolColorsStore& operator=(const ToolColorsStore&) = delete;

    // The case's value, else the user's default, else the shipped one; never
    // empty. Throws tool_colors::UnknownChannel for an unknown key.
    QString color(const QString& key) const;
    // As `color`; none for an unknown key.
    std::optional<QString> get_color(const QString& key) const override;
    // True when the value took effect. Refuses an unknown key and a text that
    // is no colour name. With a case open the whole case map is written; a
    // refused write keeps the earlier colour in force and answers false.
    bool set_color(const QString& key, const QString& value) override;
    // The shipped defaults overlaid with the stored user defaults.
    tool_colors::ChannelMap app_defaults() const;
    bool save_app_defaults(const tool_colors::ChannelMap& values);
    // Re-reads the open case's values.
    void load();
    // Forgets everything held (case values, defaults, connections).
    void reset();

private:
    DatabaseManager* database() const;
    void follow_connection(DatabaseManager* db) const;
    void read_case_values() const;
    const tool_colors::ChannelMap& defaults_for(DatabaseManager* db) const;

    QPointer<DatabaseManager> m_database;
    std::unique_ptr<ToolColorsState> m_state;
};
