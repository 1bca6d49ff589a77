#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class CaseConnection;

// Named tags and their links to objects, files and callouts. Nothing on the
// canvas reads them yet; the tables are part of every case file, and these
// operations are how a case's tags are kept.
class TagStore
{
public:
    explicit TagStore(CaseConnection& db) : m_db(db) {}

    // The kinds of target a tag can be linked to.
    static const QStringList& VALID_TAG_TARGETS();

    // The id of the tag of this name and type, made when there is none.
    // Empty when no case is open.
    QString create_tag(const QString& name, const QString& tag_type = {}, const QString& color = {});
    // Every tag row, by name then type.
    QVariantList list_tags() const;
    // Links the tag to the target (an existing link stays as it is). A
    // target type outside VALID_TAG_TARGETS raises "invalid_argument",
    // whether a case is open or not.
    void add_tag(const QString& tag_id, const QString& target_type, const QString& target_id);
    // The tag rows linked to the target, by name.
    QVariantList get_tags_for_target(const QString& target_type, const QString& target_id) const;
    // (target type, target id) of every link of the tag, of one type only
    // when one is given.
    QList<QPair<QString, QString>> get_targets_for_tag(const QString& tag_id,
                                                       const std::optional<QString>& target_type = {}) const;
    // Removes one link.
    void remove_tag(const QString& tag_id, const QString& target_type, const QString& target_id);
    // Removes the tag's links, then the tag.
    void delete_tag(const QString& tag_id);
    // Removes every link of the target; the tags stay.
    void remove_target(const QString& target_type, const QString& target_id);

private:
    // One link row written or removed by `sql` (tag, type, target), in a
    // transaction of its own.
    void write_link(const char* sql, const QString& tag_id, const QString& target_type, const QString& target_id);

    CaseConnection& m_db;
};
