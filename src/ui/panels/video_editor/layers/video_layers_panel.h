#pragma once

// The layer stack of the selected video's deposition in a dock of its own
// (Window Tools ▸ Video Layers); the timeline's Layers section shows the
// same stack. Edits go through a LayerStackBinding.

#include "core/engines/video_editor/layer_model.h"

#include <QWidget>

#include <memory>

class LayerStackBinding;
class LayerStackWidget;
class QLabel;
class QToolButton;
class VideoControllerItem;

class VideoLayersPanel : public QWidget
{
    Q_OBJECT

public:
    explicit VideoLayersPanel(QWidget* parent = nullptr);

    // Binds the video object's source; the same object again only
    // re-surfaces its annotations.
    void bind(VideoControllerItem* item);
    void clear();
    VideoControllerItem* bound_item() const;
    QString source_id() const;
    LayerStackWidget* stack_widget() const { return m_stack_widget; }
    std::shared_ptr<qh::video_editor::LayerStack> stack() const;
    void surface_annotations();
    void reload();
    LayerStackBinding* binding() const { return m_binding; }

signals:
    // A write failed; the reason code is for the log.
    void write_failed(const QString& reason);

private:
    LayerStackWidget* m_stack_widget = nullptr;
    LayerStackBinding* m_binding = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_razor = nullptr;
};
