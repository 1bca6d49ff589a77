#pragma once

#include "core/engines/transcript/transcript_line.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace video_editor {

class TimecodeEdit;

// The one transcript line the video is speaking now, on the reader's
// paper, with the position and the clip's start and end under it. A line
// 8 s or more past its sync point is marked approximate.
class LineCuePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TC_WIDTH = 96;
    static constexpr qint64 STALE_AFTER_MS = 8000;

    explicit LineCuePanel(QWidget* parent = nullptr);

    void set_line(const std::optional<qh::transcript::TranscriptLine>& line, qint64 stale_ms = 0);
    void clear_line() { set_line(std::nullopt); }
    QString line_text() const;
    void set_in_out(std::optional<qint64> in, std::optional<qint64> out);
    std::pair<std::optional<qint64>, std::optional<qint64>> in_out() const { return {m_in, m_out}; }
    void set_at(std::optional<qint64> ms);
    void set_media_length(std::optional<qint64> ms);

    TimecodeEdit* at_edit = nullptr;
    TimecodeEdit* start_edit = nullptr;
    TimecodeEdit* end_edit = nullptr;
    QLabel* line_label = nullptr;

signals:
    void in_out_edited(qint64 in, qint64 out);
    void seek_requested(qint64 ms);
    void play_requested();
    void pause_requested();

private:
    void commit_range();
    QString label_style(bool stale) const;

    std::optional<qint64> m_in;
    std::optional<qint64> m_out;
};

} // namespace video_editor
