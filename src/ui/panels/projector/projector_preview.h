#pragma once

#include "core/engines/presentation/caption_style.h"
#include "core/engines/presentation/caption_window.h"

#include <QWidget>

class FrameFader;

// The panel's copy of the courtroom picture: the same frames, crossfade,
// blackout and caption band as the projector window, with a red frame while
// the output is live.
class ProjectorPreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ON_AIR_BORDER_PX = 3;

    explicit ProjectorPreview(QWidget* parent = nullptr);

    FrameFader* fader() const { return frame_fader; }
    void set_blank(bool on);
    bool is_blank() const { return blank; }
    void set_on_air(bool on);
    bool is_on_air() const { return on_air; }
    void set_caption(const CaptionState& state);
    const CaptionState& caption_state() const { return caption; }
    void set_caption_style(const CaptionStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrameFader* frame_fader = nullptr;
    bool blank = false;
    bool on_air = false;
    CaptionState caption;
    CaptionStyle style;
};
