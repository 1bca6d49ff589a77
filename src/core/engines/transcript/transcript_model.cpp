/*
 * Holds the lines of one parsed transcript and answers lookups by page and line, by range and by
 * page number. The constructor takes over the lines and indexes their positions; single lookups go
 * through that index, while the other queries walk the lines themselves.
 */
#include "core/engines/transcript/transcript_model.h"

#include <QVariantMap>

#include <set>

namespace qh::transcript {

TranscriptModel::TranscriptModel(QString path, QList<TranscriptLine> lines)
    : m_path(std::move(path)), m_lines(std::move(lines))
{
    m_index.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_index.insert(LineKey{m_lines[i].page, m_lines[i].line}, i);
}

const TranscriptLine* TranscriptModel::line_index(int page, int line) const
{
    const auto it = m_index.constFind(LineKey{page, line});
    // The pointer leads into m_lines, so it must not outlive this model or an assignment to it.
    return it == m_index.constEnd() ? nullptr : &m_lines[*it];
}

QList<TranscriptLine> TranscriptModel::lines_in_range(int sp, int sl, int ep, int el) const
{
    QList<TranscriptLine> out;
    const LineKey lo{sp, sl};
    const LineKey hi{ep, el};
    if (hi < lo)
        return out;
    // Walking the lines instead of the index keeps their order and also returns records that share
    // a key.
    for (const TranscriptLine& rec : m_lines) {
        const LineKey key{rec.page, rec.line};
        if (lo <= key && key <= hi)
            out.append(rec);
    }
    return out;
}

QString TranscriptModel::range_text(int sp, int sl, int ep, int el, const QString& separator) const
{
    QStringList parts;
    for (const TranscriptLine& rec : lines_in_range(sp, sl, ep, el))
        parts.append(rec.text);
    return parts.join(separator);
}

QList<int> TranscriptModel::pages() const
{
    // The set both drops repeats and sorts, so pages that are out of order in the file still come
    // back ascending.
    std::set<int> seen;
    for (const TranscriptLine& rec : m_lines)
        seen.insert(rec.page);
    return QList<int>(seen.begin(), seen.end());
}

QVariantList TranscriptModel::as_records() const
{
    QVariantList out;
    out.reserve(m_lines.size());
    for (const TranscriptLine& rec : m_lines) {
        out.append(QVariantMap{
            {QStringLiteral("page"), rec.page},
            {QStringLiteral("line"), rec.line},
            {QStringLiteral("text"), rec.text},
            {QStringLiteral("speaker"), rec.speaker},
            {QStringLiteral("marker"), rec.marker},
            {QStringLiteral("is_turn_start"), rec.is_turn_start},
        });
    }
    return out;
}

} // namespace qh::transcript
