#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/canvas/canvas_object_item.h"
class SelectionManager;

namespace video_editor {

class VideoPage;

// The "Video Editor" panel: hosts one video page and routes the canvas
// selection into it. A selected video binds the editor; a plain
// deselection keeps it bound; a deleted video tears it down.
class VideoEditorDockPanel : public QWidget
{
    Q_OBJECT

public:
    explicit VideoEditorDockPanel(SelectionManager* selection = nullptr, QWidget* parent = nullptr);

    VideoPage* video_page() const { return m_page; }
    // Raises a dock tab by its name; the window supplies it.
    void set_show_dock(std::function<void(const QString& name)> show) { m_show_dock = std::move(show); }
    void on_selection(const QList<CanvasObjectItem*>& items);

private:
    bool is_gone(CanvasObjectItem* item) const;
    QList<CanvasObjectItem*> resolve(const QStringList& ids) const;
    void raise(const QString& name) const;

    VideoPage* m_page = nullptr;
    QPointer<CanvasObjectItem> m_bound;
    bool m_was_bound = false;
    // A selection whose objects were not registered yet: bound as they come.
    QStringList m_unresolved;
    std::function<void(const QString&)> m_show_dock;
};

} // namespace video_editor
