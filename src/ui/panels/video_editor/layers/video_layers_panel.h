#pragma once

// The layer stack of the selected video's deposition, with the editor's
// write order: the change is made on screen, written through the video
// service, then recorded as an applied undo command. A write that fails
// puts the screen back from the case file, records nothing and says so.
// Stands in for the video editor's timeline until that exists.

#include "core/engines/video_editor/layer_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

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
    QString source_id() const { return m_source; }
    LayerStackWidget* stack_widget() const { return m_stack_widget; }
    std::shared_ptr<qh::video_editor::LayerStack> stack() const { return m_stack; }
    // Annotations drawn on or removed from the video become or stop being
    // layers; nothing is written until an edit.
    void surface_annotations();
    // The stack read again from the case file (after an undo, or a failure).
    void reload();

signals:
    // A write failed; the reason code is for the log.
    void write_failed(const QString& reason);

private:
    void save_layer_edits();
    void on_band_edited(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void on_blade(const QString& layer_id, qint64 ms);
    void apply_windows();
    // The windows as the screen last agreed with the case file, by clip id:
    // the state before a band gesture.
    void remember_windows();
    bool persistable() const;
    qint64 duration_ms() const;
    void refuse(const QString& text);
    void failed(const QString& reason);

    LayerStackWidget* m_stack_widget = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_razor = nullptr;
    QPointer<VideoControllerItem> m_item;
    QString m_source;
    std::shared_ptr<qh::video_editor::LayerStack> m_stack;
    bool m_reloading = false;
    QHash<QString, std::pair<qint64, qint64>> m_windows;
};
