#pragma once

#include "core/engines/flag_timeline/flag_groups.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

class DatabaseManager;

// The one set of flag groups of the open case, shared by every flag timeline
// of the case and stored in its project metadata under "flag_groups". The
// window builds one and hands it to the timelines; the set object lives as
// long as the service, its contents follow the open case of the database
// manager it is given (reloaded when the case's connection changes, emptied
// once a case closes), so holders keep a reference to the set. GUI thread
// only.
class FlagGroupService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* META_KEY = "flag_groups";
    // Where a stored value that could not be read is kept before the first
    // write replaces it.
    static constexpr const char* UNREADABLE_KEY = "flag_groups_unreadable";

    explicit FlagGroupService(DatabaseManager* database, QObject* parent = nullptr);

    FlagGroupSet& groups() { return m_groups; }

    // Reloads the set from the open case (empty without one or when the
    // stored value cannot be read).
    void load();
    // Writes the set to the open case; without one the change stays in memory.
    void save();
    // Adds the groups of an older per-timeline (or pasted) list whose ids the
    // set lacks; saves and announces only when something was added.
    void merge_from_list(const QVariantList& records);

    FlagGroup add(const QString& name, const std::optional<QString>& color = std::nullopt);
    std::optional<FlagGroup> rename(const QString& id, const QString& name);
    std::optional<FlagGroup> reorder(const QString& id, int new_index);
    std::optional<FlagGroup> remove(const QString& id);
    // Announces the group's id, so that its flags are re-stamped.
    std::optional<FlagGroup> recolor(const QString& id, const QString& color);

signals:
    // Empty: anything may have changed; a group id: that group was recoloured.
    void changed(const QString& group_id);

private:
    void ensure_loaded();
    void follow_manager(DatabaseManager* manager);
    void on_project_opened();
    // The open case's connection, 0 without one.
    quint64 current_connection() const;

    FlagGroupSet m_groups;
    bool m_loaded = false;
    quint64 m_connection = 0;
    QPointer<DatabaseManager> m_manager;
    QMetaObject::Connection m_opened;
    std::optional<QString> m_unreadable;
};
