#include "core/engines/transcript/transcript_model.h"

#include <QVariantMap>

#include <set>

namespace qh::transcript {

TranscriptModel::TranscriptModel(QString path, QList<TranscriptLine> lines)
    : _path(std::move(path)), _lines(std::move(lines))
{
    _index.reserve(_lines.size());
    for (qsizetype i = 0; i < _lines.size(); ++i)
        _index.insert(LineKey{_lines[i].page, _lines[i].line}, i);
}

const TranscriptLine* TranscriptModel::line_index(int page, int line) const
{
    const auto it = _index.constFind(LineKey{page, line});
    return it == _index.constEnd() ? nullptr : &_lines[*it];
}

QList<TranscriptLine> TranscriptModel::lines_in_range(int sp, int sl, int ep, int el) const
{
    QList<TranscriptLine> out;
    const LineKey lo{sp, sl};
    const LineKey hi{ep, el};
    if (hi < lo)
        return out;
    for (const TranscriptLine& rec : _lines) {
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
    std::set<int> seen;
    for (const TranscriptLine& rec : _lines)
        seen.insert(rec.page);
    return QList<int>(seen.begin(), seen.end());
}

QVariantList TranscriptModel::as_records() const
{
    QVariantList out;
    out.reserve(_lines.size());
    for (const TranscriptLine& rec : _lines) {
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
