/*
 * Sets up a PresentationManager and a case document on the same database, and offers helpers that
 * write slides and objects and read them back. The stored_ helpers query the stores instead of the
 * manager, so a test sees what was really saved.
 */
#include "presentation_fixture.h"

#include "core/presentation/slide_rows.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"

PresentationFixture::PresentationFixture()
{
    m_manager = std::make_unique<PresentationManager>();
    m_manager->set_database(&disk.db());
    CaseDocument::Collaborators parts;
    parts.database = &disk.db();
    m_document.set_collaborators(parts);
    // The manager does not write object rows itself; it hands them to this callback, which passes
    // them to the document. The lambda captures this, so the fixture must stay in place while the
    // manager can call it.
    m_manager->set_object_rows_writer(
        [this](const QString& slide, const QVariantList& objects, const QVariantList& placements) {
            m_document.write_slide_rows(slide, objects, placements);
        });
}

SlidePtr PresentationFixture::add_stored_slide(const QString& deck_id, const QString& title)
{
    auto slide = std::make_shared<SlideModel>();
    slide->deck_id = deck_id;
    slide->title = title;
    m_manager->add_slide(slide);
    // Saved after add_slide, because the record includes the slide's position in the deck, which
    // index_of can find only then.
    disk.db().slides().save_slide(slide->id, slide_rows::to_record(*slide, m_manager->deck().index_of(slide->id)));
    return slide;
}

void PresentationFixture::add_object(const QString& object_id, const QString& slide_id)
{
    // Fixed values that differ from zero or empty, so a lost column shows.
    disk.db().objects().update_object(object_id,
                                      {{"object_type", "rect"},
                                       {"slide_id", slide_id},
                                       {"rel_x", 0.25},
                                       {"z_index", 3},
                                       {"metadata_json", R"({"label":"A"})"}});
}

void PresentationFixture::reopen() { disk.reopen(); }

QStringList PresentationFixture::stored_slide_ids()
{
    QStringList ids;
    for (const QVariant& row : disk.db().slides().get_ordered_slides())
        ids.append(row.toMap().value("slide_id").toString());
    return ids;
}

QStringList PresentationFixture::stored_object_ids(const QString& slide_id)
{
    QStringList ids;
    for (const QVariant& row : disk.db().objects().get_slide_objects(slide_id))
        ids.append(row.toMap().value("object_id").toString());
    return ids;
}

QString PresentationFixture::stored_deck_of(const QString& slide_id)
{
    for (const QVariant& row : disk.db().slides().get_ordered_slides())
        if (row.toMap().value("slide_id").toString() == slide_id)
            return row.toMap().value("deck_id").toString();
    // Tells a slide that is not stored from one stored with an empty deck id.
    return QStringLiteral("<none>");
}
