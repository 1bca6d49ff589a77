#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseManager;

// The user's key bindings over the shortcut catalogue's defaults. Overrides
// (catalogue id -> normalised key text; empty = primary unbound) live in the
// global database's preference "keybindings" as a JSON object holding only
// the rows that differ from their default, so they follow the user into every
// case. Changing calls never write: callers call save(). Load keeps every
// stored row of a catalogue id as stored, a key another row also holds
// included (the page allows duplicates); text no key reads as is unbound.
class KeybindingRegistry : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* PREF_KEY = "keybindings";

    // Loaded at once from `store`; without one, context().database_manager
    // at each use. The shell builds one; tests build their own.
    explicit KeybindingRegistry(DatabaseManager* store = nullptr, QObject* parent = nullptr);

    void load();
    void save();

    QString sequence_for(const QString& id) const;
    QStringList sequences_for(const QString& id) const;
    // Canvas rows with a command (modifiers excepted): key text -> command;
    // the later row wins a shared sequence.
    QMap<QString, QString> canvas_key_map() const;

    // The first other row whose primary equals `text`, modifiers included.
    std::optional<QString> find_conflict(const QString& id, const QString& text) const;
    std::optional<QString> rebind(const QString& id, const QString& text, bool force = false);
    void assign(const QString& id, const QString& text);
    void reset(const QString& id);
    void reset_all();

    const QMap<QString, QString>& overrides() const { return m_overrides; }

signals:
    void binding_changed(const QString& id);
    void bindings_reloaded();

private:
    DatabaseManager* store() const;
    void set_primary(const QString& id, const QString& text);

    QPointer<DatabaseManager> m_store;
    bool m_has_own_store = false;
    QMap<QString, QString> m_overrides;
};
