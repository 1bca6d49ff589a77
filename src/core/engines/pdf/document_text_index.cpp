/*
 * Keeps the text of each page with the boxes of its words, and turns a text search into rectangles
 * on the page. set_page joins the words into one string and records where each starts; find
 * searches that string and rects_for maps the matched range back to boxes. Pages may arrive in any
 * order, and a search covers just those held so far.
 */
#include "core/engines/pdf/document_text_index.h"

#include <algorithm>
#include <cmath>

namespace {

bool same_line(const QRectF& a, float y0, float y1)
{
    // Spans share a line when they overlap by at least half the smaller height: tops at 100 and
    // 104 with heights of 10 overlap by 6, which is enough. Boxes without height are compared by
    // their tops.
    const double overlap = std::min(a.bottom(), double(y1)) - std::max(a.top(), double(y0));
    const double smaller = std::min(a.height(), double(y1 - y0));
    return smaller <= 0 ? std::abs(a.top() - y0) < 0.5 : overlap >= 0.5 * smaller;
}

} // namespace

DocumentTextIndex::DocumentTextIndex(int page_count)
    : m_page_count(std::max(0, page_count)), m_pages(size_t(m_page_count))
{
}

void DocumentTextIndex::set_page(int index, const text_index::PageWords& words)
{
    if (index < 0 || index >= m_page_count)
        return;
    Page page;
    page.held = true;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const text_index::TextWord& w = words[i];
        if (w.text.isEmpty())
            continue;
        const QRectF box = w.box.normalized();
        Word word;
        word.start = int(page.text.size());
        word.length = int(w.text.size());
        word.x0 = float(box.left());
        word.y0 = float(box.top());
        word.x1 = float(box.right());
        word.y1 = float(box.bottom());
        // Per-character edges are used only when there is exactly one for each UTF-16 unit, since
        // rects_for indexes them by text offset.
        if (w.upright && w.right_edges.size() == w.text.size()) {
            word.edges = int(page.edges.size());
            float last = word.x0;
            for (double edge : w.right_edges) {
                // Edges only grow and stay inside the box.
                last = std::clamp(float(edge), last, std::max(last, word.x1));
                page.edges.push_back(last);
            }
        }
        page.text += w.text;
        page.words.push_back(word);
        // Words are apart when the reader says so or when the next one does
        // not go on along the same line.
        bool apart = w.space_after;
        // A next word that steps back to the left or sits on another line gets a space, or the two
        // would fuse in the searched text.
        if (!apart && i + 1 < words.size()) {
            const QRectF next = words[i + 1].box.normalized();
            apart = next.left() < box.right() - 0.5 || !same_line(box, float(next.top()), float(next.bottom()));
        }
        if (apart && i + 1 < words.size())
            page.text += QLatin1Char(' ');
    }
    // The old text is subtracted before it is replaced, so setting a page twice does not count it
    // twice.
    m_chars -= m_pages[size_t(index)].text.size();
    m_chars += page.text.size();
    m_pages[size_t(index)] = std::move(page);
}

bool DocumentTextIndex::has_page(int index) const
{
    return index >= 0 && index < m_page_count && m_pages[size_t(index)].held;
}

QList<int> DocumentTextIndex::missing_pages() const
{
    QList<int> missing;
    for (int i = 0; i < m_page_count; ++i)
        if (!m_pages[size_t(i)].held)
            missing.append(i);
    return missing;
}

const QString& DocumentTextIndex::page_text(int index) const
{
    static const QString none;
    return has_page(index) ? m_pages[size_t(index)].text : none;
}

QList<QRectF> DocumentTextIndex::rects_for(const Page& page, int start, int end) const
{
    QList<QRectF> rects;
    // Finds the first word that ends after start. Words are stored in text order, which the binary
    // search needs.
    auto it = std::upper_bound(page.words.begin(), page.words.end(), start,
                               [](int at, const Word& w) { return at < w.start + w.length; });
    for (; it != page.words.end() && it->start < end; ++it) {
        const Word& w = *it;
        const int a = std::max(start, w.start) - w.start;
        const int b = std::min(end, w.start + w.length) - w.start;
        if (b <= a)
            continue;
        float left = w.x0;
        float right = w.x1;
        if (w.edges >= 0) {
            // Edge k is the right side of character k, so a piece starts at the edge before it.
            // Matching "lo wo" in "hello world" covers 3 to 8: "hello" runs from edge 2 to edge 4,
            // "world" from its box to edge 1.
            left = a == 0 ? w.x0 : page.edges[size_t(w.edges + a - 1)];
            right = page.edges[size_t(w.edges + b - 1)];
        }
        const QRectF piece(QPointF(left, w.y0), QPointF(std::max(left, right), w.y1));
        // Neighbouring pieces on one line become one rectangle that also covers the gap between
        // the words.
        if (!rects.isEmpty() && same_line(rects.last(), w.y0, w.y1) && left >= rects.last().right() - 1.0)
            rects.last() = rects.last().united(piece);
        else
            rects.append(piece);
    }
    return rects;
}

QList<SearchHit> DocumentTextIndex::find(const QString& query, std::optional<int> page) const
{
    QList<SearchHit> hits;
    // Runs of whitespace shrink to one space, the same separator set_page puts between words.
    const QString needle = query.simplified();
    if (needle.isEmpty())
        return hits;
    int first = 0;
    int last = m_page_count - 1;
    if (page) {
        if (*page < 0 || *page >= m_page_count)
            return hits;
        first = last = *page;
    }
    for (int p = first; p <= last; ++p) {
        const Page& held = m_pages[size_t(p)];
        if (!held.held || held.text.size() < needle.size())
            continue;
        SearchHit hit{p, {}};
        qsizetype at = held.text.indexOf(needle, 0, Qt::CaseInsensitive);
        while (at >= 0) {
            hit.rects += rects_for(held, int(at), int(at + needle.size()));
            // Continues after the match, so hits do not overlap: "aa" in "aaaa" is found at 0 and
            // 2.
            at = held.text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive);
        }
        if (!hit.rects.isEmpty())
            hits.append(hit);
    }
    return hits;
}
