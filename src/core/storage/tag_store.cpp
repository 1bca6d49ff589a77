/*
 * Keeps tags and their links to targets in the tags and tag_links tables of the open project.
 * Methods that touch the database ask require_project() first and come back empty or do nothing
 * without one. Writes run in a SqliteTransaction and call notify_write() after commit(); inside an
 * outer transaction they join it, and the outer owner commits.
 */
#include "core/storage/tag_store.h"

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/storage_error.h"

#include <QUuid>

const QStringList& TagStore::VALID_TAG_TARGETS()
{
    static const QStringList targets{QStringLiteral("object"), QStringLiteral("file"), QStringLiteral("callout")};
    return targets;
}

QString TagStore::create_tag(const QString& name, const QString& tag_type, const QString& color)
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    // An existing tag is returned as it stands: the color argument is then ignored, nothing is
    // written and no write is announced.
    auto found = conn.prepare("SELECT tag_id FROM tags WHERE name=? AND tag_type=?");
    found.bind(1, name).bind(2, tag_type);
    if (found.step())
        return found.row().value(QStringLiteral("tag_id")).toString();
    // Id128 gives 32 hex digits without braces or dashes.
    const QString tag_id = QUuid::createUuid().toString(QUuid::Id128);
    SqliteTransaction tx(conn);
    conn.prepare("INSERT INTO tags (tag_id, name, tag_type, color) VALUES (?, ?, ?, ?)")
        .bind(1, tag_id)
        .bind(2, name)
        .bind(3, tag_type)
        .bind(4, color)
        .run();
    tx.commit();
    m_db.notify_write();
    return tag_id;
}

QVariantList TagStore::list_tags() const
{
    if (!m_db.require_project())
        return {};
    return m_db.project_conn()->prepare("SELECT * FROM tags ORDER BY name, tag_type").all_rows();
}

void TagStore::add_tag(const QString& tag_id, const QString& target_type, const QString& target_id)
{
    // write_link() takes any type, so this check is the one that keeps unknown types out of the
    // links added here.
    if (!VALID_TAG_TARGETS().contains(target_type)) {
        throw StorageError(QStringLiteral("invalid_argument"),
                           QStringLiteral("invalid target_type %1; valid types: %2")
                               .arg(target_type, VALID_TAG_TARGETS().join(QStringLiteral(", "))));
    }
    write_link("INSERT OR IGNORE INTO tag_links (tag_id, target_type, target_id) VALUES (?, ?, ?)", tag_id, target_type,
               target_id);
}

QVariantList TagStore::get_tags_for_target(const QString& target_type, const QString& target_id) const
{
    if (!m_db.require_project())
        return {};
    // This is an inner join, so a link without a matching tag row yields nothing.
    auto st = m_db.project_conn()->prepare("SELECT t.* FROM tags t JOIN tag_links l ON l.tag_id = t.tag_id"
                                           " WHERE l.target_type=? AND l.target_id=? ORDER BY t.name");
    st.bind(1, target_type).bind(2, target_id);
    return st.all_rows();
}

QList<QPair<QString, QString>> TagStore::get_targets_for_tag(const QString& tag_id,
                                                             const std::optional<QString>& target_type) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    // A given type adds a second placeholder; without one the SQL has a single placeholder, and
    // binding position 2 would throw.
    auto st = target_type ? conn.prepare("SELECT target_type, target_id FROM tag_links WHERE tag_id=? AND target_type=?"
                                         " ORDER BY rowid")
                          : conn.prepare("SELECT target_type, target_id FROM tag_links WHERE tag_id=? ORDER BY rowid");
    st.bind(1, tag_id);
    if (target_type)
        st.bind(2, *target_type);
    QList<QPair<QString, QString>> targets;
    while (st.step()) {
        const QVariantMap row = st.row();
        targets.append(
            {row.value(QStringLiteral("target_type")).toString(), row.value(QStringLiteral("target_id")).toString()});
    }
    return targets;
}

// Removing a link that does not exist changes no row but still announces a write.
void TagStore::remove_tag(const QString& tag_id, const QString& target_type, const QString& target_id)
{
    write_link("DELETE FROM tag_links WHERE tag_id=? AND target_type=? AND target_id=?", tag_id, target_type,
               target_id);
}

// Binds by position, so sql must have three placeholders in the order tag, type, target.
void TagStore::write_link(const char* sql, const QString& tag_id, const QString& target_type, const QString& target_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    conn.prepare(sql).bind(1, tag_id).bind(2, target_type).bind(3, target_id).run();
    tx.commit();
    m_db.notify_write();
}

void TagStore::delete_tag(const QString& tag_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    // Both deletes share the transaction: if the second throws, the rollback brings the links
    // back. Links go first so that none is left naming a tag that is gone.
    conn.prepare("DELETE FROM tag_links WHERE tag_id=?").bind(1, tag_id).run();
    conn.prepare("DELETE FROM tags WHERE tag_id=?").bind(1, tag_id).run();
    tx.commit();
    m_db.notify_write();
}

void TagStore::remove_target(const QString& target_type, const QString& target_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    // Type and id must both match, so links of an equal id under another type stay.
    conn.prepare("DELETE FROM tag_links WHERE target_type=? AND target_id=?")
        .bind(1, target_type)
        .bind(2, target_id)
        .run();
    tx.commit();
    m_db.notify_write();
}
