#pragma once

#include "core/engines/pdf/search_hits.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace text_index {

// One word of a page's text layer as a reader hands it over: its box in
// points (top-left origin) and the right edge of each of its characters.
struct TextWord
{
    QString text;
    QRectF box;
    QList<double> right_edges; // one per character of text; may be empty
    bool space_after = false;
    bool upright = true; // false: the whole box stands for any part of the word
};
using PageWords = QList<TextWord>;

} // namespace text_index

// The text layer of one document held in memory, so a search reads no page
// again: per page the words' text joined with single spaces and, per
// character, where it ends. Matches are case-insensitive substrings of the
// query with its white space collapsed; a match gives one rectangle per line
// it touches. Pages never read (or not plain enough to read) are not held,
// and the caller searches them another way. Pure; any thread, one at a time.
class DocumentTextIndex
{
public:
    explicit DocumentTextIndex(int page_count = 0);

    int page_count() const { return m_page_count; }
    void set_page(int index, const text_index::PageWords& words);
    bool has_page(int index) const;
    QList<int> missing_pages() const;
    qint64 char_count() const { return m_chars; }
    const QString& page_text(int index) const;

    // Hits on the pages held (one page, or all), pages ascending.
    QList<SearchHit> find(const QString& query, std::optional<int> page = std::nullopt) const;

private:
    struct Word
    {
        int start = 0;
        int length = 0;
        int edges = -1; // first of its right edges in the page's list; -1 for the whole box
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Page
    {
        bool held = false;
        QString text;
        std::vector<Word> words;
        std::vector<float> edges;
    };
    QList<QRectF> rects_for(const Page& page, int start, int end) const;

    int m_page_count = 0;
    qint64 m_chars = 0;
    std::vector<Page> m_pages;
};
