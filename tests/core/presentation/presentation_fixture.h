#pragma once

#include "case_on_disk.h"
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"

#include <memory>

// A real database manager on a private folder with one case open, a
// presentation manager writing to it and the case document writing a
// restored slide's object rows, as the window wires them.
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
    CaseDocument m_document;
    std::unique_ptr<PresentationManager> m_manager;
};
