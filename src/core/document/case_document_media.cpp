// The case document's requests of the items that keep state of their own
// beside what the user edits (a map's camera, a video's source, a
// picture's file and versions, the slide an import is filed under).

#include "core/document/case_document.h"

#include "core/managers/matrix_slide_objects.h"

bool CaseDocument::store_sections(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record)
        return false;
    QVariantMap told;
    bool changed = false;
    for (const auto& [section, values] : entries) {
        changed = set_entries(*record, section, values) || changed;
        told.insert(metadata_sections::key(section), values);
    }
    if (!changed)
        return true; // stored as asked already
    if (!write_and_announce_changed(*record, ObjectChange::Sections))
        return false;
    // The registry's listeners of sections (the inspector, the projector's
    // refresh of a map's camera) hear it as they heard the items' writes.
    if (MatrixSlideObjects* registry = m_c.registry)
        emit registry->metadata_changed(object_id, told);
    return true;
}

bool CaseDocument::store_slide(const QString& object_id, const SlideId& slide)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record || !slide.is_valid())
        return false;
    const QString& tag = metadata_sections::key(MetadataSection::SlideTag);
    if (record->slide == slide && record->other_metadata.value(tag).toString() == slide.value())
        return true;
    record->slide = slide;
    record->other_metadata.insert(tag, slide.value());
    return write_and_announce_changed(*record, ObjectChange::Slide);
}
