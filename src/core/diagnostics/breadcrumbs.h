#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The last few action ids of the run, oldest first. With a file, every add
// rewrites it whole (atomically, owner-only), so the trail outlives a crash
// of this process; a file that cannot be written never fails the add.
class Breadcrumbs
{
public:
    explicit Breadcrumbs(int maxlen = 10, QString path = {});

    void add(const QString& action_id);
    // Several ids in their order, the file rewritten once.
    void add_all(const QStringList& action_ids);
    QStringList items() const { return m_items; }

private:
    void write() const;

    int m_maxlen;
    QString m_path;
    QStringList m_items;
};

namespace breadcrumbs {

inline constexpr const char* LIVE_FILE = "breadcrumbs.json";
inline constexpr const char* PREVIOUS_FILE = "breadcrumbs.prev.json";

// The JSON array stored at `path` as it is; empty for a missing, unreadable
// or non-array file.
QVariantList read_persisted(const QString& path);
// Moves the last run's trail aside before this run writes its own; a run
// that recorded nothing leaves the older trail in place.
void rotate(const QString& crash_dir);

} // namespace breadcrumbs
