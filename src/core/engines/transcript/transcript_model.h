#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/transcript_line.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

namespace qh::transcript {

// One parsed transcript. The index is built once, from `lines` in order; a
// later record with the same key shadows an earlier one in the index while
// both stay in `lines`.
class TranscriptModel
{
public:
    TranscriptModel() = default;
    TranscriptModel(QString path, QList<TranscriptLine> lines);

    const QString& path() const { return m_path; }
    const QList<TranscriptLine>& lines() const { return m_lines; }
    bool empty() const { return m_lines.isEmpty(); }

    // The record for (page, line), or nullptr.
    const TranscriptLine* line_index(int page, int line) const;
    // Records whose key lies in [(sp, sl), (ep, el)], in model order.
    QList<TranscriptLine> lines_in_range(int sp, int sl, int ep, int el) const;
    QString range_text(int sp, int sl, int ep, int el, const QString& separator = QStringLiteral("\n")) const;
    // Distinct page numbers, ascending.
    QList<int> pages() const;
    // One map per line with the six field names as keys.
    QVariantList as_records() const;

private:
    QString m_path;
    QList<TranscriptLine> m_lines;
    QHash<LineKey, qsizetype> m_index;
};

} // namespace qh::transcript
