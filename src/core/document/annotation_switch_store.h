#pragma once

#include <QString>

#include <utility>

// Where the case keeps its pages' annotation switches (each page's own, and
// a document's switch over all of its pages): the case document writes
// through it and whoever shows annotations follows it.
class AnnotationSwitchStore
{
public:
    virtual ~AnnotationSwitchStore() = default;

    // The page's own switch as stored (true when never set).
    virtual bool page_annotations_switch(const QString& page_id) = 0;
    virtual void write_page_annotations_switch(const QString& page_id, bool shown) = 0;
    // The document's switch: (shown, in force over its pages' own).
    virtual std::pair<bool, bool> book_annotations_switch(const QString& book_id) = 0;
    virtual void write_book_annotations_switch(const QString& book_id, bool shown, bool in_force) = 0;
};
