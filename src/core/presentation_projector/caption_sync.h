#pragma once

#include "core/engines/presentation/caption_window.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace qh::transcript {
class SyncIndex;
class TranscriptModel;
} // namespace qh::transcript

// The transcript of the active video source with its sync index, and the
// clip range set on the transport, as the video side answers it.
struct CaptionSource
{
    std::shared_ptr<const qh::transcript::TranscriptModel> model;
    std::shared_ptr<const qh::transcript::SyncIndex> sync_index;
    std::optional<qint64> clip_in_ms;
    std::optional<qint64> clip_out_ms;
};

// Turns the playhead into the caption: a new state only when the spoken
// line changes. The model and the index are shared, read-only, with their
// owner.
class CaptionSync : public QObject
{
    Q_OBJECT
public:
    using Model = std::shared_ptr<const qh::transcript::TranscriptModel>;
    using Index = std::shared_ptr<const qh::transcript::SyncIndex>;

    explicit CaptionSync(QObject* parent = nullptr, int line_count = caption_window::DEFAULT_LINES,
                         const QString& layout = QString::fromLatin1(caption_window::LAYOUT_BOTTOM));

    int line_count() const { return lines; }
    QString layout() const { return window_layout; }
    void set_line_count(int n);
    void set_layout(const QString& layout);
    // The caption shown stays until the new source yields a line, so a
    // source resolved again (a slide switch, a link) never blinks the band.
    void set_source(Model model, Index sync_index, std::optional<qint64> clip_in_ms = std::nullopt,
                    std::optional<qint64> clip_out_ms = std::nullopt);
    void clear();
    const CaptionState& current_state() const { return state; }
    bool has_source() const { return model && index; }

    void on_position(qint64 global_ms);

signals:
    void caption_changed(const CaptionState& state);

private:
    int lines = caption_window::DEFAULT_LINES;
    QString window_layout;
    Model model;
    Index index;
    std::optional<qint64> clip_in;
    std::optional<qint64> clip_out;
    std::optional<std::pair<int, int>> last_key;
    CaptionState state;
};
