#pragma once

#include "case_on_disk.h"
#include "core/presentation/presentation_manager.h"

#include <memory>

// A real database manager on a private folder with one case open, and a
// presentation manager writing to it.
class PresentationFixture
{
public:
    PresentationFixture();

    DatabaseManager& db() { return disk.db(); }
    PresentationManager& manager() { return *m_manager; }
    QString case_path() const { return disk.project(); }

    // A slide in the deck with its stored row.
    SlidePtr add_stored_slide(const QString& deck_id, const QString& title = {});
    // A canvas object row on the slide.
    void add_object(const QString& object_id, const QString& slide_id);
    // Closes and reopens the case file.
    void reopen();

    QStringList stored_slide_ids();
    QStringList stored_object_ids(const QString& slide_id);
    QString stored_deck_of(const QString& slide_id);

private:
    CaseOnDisk disk;
    std::unique_ptr<PresentationManager> m_manager;
};
