#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>

// One schedulable unit of preloading: a page (or filmstrip slot) of a
// document, or the document's structure step. doc_id is opaque here: an
// absolute document path or a video source id.
struct Unit
{
    // The page number of a document's structure step (page count and page
    // geometry; for a video source its number of filmstrip slots).
    static constexpr int STRUCTURE = -1;

    QString doc_id;
    int page = STRUCTURE;

    bool is_structure() const { return page == STRUCTURE; }

    bool operator==(const Unit& other) const = default;
    std::strong_ordering operator<=>(const Unit& other) const
    {
        if (const int c = doc_id.compare(other.doc_id); c != 0)
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        return page <=> other.page;
    }
};

inline size_t qHash(const Unit& unit, size_t seed = 0) noexcept { return qHashMulti(seed, unit.doc_id, unit.page); }
