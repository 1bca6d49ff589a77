// The case document's requests of the drawing tools' items: what an item
// was given outside an undo step of its own.

#include "core/document/case_document.h"

bool CaseDocument::store_own_sections(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record || entries.empty())
        return false;
    bool changed = false;
    for (const auto& [section, values] : entries)
        changed = set_entries(*record, section, values) || changed;
    if (!changed)
        return true; // stored as asked already
    // Its item shows them already: it draws nothing of the announcement.
    return write_and_announce_changed(*record, ObjectChange::Unfinished);
}
