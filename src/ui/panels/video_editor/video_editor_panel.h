#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/sync_index.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QListWidget;
class QSlider;
class VideoManager;
class VideoService;

namespace video_editor {

// A minimal editor of one deposition apart from the timeline: its
// transcript with the spoken line followed and click-to-seek, a transport,
// and its designations with one button to file the selected lines.
// Nothing builds it yet.
class VideoEditorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit VideoEditorPanel(QWidget* parent = nullptr);

    void create_designation_from_selection();

    QListWidget* transcript_list = nullptr;
    QListWidget* designation_list = nullptr;
    QSlider* volume = nullptr;

private:
    void refresh_designations();
    void on_position(int global_ms);

    QPointer<VideoService> m_service;
    QPointer<VideoManager> m_manager;
    QString m_source;
    std::shared_ptr<const qh::transcript::SyncIndex> m_index;
    QHash<qh::transcript::LineKey, int> m_rows;
    std::optional<qh::transcript::LineKey> m_active;
};

} // namespace video_editor
