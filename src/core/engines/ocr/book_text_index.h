#pragma once

#include "core/engines/ocr/word.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace ocr {

// One rectangle list per page with matches, pages ascending; rectangles in
// points, top-left origin (the shape of PDF text search hits).
struct PageHits
{
    int page = 0;
    QList<QRectF> rects;
    bool operator==(const PageHits& other) const = default;
};

// The recognised words of one document, in memory, page by page, searched
// per keystroke. Knows which pages it holds, so "not read yet" is not taken
// for "nothing found". GUI thread only.
class BookTextIndex
{
public:
    explicit BookTextIndex(int page_count, QString engine_id = {});

    // Case-folded (full folding), the edge punctuation .,;:!?"'()[]{} removed.
    static QString normalize(const QString& token);
    static QStringList tokenize(const QString& query);

    int page_count() const { return count; }
    const QString& engine_id() const { return engine; }
    // Ignored outside 0..page_count-1.
    void set_page(int index, const Words& words);
    bool has_page(int index) const { return pages.contains(index); }
    int indexed_page_count() const { return int(pages.size()); }
    bool complete() const { return count > 0 && indexed_page_count() == count; }
    bool is_empty() const;
    Words words(int index) const;

    QList<PageHits> find(const QString& query, std::optional<int> page = std::nullopt) const;

private:
    struct Page
    {
        Words words;
        QStringList folded; // normalize(text) of each word
    };
    QList<QRectF> page_rects(const Page& page, const QStringList& tokens) const;

    int count = 0;
    QString engine;
    QMap<int, Page> pages;
};

} // namespace ocr
