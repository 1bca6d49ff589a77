#pragma once

#include "core/engines/presentation/caption_style.h"

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace qh::transcript {
class SyncIndex;
class TranscriptModel;
struct TranscriptLine;
} // namespace qh::transcript

// One line of the caption band.
struct CaptionLine
{
    QString text;
    QString speaker;
    bool current = false;

    friend bool operator==(const CaptionLine&, const CaptionLine&) = default;
};

// What the caption band shows, oldest line first; empty means no band.
struct CaptionState
{
    QList<CaptionLine> lines;

    bool is_empty() const { return lines.isEmpty(); }
    friend bool operator==(const CaptionState&, const CaptionState&) = default;
};
Q_DECLARE_METATYPE(CaptionState)

inline const CaptionState EMPTY_CAPTION{};

namespace caption_window {

inline constexpr int DEFAULT_LINES = 3;
inline constexpr char LAYOUT_BOTTOM[] = "bottom";
inline constexpr char LAYOUT_CENTERED[] = "centered";

// "Q." / "A." on the line that starts a turn, another speaker as written;
// continuation lines carry no label.
QString speaker_label(const qh::transcript::TranscriptLine& line);

// The lines around (page, line): the current one last ("bottom") or in the
// middle ("centered"). Inside a clip, lines timed outside it are left out;
// untimed lines and the current line always stay. Nothing when (page, line)
// is not in the transcript.
std::optional<CaptionState> build(const qh::transcript::TranscriptModel& model,
                                  const qh::transcript::SyncIndex* sync_index, int page, int line,
                                  int line_count = DEFAULT_LINES, std::optional<qint64> clip_in_ms = std::nullopt,
                                  std::optional<qint64> clip_out_ms = std::nullopt,
                                  const QString& layout = QString::fromLatin1(LAYOUT_BOTTOM));

// Paints the caption into its band: one row per line, the current line bold.
// Text wraps inside its row and never paints outside it.
void paint_caption(QPainter& painter, const QRect& band, const CaptionState& state,
                   const CaptionStyle& style = DEFAULT_CAPTION_STYLE);

} // namespace caption_window
