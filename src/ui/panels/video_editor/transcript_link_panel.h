#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QProgressBar;
class QPushButton;
class QToolButton;
class VideoService;

namespace video_editor {

// The transcript's name: a double-click opens it, a drag places it.
class TranscriptNameLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    void set_source(const std::optional<QString>& source_id);
    std::optional<QString> source() const { return m_source; }
    // Asked when a drag would start; none allows every drag.
    void set_drag_allowed(std::function<bool()> allowed) { m_drag_allowed = std::move(allowed); }
    bool drag_allowed() const { return m_source && (!m_drag_allowed || m_drag_allowed()); }

signals:
    void activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::optional<QString> m_source;
    std::optional<QPoint> m_press;
    std::function<bool()> m_drag_allowed;
};

// Both sides of the selected video's pairing: its file and its transcript,
// with TARGET (pick), Browse… and Unlink, and a bar while a link runs.
class TranscriptLinkPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* BROWSE_FILTER = "Transcripts (*.ptf *.txt *.ptx *.csv)";
    static constexpr const char* SOURCE_MIME = "application/x-quillharbor-transcript-source";

    explicit TranscriptLinkPanel(QWidget* parent = nullptr);

    void bind(const std::optional<QString>& source_id, VideoService* service);
    void refresh();
    // The name drags only while this answers true (the shell refuses focus
    // mode); none allows every drag.
    void set_drag_allowed(std::function<bool()> allowed);
    // Links that transcript file to the bound source (what a transcript pick
    // hands back); nothing without a source, a service or a path.
    void link_to(const QString& path);

    QLabel* video_label = nullptr;
    TranscriptNameLabel* transcript_label = nullptr;
    QToolButton* target_btn = nullptr;
    QPushButton* browse_btn = nullptr;
    QPushButton* unlink_btn = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* link_icon = nullptr;

signals:
    void target_pick_requested(const QString& source_id);
    void transcript_open_requested(const QString& source_id);

private:
    void show_available(bool bound, bool linked);
    void browse();

    std::optional<QString> m_source;
    QPointer<VideoService> m_service;
};

} // namespace video_editor
