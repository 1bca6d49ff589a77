/*
 * Scores how alike two strings are, from 0 to 1. Matcher indexes the second string by character,
 * longest() uses that index to find the largest common block in a window, and matched() repeats
 * this on the windows either side of a block and adds up the sizes. For "abcd" against "bcde" the
 * block is "bcd", so the score is 2 * 3 / 8 = 0.75.
 */
#include "core/engines/transcript/sequence_matcher.h"

#include <QHash>

#include <tuple>
#include <vector>

namespace qh::transcript {

namespace {

struct Block
{
    qsizetype i;
    qsizetype j;
    qsizetype size;
};

class Matcher
{
public:
    Matcher(const QString& a, const QString& b) : m_a(a), m_b(b)
    {
        for (qsizetype j = 0; j < b.size(); ++j)
            m_b2j[b[j]].push_back(j);
        const qsizetype n = b.size();
        if (n >= 200) {
            // Integer division: a length of 250 gives 3, so a character found 4 times is dropped.
            // Only the second string is counted, so swapping the arguments can change the score.
            const size_t ntest = size_t(n / 100 + 1);
            for (auto it = m_b2j.begin(); it != m_b2j.end();) {
                if (it->size() > ntest)
                    it = m_b2j.erase(it);
                else
                    ++it;
            }
        }
    }

    Block longest(qsizetype alo, qsizetype ahi, qsizetype blo, qsizetype bhi) const
    {
        qsizetype besti = alo, bestj = blo, bestsize = 0;
        QHash<qsizetype, qsizetype> j2len;
        for (qsizetype i = alo; i < ahi; ++i) {
            QHash<qsizetype, qsizetype> next;
            const auto it = m_b2j.constFind(m_a[i]);
            if (it != m_b2j.constEnd()) {
                for (qsizetype j : *it) {
                    if (j < blo)
                        continue;
                    if (j >= bhi)
                        break;
                    // `j2len` holds the run lengths that end at the previous i, so a run ending at
                    // (i - 1, j - 1) grows by one. `next` is kept apart so that this row does not
                    // read its own entries.
                    const qsizetype k = j2len.value(j - 1, 0) + 1;
                    next.insert(j, k);
                    // Strictly greater, so the earliest of equally long blocks is kept.
                    if (k > bestsize) {
                        besti = i - k + 1;
                        bestj = j - k + 1;
                        bestsize = k;
                    }
                }
            }
            j2len = std::move(next);
        }
        // Popular characters are not in the table but still extend a match.
        while (besti > alo && bestj > blo && m_a[besti - 1] == m_b[bestj - 1]) {
            --besti;
            --bestj;
            ++bestsize;
        }
        // This runs even when bestsize is 0, so a window that opens with popular characters can
        // still match from its first positions.
        while (besti + bestsize < ahi && bestj + bestsize < bhi && m_a[besti + bestsize] == m_b[bestj + bestsize])
            ++bestsize;
        return Block{besti, bestj, bestsize};
    }

    qsizetype matched() const
    {
        qsizetype total = 0;
        // An explicit stack replaces recursion; the order of the windows does not affect the sum.
        std::vector<std::tuple<qsizetype, qsizetype, qsizetype, qsizetype>> queue{{0, m_a.size(), 0, m_b.size()}};
        while (!queue.empty()) {
            const auto [alo, ahi, blo, bhi] = queue.back();
            queue.pop_back();
            const Block m = longest(alo, ahi, blo, bhi);
            if (m.size == 0)
                continue;
            total += m.size;
            if (alo < m.i && blo < m.j)
                queue.emplace_back(alo, m.i, blo, m.j);
            if (m.i + m.size < ahi && m.j + m.size < bhi)
                queue.emplace_back(m.i + m.size, ahi, m.j + m.size, bhi);
        }
        return total;
    }

private:
    // Both strings are held by reference and must outlive the Matcher.
    const QString& m_a;
    const QString& m_b;
    QHash<QChar, std::vector<qsizetype>> m_b2j;
};

} // namespace

double similarity_ratio(const QString& a, const QString& b)
{
    const qsizetype total = a.size() + b.size();
    if (total == 0)
        return 1.0;
    return 2.0 * double(Matcher(a, b).matched()) / double(total);
}

} // namespace qh::transcript
