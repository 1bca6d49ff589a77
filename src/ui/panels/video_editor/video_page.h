#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>

#include <functional>
#include <optional>

class AudioWaveManager;
class LayerStackBinding;
class ExportManager;
#include "core/video/video_controller_item.h"

namespace video_editor {

class TranscriptLinkPanel;
class VideoMediaLoader;
class VideoTimelineWidget;

// The controller of the video editor: binds the timeline to the selected
// video's deposition, keeps it current from the services' broadcasts, and
// answers the timeline's requests (export, moves, links, refusals).
class VideoPage : public RibbonPage
{
    Q_OBJECT

public:
    // A found transcript is linked only when the user agrees: (file name,
    // confidence or none) -> yes. Tests answer from a script.
    using ConfirmLink =
        std::function<bool(QWidget* parent, const QString& file_name, std::optional<double> confidence)>;

    explicit VideoPage(QWidget* parent = nullptr);
    ~VideoPage() override;

    void populate(const QList<CanvasObjectItem*>& items) override;
    void clear_editor();

    VideoControllerItem* bound_item() const { return m_item; }
    std::optional<QString> bound_source() const { return m_source; }
    VideoTimelineWidget* timeline() const { return m_timeline; }
    TranscriptLinkPanel* link_panel() const { return m_link; }
    VideoMediaLoader* loader() const { return m_loader; }
    LayerStackBinding* layers() const { return m_layers; }
    static void set_confirm_link(ConfirmLink confirm);

private:
    void wire_services();
    void redraw_designations();
    void refresh_link_state();
    bool concerns(const QString& source_id, bool unnamed_counts = false) const;
    void notify(const QString& text, bool failure = false) const;
    void on_export(qint64 in, qint64 out);
    void on_region_committed(const QString& id, qint64 start, qint64 end);
    void reload_overlays();
    void on_overlay_committed(const QString& id, qint64 start, qint64 end);
    void on_add_overlay(qint64 in, qint64 out);
    void on_detect_finished(const QString& source_id, const QString& path);
    // "Cut": the span stops playing on the transcript layer, as one undo step.
    void on_cut(qint64 in, qint64 out);
    // A layer band's testimony, opened in the transcript that shows it.
    void on_line_requested(const QString& source_id, int page, int line);
    void resurface_layers_later();
    void on_designation(qint64 in, qint64 out);
    void on_copy(qint64 in, qint64 out);

    VideoTimelineWidget* m_timeline = nullptr;
    TranscriptLinkPanel* m_link = nullptr;
    VideoMediaLoader* m_loader = nullptr;
    LayerStackBinding* m_layers = nullptr;
    ExportManager* m_exports = nullptr;
    QPointer<VideoControllerItem> m_item;
    std::optional<QString> m_source;
    // The source autoplay last started; a deselection forgets it.
    std::optional<QString> m_autoplayed;
    bool m_services_wired = false;
    // One pass per turn however many objects a slide registered in it.
    bool m_resurface_pending = false;
    bool m_designations_wired = false;
    // "Cancel Search" was pressed: its empty answer is no "not found".
    bool m_detect_called_off = false;
};

} // namespace video_editor
