#pragma once

#include "core/presentation_projector/projector_manager.h"

#include <QPointer>
#include <QWidget>

class DefaultBtnDropdown;
class ProjectorPreview;
class QPushButton;
class ToggleSliderSwitch;

// The Projector panel: Live, freeze, blackout, captions and the monitor
// above a preview of what the courtroom sees. It works only through the
// projector manager; play and stop concern the operator's slideshow only.
class UIProjector : public QWidget
{
    Q_OBJECT
public:
    explicit UIProjector(QWidget* parent = nullptr);

    void set_manager(ProjectorManager* manager);
    ProjectorManager* manager() const { return bound; }

    ProjectorPreview* preview() const { return preview_widget; }
    ToggleSliderSwitch* live_switch() const { return live; }
    ToggleSliderSwitch* freeze_switch() const { return freeze; }
    QPushButton* blank_button() const { return blank; }
    QPushButton* captions_button() const { return captions; }
    DefaultBtnDropdown* display_button() const { return display; }
    // The entries of the Display list, as shown.
    QStringList screen_entries() const;
    void rebuild_screen_list();

signals:
    void slideshow_play_requested();
    void slideshow_stop_requested();

private:
    void sync_toggles();
    void sync_blank(bool on);
    void sync_captions(bool on);
    void style_blank_button();

    QPointer<ProjectorManager> bound;
    QPushButton* play = nullptr;
    QPushButton* stop = nullptr;
    ToggleSliderSwitch* live = nullptr;
    QPushButton* blank = nullptr;
    QPushButton* captions = nullptr;
    DefaultBtnDropdown* display = nullptr;
    ToggleSliderSwitch* freeze = nullptr;
    ProjectorPreview* preview_widget = nullptr;
};

// Registers the panel class of the "Projector" catalogue row.
void register_projector_panel();
