/*
 * Stores recognised words by page and finds the rectangles where a query occurs. set_page keeps a
 * normalised copy of each word beside the original, and find puts the query through the same
 * normalize, so both sides compare in one form. find then hands stored pages to page_rects, which
 * matches on the folded text but takes the rectangles from the words, relying on both lists
 * sharing one index.
 */
#include "core/engines/ocr/book_text_index.h"

#include "core/engines/ocr/case_fold.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace ocr {

namespace {

bool is_edge_punctuation(QChar c)
{
    static const QString set = QStringLiteral(".,;:!?\"'()[]{}");
    return set.contains(c);
}

using RectKey = std::tuple<qint64, qint64, qint64, qint64>;

struct RectKeyHash
{
    std::size_t operator()(const RectKey& k) const noexcept
    {
        return std::hash<qint64>()(std::get<0>(k) * 1000003 ^ std::get<1>(k) * 9176 ^ std::get<2>(k) * 31 ^
                                   std::get<3>(k));
    }
};

// Rectangles are compared at a tenth of a point: 12.31 and 12.34 both become 123, so hits that
// nearly coincide are reported once.
qint64 tenths(double v) { return qint64(std::nearbyint(v * 10.0)); }

RectKey key_of(const QRectF& r) { return {tenths(r.left()), tenths(r.top()), tenths(r.right()), tenths(r.bottom())}; }

} // namespace

BookTextIndex::BookTextIndex(int page_count, QString engine_id)
    : count(std::max(0, page_count)), engine(std::move(engine_id))
{
}

QString BookTextIndex::normalize(const QString& token)
{
    const QString folded = full_case_fold(token);
    qsizetype start = 0;
    qsizetype end = folded.size();
    // Only the ends are trimmed: "(Don't)," becomes don't, and a token of punctuation alone
    // becomes empty.
    while (start < end && is_edge_punctuation(folded.at(start)))
        ++start;
    while (end > start && is_edge_punctuation(folded.at(end - 1)))
        --end;
    return folded.mid(start, end - start);
}

QStringList BookTextIndex::tokenize(const QString& query)
{
    QStringList tokens;
    for (const QString& part : query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QString token = normalize(part);
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

void BookTextIndex::set_page(int index, const Words& words)
{
    if (index < 0 || index >= count)
        return;
    Page page;
    page.words = words;
    page.folded.reserve(words.size());
    // Words that normalise to empty text are kept, since dropping one would shift folded against
    // words; a run cannot match across them.
    for (const Word& w : words)
        page.folded.append(normalize(w.text));
    pages.insert(index, std::move(page));
}

bool BookTextIndex::is_empty() const
{
    return std::all_of(pages.cbegin(), pages.cend(), [](const Page& p) { return p.words.isEmpty(); });
}

Words BookTextIndex::words(int index) const
{
    const auto it = pages.constFind(index);
    return it == pages.cend() ? Words() : it->words;
}

QList<QRectF> BookTextIndex::page_rects(const Page& page, const QStringList& tokens) const
{
    QList<QRectF> rects;
    const int n = int(page.words.size());
    const int k = int(tokens.size());
    if (n == 0 || k == 0)
        return rects;
    std::unordered_set<RectKey, RectKeyHash> seen;
    auto add = [&](const QRectF& r) {
        const RectKey key = key_of(r);
        if (!seen.insert(key).second)
            return;
        rects.append(r);
    };
    std::vector<const Word*> run(std::size_t(k), nullptr);
    // Slides a window of k consecutive words; each word need only contain its token, so "new yo"
    // matches "new" followed by "york". With k above n no window fits.
    for (int i = 0; i + k <= n; ++i) {
        bool all = true;
        for (int j = 0; j < k && all; ++j)
            all = page.folded.at(i + j).contains(tokens.at(j));
        if (!all)
            continue;
        for (int j = 0; j < k; ++j)
            run[std::size_t(j)] = &page.words.at(i + j);
        add(union_rect(run.data(), k));
    }
    // Also finds all tokens inside a single word, in order and without overlap: "an an" matches
    // "banana" at 1 and 3, "ana ana" does not. A lone token is already covered by the windows
    // above.
    if (k > 1) {
        for (int i = 0; i < n; ++i) {
            const QString& text = page.folded.at(i);
            qsizetype from = 0;
            bool all = true;
            for (const QString& token : tokens) {
                const qsizetype at = text.indexOf(token, from);
                if (at < 0) {
                    all = false;
                    break;
                }
                from = at + token.size();
            }
            if (all)
                add(page.words.at(i).rect());
        }
    }
    return rects;
}

QList<PageHits> BookTextIndex::find(const QString& query, std::optional<int> page) const
{
    const QStringList tokens = tokenize(query);
    QList<PageHits> hits;
    if (tokens.isEmpty())
        return hits;
    auto search = [&](int index, const Page& p) {
        QList<QRectF> rects = page_rects(p, tokens);
        if (!rects.isEmpty())
            hits.append(PageHits{index, std::move(rects)});
    };
    // A page that was not stored gives the same empty result as a page without a match; has_page
    // tells them apart.
    if (page) {
        const auto it = pages.constFind(*page);
        if (it != pages.cend())
            search(*page, *it);
        return hits;
    }
    // QMap iterates by ascending key, which gives the hits their page order.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        search(it.key(), it.value());
    return hits;
}

} // namespace ocr
