#pragma once

#include "core/engines/presentation/caption_style.h"
#include "core/engines/presentation/caption_window.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class FrameFader;
class ProjectorController;
class QScreen;

// The bare full-screen window the courtroom sees: the current frame
// letterboxed on black, the caption band, an instant blackout. It paints only
// the images the controller hands it, never the scene being edited.
class ProjectorWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CURSOR_HIDE_MS = 3000;

    explicit ProjectorWindow(ProjectorController* controller);

    void set_blank(bool on);
    bool is_blank() const { return blank; }
    void set_caption(const CaptionState& state);
    const CaptionState& caption() const { return caption_state; }
    void set_caption_style(const CaptionStyle& style);
    void show_on_screen(QScreen* screen);
    FrameFader* fader() const { return frame_fader; }
    const QImage& current_frame() const { return current; }

signals:
    void escape_requested();
    void advance_requested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void on_settled_frame(const QImage& frame);
    void on_video_frame(const QImage& frame);
    void wake_cursor();

    QPointer<ProjectorController> controller;
    QImage current;
    bool blank = false;
    CaptionState caption_state;
    CaptionStyle style;
    FrameFader* frame_fader = nullptr;
    QTimer cursor_timer;
};

// Paints a projector picture: black when blank, else the fader's frames
// above the caption band and the caption in it. The window and the panel
// preview share it. A picture smaller than `layout_height` rows shows the
// caption as laid out at that height, scaled down, so that a small preview
// reads as a miniature of the courtroom's band.
void paint_projector_picture(QPainter& painter, const QRect& full, const FrameFader& fader, bool blank,
                             const CaptionState& caption, const CaptionStyle& style, int layout_height = 0);
