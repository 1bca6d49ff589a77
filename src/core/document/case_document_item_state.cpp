// The case document's requests of the canvas items' own state: what an item
// stores of itself as it now stands, after a step already on the undo
// stack or as no edit of the user's.

#include "core/document/case_document.h"

bool CaseDocument::store_entries(const QString& object_id, MetadataSection section, const QVariant& entries)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record)
        return false;
    const auto stored = record->sections.find(section);
    if (entries.typeId() == QMetaType::QVariantMap) {
        const bool had = stored != record->sections.end();
        const QVariantMap given = entries.toMap();
        const bool changed = set_entries(*record, section, given) || !had;
        // A turn is kept in the row's rotation column and in its transform
        // alike: the column is what the document and the loader place by.
        bool turned = false;
        if (section == MetadataSection::Transform && given.contains(QStringLiteral("rotation"))) {
            const double turn = given.value(QStringLiteral("rotation")).toDouble();
            turned = record->transform.rotation != turn;
            record->transform.rotation = turn;
        }
        if (!changed && !turned)
            return true; // stored as asked already
    } else if (stored != record->sections.end()) {
        record->sections.erase(stored);
    } else {
        return true; // no such section to take away
    }
    return write_and_announce_changed(*record, ObjectChange::Sections);
}

bool CaseDocument::store_position(const QString& object_id, const QPointF& rel_pos,
                                  const std::optional<QString>& parent, const QVariantMap& shown)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record)
        return false;
    ChangedFlags changed;
    if (record->transform.rel_pos != rel_pos) {
        record->transform.rel_pos = rel_pos;
        changed |= ObjectChange::Transform;
    }
    if (parent && record->parent != *parent) {
        record->parent = *parent;
        changed |= ObjectChange::Parent;
    }
    // The transform section says where the item stands as well: a section
    // left at an earlier place would put the item back there when it is
    // drawn from it again. Only with a place that moved: an item put where
    // its row says (an open) writes nothing.
    if (const auto section = record->sections.find(MetadataSection::Transform);
        changed && section != record->sections.end() && !shown.isEmpty()) {
        QVariantMap& transform = section->second;
        const QVariantMap before = transform;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            transform.insert(it.key(), it.value());
        if (transform != before)
            changed |= ObjectChange::Sections;
    }
    return !changed || write_and_announce_changed(*record, changed);
}

bool CaseDocument::store_parent(const QString& object_id, const std::optional<QString>& parent)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record)
        return false;
    const QString given = parent.value_or(QString());
    QVariantMap& hierarchy = record->sections[MetadataSection::Hierarchy];
    const QVariantMap before = hierarchy;
    hierarchy.insert(QStringLiteral("parent_id"), parent ? QVariant(given) : QVariant());
    hierarchy.insert(QStringLiteral("is_stage_object"), !parent.has_value());
    if (record->parent == given && hierarchy == before)
        return true;
    record->parent = given;
    return write_and_announce_changed(*record, ObjectChange::Parent | ObjectChange::Sections);
}

bool CaseDocument::set_entries(ObjectRecord& record, MetadataSection section, const QVariantMap& entries)
{
    QVariantMap& stored = record.sections[section];
    bool changed = false;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const auto at = stored.constFind(it.key());
        if (at != stored.cend() && at.value() == it.value())
            continue;
        stored.insert(it.key(), it.value());
        changed = true;
    }
    return changed;
}
