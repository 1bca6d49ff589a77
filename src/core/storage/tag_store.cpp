#include "core/storage/tag_store.h"

#include "core/storage/case_connection.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/project_schema.h"
#include "core/storage/sqlite_transaction.h"
#include "core/storage/storage_error.h"

const QStringList& TagStore::VALID_TAG_TARGETS()
{
    static const QStringList* targets = new QStringList{QStringLiteral("object"), QStringLiteral("file"),
                                                        QStringLiteral("callout")};
    return *targets;
}

QString TagStore::create_tag(const QString& name, const QString& tag_type, const QString& color)
{
    if (!m_db.require_project())
        return QString();
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    auto find = conn.prepare("SELECT tag_id FROM tags WHERE name=? AND tag_type=?");
    find.bind(1, name).bind(2, tag_type);
    if (find.step())
        return find.column(0).toString();
    const QString id = ProjectSchema::new_hex_id();
    conn.prepare("INSERT INTO tags (tag_id, name, tag_type, color) VALUES (?,?,?,?)")
        .bind_all({id, name, tag_type, color})
        .run();
    tx.commit();
    m_db.notify_write();
    return id;
}

QVariantList TagStore::list_tags() const
{
    if (!m_db.require_project())
        return {};
    return m_db.project_conn()->prepare("SELECT * FROM tags ORDER BY name, tag_type").all_rows();
}

void TagStore::add_tag(const QString& tag_id, const QString& target_type, const QString& target_id)
{
    if (!VALID_TAG_TARGETS().contains(target_type))
        throw StorageError(QStringLiteral("invalid_argument"),
                           QStringLiteral("invalid target_type '%1'; expected one of: %2")
                               .arg(target_type, VALID_TAG_TARGETS().join(QStringLiteral(", "))));
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("INSERT OR IGNORE INTO tag_links (tag_id, target_type, target_id) VALUES (?,?,?)")
        .bind_all({tag_id, target_type, target_id})
        .run();
    m_db.notify_write();
}

QVariantList TagStore::get_tags_for_target(const QString& target_type, const QString& target_id) const
{
    if (!m_db.require_project())
        return {};
    auto st = m_db.project_conn()->prepare("SELECT t.* FROM tags t JOIN tag_links l ON l.tag_id=t.tag_id"
                                           " WHERE l.target_type=? AND l.target_id=? ORDER BY t.name");
    st.bind(1, target_type).bind(2, target_id);
    return st.all_rows();
}

QList<QPair<QString, QString>> TagStore::get_targets_for_tag(const QString& tag_id, const QString& target_type) const
{
    if (!m_db.require_project())
        return {};
    const SqliteConnection& conn = *m_db.project_conn();
    auto st = target_type.isEmpty()
        ? conn.prepare("SELECT target_type, target_id FROM tag_links WHERE tag_id=? ORDER BY rowid")
        : conn.prepare("SELECT target_type, target_id FROM tag_links WHERE tag_id=? AND target_type=?"
                       " ORDER BY rowid");
    st.bind(1, tag_id);
    if (!target_type.isEmpty())
        st.bind(2, target_type);
    QList<QPair<QString, QString>> out;
    while (st.step())
        out.append({st.column(0).toString(), st.column(1).toString()});
    return out;
}

void TagStore::remove_tag(const QString& tag_id, const QString& target_type, const QString& target_id)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("DELETE FROM tag_links WHERE tag_id=? AND target_type=? AND target_id=?")
        .bind_all({tag_id, target_type, target_id})
        .run();
    m_db.notify_write();
}

void TagStore::delete_tag(const QString& tag_id)
{
    if (!m_db.require_project())
        return;
    const SqliteConnection& conn = *m_db.project_conn();
    SqliteTransaction tx(conn);
    conn.prepare("DELETE FROM tag_links WHERE tag_id=?").bind(1, tag_id).run();
    conn.prepare("DELETE FROM tags WHERE tag_id=?").bind(1, tag_id).run();
    tx.commit();
    m_db.notify_write();
}

void TagStore::remove_target(const QString& target_type, const QString& target_id)
{
    if (!m_db.require_project())
        return;
    m_db.project_conn()
        ->prepare("DELETE FROM tag_links WHERE target_type=? AND target_id=?")
        .bind(1, target_type)
        .bind(2, target_id)
        .run();
    m_db.notify_write();
}
