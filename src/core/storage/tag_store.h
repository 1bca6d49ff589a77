#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CaseConnection;

// Tags and their links to objects, files and callouts.
class TagStore
{
public:
    explicit TagStore(CaseConnection& db) : m_db(db) {}

    static const QStringList& VALID_TAG_TARGETS();

    // The id of the tag with this name and type, created when absent.
    QString create_tag(const QString& name, const QString& tag_type = {}, const QString& color = {});
    QVariantList list_tags() const;
    // Throws StorageError("invalid_argument") for a target type outside
    // VALID_TAG_TARGETS, even with no case open.
    void add_tag(const QString& tag_id, const QString& target_type, const QString& target_id);
    QVariantList get_tags_for_target(const QString& target_type, const QString& target_id) const;
    // Empty `target_type` means every type.
    QList<QPair<QString, QString>> get_targets_for_tag(const QString& tag_id, const QString& target_type = {}) const;
    void remove_tag(const QString& tag_id, const QString& target_type, const QString& target_id);
    void delete_tag(const QString& tag_id);
    void remove_target(const QString& target_type, const QString& target_id);

private:
    CaseConnection& m_db;
};
