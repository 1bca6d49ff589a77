/*
 * Builds a caption from a transcript position and paints it into a rectangle. build() finds the
 * current line by a linear scan, picks a window of lines around it, drops those timed outside the
 * clip and labels the rest through speaker_label(). The resulting CaptionState carries all the
 * text paint_caption() needs, so painting touches neither the model nor the sync index.
 */
#include "core/engines/presentation/caption_window.h"

#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"
#include "core/engines/transcript/transcript_view.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace caption_window {

QString speaker_label(const qh::transcript::TranscriptLine& line)
{
    // A turn whose text opens with its own label ("A.  I recall") shows it once.
    if (!line.is_turn_start || qh::transcript::transcript_view::text_names_speaker(line.text, line.speaker))
        return {};
    if (line.speaker == QLatin1String("Q") || line.speaker == QLatin1String("A"))
        return line.speaker + QLatin1Char('.');
    return line.speaker;
}

std::optional<CaptionState> build(const qh::transcript::TranscriptModel& model,
                                  const qh::transcript::SyncIndex* sync_index, int page, int line, int line_count,
                                  std::optional<qint64> clip_in_ms, std::optional<qint64> clip_out_ms,
                                  const QString& layout)
{
    const QList<qh::transcript::TranscriptLine>& lines = model.lines();
    const qsizetype total = lines.size();
    qsizetype current = -1;
    for (qsizetype i = 0; i < total; ++i)
        if (lines[i].page == page && lines[i].line == line) {
            current = i;
            break;
        }
    if (current < 0)
        return std::nullopt;
    const qsizetype n = std::max(1, line_count);
    qsizetype first = 0;
    qsizetype last = current;
    if (layout == QLatin1String(LAYOUT_CENTERED)) {
        // An even count puts the extra line after the current one: n = 4 gives one line before it
        // and two after.
        first = std::max<qsizetype>(0, current - (n - 1) / 2);
        first = std::max<qsizetype>(0, std::min(first, total - n));
        last = std::min(total - 1, first + n - 1);
    } else {
        first = std::max<qsizetype>(0, current - n + 1);
    }
    CaptionState state;
    const bool in_clip = clip_in_ms.has_value() || clip_out_ms.has_value();
    for (qsizetype i = first; i <= last; ++i) {
        const qh::transcript::TranscriptLine& source = lines[i];
        // The window is already fixed here, so a dropped line is not replaced and the caption can
        // hold fewer than n lines.
        if (in_clip && i != current) {
            // Only a time places a line outside the clip; an untimed line stays.
            const std::optional<qint64> ms = sync_index ? sync_index->ms_at(source.page, source.line)
                                                        : std::optional<qint64>();
            // Both ends are inclusive: a line timed exactly at the clip's in or out point stays.
            if (ms && ((clip_in_ms && *ms < *clip_in_ms) || (clip_out_ms && *ms > *clip_out_ms)))
                continue;
        }
        state.lines.append(CaptionLine{source.text, speaker_label(source), i == current});
    }
    return state;
}

void paint_caption(QPainter& painter, const QRect& band, const CaptionState& state, const CaptionStyle& style)
{
    if (band.isEmpty() || state.is_empty())
        return;
    painter.save();
    painter.fillRect(band, style.band_color);
    const int n = std::max<int>(1, int(state.lines.size()));
    const int pad = std::max(4, band.height() / 12);
    const double row_height = double(band.height() - 2 * pad) / n;
    QFont font(QStringLiteral("Segoe UI"));
    // A band 240 high with three lines has a pad of 20 and rows of 66.7, which gives 34 pixels at
    // scale 1.0. The floor of 10 keeps text legible in a low band, even if it is then taller than
    // its row.
    font.setPixelSize(std::max(10, int(row_height * 0.52 * style.font_scale)));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < n; ++i) {
        const CaptionLine& line = state.lines[i];
        const QRectF row(band.left() + 2 * pad, band.top() + pad + i * row_height, band.width() - 4 * pad, row_height);
        // A band no wider than four pads leaves no room for text, so only its background is
        // painted.
        if (row.width() <= 0 || row.height() <= 0)
            continue;
        QFont f = font;
        f.setBold(line.current);
        painter.setFont(f);
        painter.setPen(line.current ? style.current_color : style.prior_color);
        const QString text = line.speaker.isEmpty() ? line.text : line.speaker + QStringLiteral("  ") + line.text;
        // Clipped to its row: a very long line never spills into the next one.
        painter.save();
        painter.setClipRect(row);
        painter.drawText(row, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), text);
        painter.restore();
    }
    painter.restore();
}

} // namespace caption_window
